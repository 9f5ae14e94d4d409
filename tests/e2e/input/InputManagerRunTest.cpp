// Runs the real program headless with scripted keys on a scene that holds the input manager,
// and reads the input actions' phases from the engine's trace.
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

struct Phase {
    long long frame;
    std::string phase;
    bool operator==(const Phase&) const = default;
};

std::vector<Phase> PhasesOf(const std::vector<nlohmann::json>& trace, const std::string& action) {
    std::vector<Phase> out;
    for (const auto& e : trace)
        if (e["ev"] == "input_action" && e["map"] == "QXVPaly" && e["action"] == action)
            out.push_back({e["frame"].get<long long>(), e["phase"].get<std::string>()});
    return out;
}

}  // namespace

TEST(InputManagerRun, ScriptedJPressAndHeldDShowAsTheManagersActionsInTheTrace) {
    const std::string dir = ::testing::TempDir();
    const std::string script = dir + "input-manager.txt", trace = dir + "input-manager-trace.jsonl";
    {
        std::ofstream out(script);
        out << "# J pressed and released, then D held to the end\n"
               "f10 key down j\n"
               "f20 key up j\n"
               "f30 key down d\n";
    }
    ASSERT_EQ(RunDaru("--headless --scene InputTest --seed 1 --frames 60 --input " + script + " --trace " + trace +
                      " --prefs " + dir + "input-manager-prefs.json"),
              0);
    const auto t = ReadTrace(trace);

    bool loaded = false, manager = false;
    for (const auto& e : t) {
        if (e["ev"] == "scene_loaded" && e["name"] == "InputTest") loaded = true;
        if (e["ev"] == "log" && e["msg"] == "全局单例：Mgr_Input") manager = true;
    }
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(manager) << "the scene's manager took the singleton";

    // A press is the start phase (performed follows for a button), a release the cancel.
    const std::vector<Phase> j = {{10, "started"}, {10, "performed"}, {20, "canceled"}};
    EXPECT_EQ(PhasesOf(t, "J"), j);
    // The movement action starts with the held key and is never cancelled.
    const std::vector<Phase> wsad = {{30, "started"}};
    EXPECT_EQ(PhasesOf(t, "WSAD"), wsad);
    EXPECT_TRUE(PhasesOf(t, "V").empty());
}
