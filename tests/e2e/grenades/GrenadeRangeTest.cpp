// Runs the grenade range headless: a thrower lobs a grenade at a camp-2 target every second.
// The trace shows each throw, hit, explosion sound and removal; a screenshot is taken while
// an explosion shows and one while a grenade flies (<build>/screens/grenade-range*.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ProgramRun.h"

namespace {

using program_run::ReadTrace;
using program_run::RunDaru;

// Starting the search at position 0 and allowing no later one tests only the beginning of the
// string, so an empty prefix matches everything.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// Writes an input script, runs the program on it, gathers counts and times in one pass over the
// trace, then checks them against the throw schedule.
TEST(GrenadeRange, GrenadesThrownAtTheTargetHitItExplodeAndGo) {
    const std::string dir = ::testing::TempDir();
    const std::string script = dir + "grenade-range.txt", trace = dir + "grenade-range-trace.jsonl";
    const std::string shots = std::string(DARU_BIN_DIR) + "/screens";
    std::filesystem::create_directories(shots);
    const std::string png = shots + "/grenade-range.png", flight = shots + "/grenade-range-flight.png";
    // Pictures left by an earlier run would satisfy the file checks at the end, so both go first.
    std::filesystem::remove(png);
    std::filesystem::remove(flight);
    {
        // The inner scope closes the stream, so the script is fully on disk before the program
        // opens it.
        std::ofstream out(script);
        // Throw 2 leaves at 1.5 s and should hit near 1.85 s, so 1.95 s catches its explosion;
        // throw 3 leaves at 2.5 s and is still flying at 2.7 s.
        out << "# the second grenade's explosion, then the third grenade in the air\n"
               "1.95 screenshot grenade-range.png\n"
               "2.7 screenshot grenade-range-flight.png\n";
    }
    ASSERT_EQ(RunDaru("--headless --scene GrenadeRange --seed 1 --seconds 5 --input " + script + " --trace " + trace +
                      " --prefs " + dir + "grenade-range-prefs.json --output " + shots),
              0);
    const auto t = ReadTrace(trace);

    int hits = 0, booms = 0, effects = 0, errors = 0, shotsOk = 0;
    std::vector<double> hitTimes, boomTimes;
    std::map<long long, long long> grenades;  // id -> frame destroyed (0: still there)
    bool loaded = false;
    for (const auto& e : t) {
        const std::string ev = e["ev"];
        if (ev == "scene_loaded" && e["name"] == "GrenadeRange") loaded = true;
        if (ev == "object_created" && e["name"] == "C_炸弹") grenades[e["id"]] = 0;
        // Overwrites the 0 stored at creation, so an id still holding 0 after the loop was never
        // removed.
        if (ev == "object_destroyed" && e["name"] == "C_炸弹") grenades[e["id"]] = e["frame"];
        if (ev == "object_created" && e["name"] == "C_Skel爆炸特效") ++effects;
        if (ev == "log" && e["level"] == "error") {
            ++errors;
            ADD_FAILURE() << e["msg"].get<std::string>();
        }
        if (ev == "log" && e["level"] == "info" && StartsWith(e["msg"], "标靶 受击")) {
            ++hits;
            hitTimes.push_back(e["t"]);
            EXPECT_NE(e["msg"].get<std::string>().find("伤害 20"), std::string::npos) << e["msg"];
        }
        // A substring match, so the clip may carry a folder or suffix around this name.
        if (ev == "sound" && e["clip"].get<std::string>().find("daru炸弹爆炸_SFX") != std::string::npos) {
            ++booms;
            boomTimes.push_back(e["t"]);
        }
        if (ev == "screenshot" && e["ok"].get<bool>()) ++shotsOk;
    }
    EXPECT_TRUE(loaded);
    // Throws at 0.5, 1.5, ... 4.5 s; each flies about a third of a second.
    ASSERT_EQ(grenades.size(), 5u);
    EXPECT_EQ(hits, 5) << "every grenade reaches the target";
    EXPECT_EQ(booms, 5) << "one explosion sound per grenade";
    EXPECT_EQ(effects, 5) << "one explosion effect per grenade";
    int gone = 0;
    for (auto& [id, frame] : grenades) gone += frame > 0;
    // The last throw at 4.5 s should hit near 4.85 s, which leaves only about 0.15 s of the run
    // for its removal.
    EXPECT_GE(gone, 4) << "each grenade goes after its explosion (the last may outlast the run)";
    EXPECT_EQ(errors, 0);
    // Stops the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(hitTimes.size(), boomTimes.size());
    for (size_t i = 0; i < hitTimes.size(); ++i) {
        // For i = 2 the expected time is 2.85 s, and anything from 2.6 to 3.1 s passes.
        EXPECT_NEAR(hitTimes[i], 0.5 + i + 0.35, 0.25) << "hit " << i;
        EXPECT_NEAR(boomTimes[i], hitTimes[i], 1.0 / 30) << "the hit sets it off";
    }
    EXPECT_EQ(shotsOk, 2);
    for (const std::string& file : {png, flight}) {
        // Must stop here if the file is missing, since file_size would throw.
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
    }
}
