// The sandbox in a real window on a private X server, moved by real X key events: the trace
// shows the movement action and dumps taken every half second show the Daru's position change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Xvfb.h"
#include "support/ProgramRun.h"

using window_test::HaveProgram;
using window_test::Xvfb;

namespace {
// Searches depth first, so a match nested under an early object is found before a later sibling of
// that object. The pointer refers into the JSON passed in and is valid only while that document
// lives; null means no object has the name.
const nlohmann::json* FindPlayer(const nlohmann::json& objects) {
    for (const auto& o : objects) {
        if (o.value("name", "") == "Player") return &o;
        if (o.contains("children"))
            if (const auto* c = FindPlayer(o["children"])) return c;
    }
    return nullptr;
}
}  // namespace

TEST(WindowRun, RealKeysWalkTheDaruInTheSandbox) {
    if (!HaveProgram("Xvfb")) GTEST_SKIP() << "no Xvfb";
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "no xdotool";
    Xvfb x;
    ASSERT_TRUE(x.Start());
    const std::string dir = std::string(DARU_BIN_DIR) + "/window/";
    std::filesystem::create_directories(dir);
    const std::string trace = dir + "sandbox-trace.jsonl", script = dir + "sandbox-input.txt";
    constexpr int kDumps = 24;
    {
        // The inner block closes the stream, so the script is fully on disk before the program
        // starts.
        std::ofstream out(script);
        // Dump times run from 0.5 s (i = 0) to 12 s (i = 23).
        for (int i = 0; i < kDumps; ++i) out << 0.5 * (i + 1) << " dump sandbox-" << i << ".json\n";  // beside it
    }
    // Once the window is up and the scene has loaded: hold D for a second and a half.
    const std::string keys = "DISPLAY=" + x.display() +
                             " timeout 30 xdotool search --sync --onlyvisible --name '^Daru$' windowfocus --sync %1"
                             " sleep 4 keydown d sleep 1.5 keyup d > /dev/null 2>&1";
    // Written by the thread below and read only after the join; -1 stays if the command never
    // reports a status.
    int keysRc = -1;
    // The keys need their own thread because RunDaru holds this one until the program exits. The
    // search waits for the window, so starting before it exists is fine.
    std::thread xdo([&] { keysRc = std::system(keys.c_str()); });
    const std::string supp = "suppressions=" + std::string(DARU_SOURCE_DIR) + "/tests/e2e/lsan.supp";
    // The run lasts 0.5 * 24 + 0.3 = 12.3 s, so the last dump at 12 s still falls inside it.
    const int rc = program_run::RunDaru("--scene Sandbox --seed 1 --seconds " + std::to_string(0.5 * kDumps + 0.3) +
                                            " --input " + script + " --trace " + trace + " --prefs " + dir +
                                            "sandbox-prefs.json",
                                        "DISPLAY=" + x.display() + " SDL_VIDEODRIVER=x11 LSAN_OPTIONS=${LSAN_OPTIONS:-" +
                                            supp + "}");
    xdo.join();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(keysRc, 0) << keys;

    // Trace times are not negative, so -1 marks an event that was not seen.
    double pressed = -1, released = -1;
    bool windowed = false;
    std::vector<std::pair<double, std::string>> dumps;  // real time, file
    for (const auto& e : program_run::ReadTrace(trace)) {
        if (e["ev"] == "dump") dumps.emplace_back(e["t"].get<double>(), e["file"].get<std::string>());
        if (e["ev"] == "run_started") windowed = e["headless"] == false;
        if (e["ev"] == "input_action" && e["action"] == "WSAD") {
            // Keeps the first press but the last release, so the pair spans all the movement.
            if (e["phase"] == "started" && pressed < 0) pressed = e["t"];
            if (e["phase"] == "canceled") released = e["t"];
        }
    }
    EXPECT_TRUE(windowed);
    ASSERT_GE(pressed, 0) << "the real key reached the movement action";
    // Also fails when no release was traced, since released is then still -1.
    ASSERT_GT(released, pressed);

    // The last dump before the press and the first after the release.
    double xBefore = 0, xAfter = 0;
    bool haveBefore = false, haveAfter = false;
    for (const auto& [t, file] : dumps) {
        std::ifstream in(file);
        if (!in) continue;
        const auto d = nlohmann::json::parse(in);
        const auto* p = FindPlayer(d["objects"]);
        if (!p) continue;
        const double px = (*p)["position"][0];
        // Each earlier dump overwrites the one before, which leaves the latest position at or
        // before the press. This relies on the trace listing dumps in time order.
        if (t <= pressed) {
            xBefore = px;
            haveBefore = true;
        } else if (t > released + 0.3 && !haveAfter) {
            // Dumps during the walk and up to 0.3 s after it are passed over. With a press at 5.2
            // and a release at 6.8, the dump at 5.0 gives xBefore and the one at 7.5 gives xAfter.
            xAfter = px;
            haveAfter = true;
        }
    }
    ASSERT_TRUE(haveBefore && haveAfter) << "dumps on both sides of the key press";
    // Full speed for 1.5 s would cover 9 units, so a bound of 3 tolerates a slow machine yet rules
    // out a mere twitch.
    EXPECT_GT(xAfter - xBefore, 3.0) << "walked right for about a second and a half at 6 units per second";
}
