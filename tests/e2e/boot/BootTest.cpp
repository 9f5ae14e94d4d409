// Runs the real program headless and reads its trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ProgramRun.h"

namespace {

using program_run::ReadTrace;
using program_run::RunDaru;

// Returns the first event of that kind, or null; the pointer refers into t, so t must outlive it.
const nlohmann::json* FindEvent(const std::vector<nlohmann::json>& t, const std::string& ev) {
    for (auto& e : t)
        if (e["ev"] == ev) return &e;
    return nullptr;
}

}  // namespace

TEST(Boot, HeadlessRunLoadsTheBootSceneAndAppliesTheLauncherSettings) {
    std::string dir = ::testing::TempDir();
    std::string trace = dir + "boot-headless-trace.jsonl";
    ASSERT_EQ(RunDaru("--headless --seconds 2 --seed 1 --trace " + trace + " --prefs " + dir + "boot-headless-prefs.json"), 0);
    auto t = ReadTrace(trace);
    auto* loaded = FindEvent(t, "scene_loaded");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ((*loaded)["name"], "Boot");
    auto* logSwitch = FindEvent(t, "log_switch");
    ASSERT_NE(logSwitch, nullptr);
    EXPECT_EQ((*logSwitch)["enabled"], false);
    auto* fps = FindEvent(t, "target_frame_rate");
    ASSERT_NE(fps, nullptr);
    EXPECT_EQ((*fps)["value"], 60);
    auto* end = FindEvent(t, "run_ended");
    ASSERT_NE(end, nullptr);
    // 120 frames over the 2 seconds asked for is 60 a second, the target rate checked above.
    EXPECT_EQ((*end)["frames"], 120);
}

TEST(Boot, BadOptionsAndAMissingSceneFailWithACode) {
    // "--frames" stands last and so has no value; main returns 2 when the arguments do not parse.
    EXPECT_EQ(RunDaru("--headless --frames"), 2);
    EXPECT_EQ(RunDaru("--headless --bogus"), 2);
    EXPECT_EQ(RunDaru("--headless --frames 2 --scene Nowhere"), 2);
    // Help also makes ParseArgs return false, but main turns the error text "help" into exit code
    // 0.
    EXPECT_EQ(RunDaru("--help"), 0);
}
