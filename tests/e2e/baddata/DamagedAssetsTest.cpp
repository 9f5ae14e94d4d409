// The damaged copies of shipped files (tests/game/baddata/fixture/damaged/) played in the real
// program on a copy of the assets: each gives its clear error naming the file and JSON path, and
// nothing else of the run changes. "Nothing else" is measured against the same run on the shipped
// assets: the errors a damaged run logs beyond that run's are exactly the expected ones.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int code = -1;
    std::map<std::string, int> errors;  // error messages by count
    int made = 0;                       // objects created with the case's name
};

Outcome Play(const std::string& assets, const std::string& dir, const std::string& args, const std::string& object) {
    const std::string trace = dir + "trace.jsonl";
    fs::remove(trace);
    Outcome r;
    r.code = program_run::RunDaru("--headless --seed 1 --assets " + assets + " --trace " + trace + " --prefs " + dir +
                                  "prefs.json " + args);
    for (const auto& e : program_run::ReadTrace(trace)) {
        if (e["ev"] == "log" && e["level"] == "error") ++r.errors[e["msg"].get<std::string>()];
        if (e["ev"] == "object_created" && e["name"] == object) ++r.made;
    }
    return r;
}

}  // namespace

TEST(DamagedAssets, EachGivesItsErrorAndNothingElseChanges) {
    struct Case {
        const char* file;      // in fixture/damaged
        const char* replaces;  // under assets/
        const char* args;    // "" : from the boot scene through the menu into level 1
        const char* object;  // made in both runs
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"Level1.position-1e39.json", "Scenes/Level1.json", "", "Enemy_Boss",
         {"/objects/1/children/0/transform/position/0", "/objects/1/children/1/transform/position/0",
          "/objects/1/children/2/transform/position/0", "/objects/1/children/3/transform/position/0",
          "/objects/1/children/4/transform/position/0"}},
        {"SOData_数值.speed-1e39.json", "Resources/SOData/SOData_数值.json", "--seconds 9 --scene BossArena_3",
         "Enemy_Boss_丑化弹", {"/_玩家移动速度"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string dir = ::testing::TempDir() + "damaged-" + std::string(c.file) + "/";
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir + "start.txt") << "3.0 mouse move 270 506\n3.02 mouse down\n3.05 mouse up\n";
        const std::string assets = dir + "assets";
        fs::copy(std::string(DARU_SOURCE_DIR) + "/assets", assets, fs::copy_options::recursive);
        const std::string args = *c.args ? std::string(c.args) : "--seconds 8 --input " + dir + "start.txt";
        const Outcome shipped = Play(assets, dir, args, c.object);
        fs::copy_file(std::string(DARU_SOURCE_DIR) + "/tests/game/baddata/fixture/damaged/" + c.file,
                      assets + "/" + c.replaces, fs::copy_options::overwrite_existing);
        const Outcome damaged = Play(assets, dir, args, c.object);

        EXPECT_EQ(shipped.code, 0);
        EXPECT_EQ(damaged.code, 0) << "no abort, no fatal error";
        EXPECT_GT(shipped.made, 0);
        EXPECT_EQ(damaged.made, shipped.made) << c.object << " is made as on the shipped data";
        std::map<std::string, int> extra = damaged.errors;
        for (const auto& [msg, n] : shipped.errors) {
            auto it = extra.find(msg);
            if (it != extra.end() && (it->second -= n) <= 0) extra.erase(it);
        }
        std::vector<std::string> expected;
        for (const std::string& path : c.errors)
            expected.push_back(assets + "/" + c.replaces + ": " + path +
                               ": expected a number within a float's range (3.4e38), found 1e+39");
        std::vector<std::string> got;
        for (const auto& [msg, n] : extra)
            for (int i = 0; i < n; ++i) got.push_back(msg);
        EXPECT_THAT(got, ::testing::UnorderedElementsAreArray(expected));
    }
}
