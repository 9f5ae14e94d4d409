// Ten minutes of random play from the boot scene, with the cheat panel switched on: every flow
// (start, pause, settings, restart, home, portals, the cheat panel's items and next-level button),
// movement, attacks, J, K and clicks anywhere. The run must end normally (a sanitizer report
// ends it with an error), the live objects must stay bounded, and the same seed and script run
// twice must write byte-identical traces.
//
// DARU_PLAY_SEED and DARU_PLAY_SECONDS override the seed and the length; the script and both
// traces stay in the test's temporary folder (printed) to repeat a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ProgramRun.h"
#include "support/RandomPlay.h"

namespace {

using nlohmann::json;

std::string Slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

uint64_t EnvOr(const char* name, uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

}  // namespace

TEST(Reliability, TenMinutesOfRandomPlayStayBoundedAndRepeatExactly) {
    const uint64_t seed = EnvOr("DARU_PLAY_SEED", 7);
    const uint64_t seconds = EnvOr("DARU_PLAY_SECONDS", 600);
    const std::string dir = ::testing::TempDir() + "reliability/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string assets = program_run::AssetsWithCheatPanel(dir);
    ASSERT_FALSE(assets.empty());
    const std::string script = dir + "play.txt";
    std::ofstream(script) << random_play::Make(seed, static_cast<double>(seconds));
    std::printf("seed %llu, %llu s, script %s\n", static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(seconds), script.c_str());

    // The two runs at once, each with its own preference file (the settings panel saves).
    int code[2] = {-1, -1};
    std::thread runs[2];
    for (int i = 0; i < 2; ++i)
        runs[i] = std::thread([&, i] {
            const std::string n = std::to_string(i);
            code[i] = program_run::RunDaru("--headless --seed " + std::to_string(seed) + " --seconds " +
                                           std::to_string(seconds) + " --assets " + assets + " --input " + script +
                                           " --trace " + dir + "trace" + n + ".jsonl --prefs " + dir + "prefs" + n +
                                           ".json");
        });
    for (auto& r : runs) r.join();
    EXPECT_EQ(code[0], 0) << "first run";
    EXPECT_EQ(code[1], 0) << "second run";

    const std::string a = Slurp(dir + "trace0.jsonl"), b = Slurp(dir + "trace1.jsonl");
    ASSERT_FALSE(a.empty());
    if (a != b) {
        size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
        const size_t line = static_cast<size_t>(std::count(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
        ADD_FAILURE() << "the traces differ from line " << line << " of " << dir << "trace0.jsonl";
    }

    // Live objects over the run (created minus destroyed, up to the run's end), and the count
    // each time the main menu is loaded: a leak shows as a count that grows from menu to menu.
    long live = 0, most = 0;
    double mostAt = 0;
    std::vector<long> atMenu;
    std::map<std::string, int> loads, shown;
    int errors = 0;
    double ended = -1;
    std::istringstream lines(a);
    for (std::string l; std::getline(lines, l);) {
        const json e = json::parse(l);
        const std::string ev = e["ev"];
        if (ev == "run_ended") {
            ended = e["t"].get<double>();
            break;
        }
        if (ev == "object_created") ++live;
        if (ev == "object_destroyed") --live;
        if (live > most) {
            most = live;
            mostAt = e["t"].get<double>();
        }
        if (ev == "scene_loaded") {
            ++loads[e["name"]];
            if (e["name"] == "MainMenu_New") atMenu.push_back(live);
        }
        if (ev == "panel_shown") ++shown[e["name"]];
        if (ev == "log" && e["level"] == "error") ++errors;
    }
    std::printf("live objects: at most %ld (at %.1f s), %ld at the end\n", most, mostAt, live);
    std::printf("live objects at each main menu:");
    for (long n : atMenu) std::printf(" %ld", n);
    std::printf("\nscenes loaded:");
    for (auto& [name, n] : loads) std::printf(" %s %d", name.c_str(), n);
    std::printf("\npanels shown:");
    for (auto& [name, n] : shown) std::printf(" %s %d", name.c_str(), n);
    std::printf("\nerror-level log lines: %d\n", errors);

    EXPECT_GE(ended, static_cast<double>(seconds) - 0.1) << "the run lasted its whole time";

    // Every flow was taken: entries and restarts (level 1), portal changes (levels 2 and 3),
    // returns to the menu; pause, the game-over panel and the cheat panel were shown.
    EXPECT_GE(loads["Level1"], 2);
    EXPECT_GE(loads["Level2"], 1);
    EXPECT_GE(loads["Level3"], 1);
    EXPECT_GE(loads["MainMenu_New"], 2);
    EXPECT_GE(shown["UI_Pause"], 1);
    EXPECT_GE(shown["UI_游戏结束"], 1);
    EXPECT_GE(shown["UI_歪瓜"], 2);

    // Bounded: the busiest moment stays within a few thousand objects, and every return to the
    // menu finds about as many objects alive as the first visit (nothing of a game stays behind).
    EXPECT_LT(most, 5000);
    for (size_t i = 1; i < atMenu.size(); ++i)
        EXPECT_LE(atMenu[i], atMenu[0] + 20) << "main menu visit " << i + 1;
}
