// The sandbox headless, driven like a player: walk right, switch to the baptism and back with
// J, drag the attack stick to throw grenades at the chest ahead until it breaks, walk into the
// item it drops; the item hops to the Daru and grants itself. Dumps show the walk and the
// attack switches, the trace the rest; a screenshot (<build>/screens/sandbox.png) shows the
// Daru, the dropped item and the display's bars.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Png.h"
#include "support/ProgramRun.h"

namespace {

using program_run::ReadTrace;
using program_run::RunDaru;
using nlohmann::json;

bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

// The first object of that name anywhere in a dump, depth first.
const json* FindObject(const json& objects, const std::string& name) {
    for (const json& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (const json* c = FindObject(o["children"], name)) return c;
    }
    return nullptr;
}
const json* Component(const json& obj, const std::string& type) {
    for (const json& c : obj["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}
json Load(const std::string& file) {
    std::ifstream in(file);
    return json::parse(in);
}

}  // namespace

TEST(Sandbox, TheDaruWalksSwitchesBreaksAChestAndPicksUpItsItem) {
    const std::string dir = ::testing::TempDir() + "sandbox-";
    const std::string shots = std::string(DARU_BIN_DIR) + "/screens";
    std::filesystem::create_directories(shots);
    const std::string png = dir + "shot.png";
    std::filesystem::remove(png);
    const std::string dump0 = dir + "d0.json", dumpWalk = dir + "d1.json", dumpJ1 = dir + "d2.json",
                      dumpJ2 = dir + "d3.json";
    {
        // The attack stick's centre is at (420, 150) on the 540x960 headless screen. The files
        // land beside the script.
        std::ofstream out(dir + "input.txt");
        out << "0.25 dump sandbox-d0.json\n"
               "0.3 key down d\n"
               "0.6 key up d\n"
               "0.7 dump sandbox-d1.json\n"
               "0.8 key tap j\n"
               "1.0 dump sandbox-d2.json\n"
               "1.2 key tap j\n"
               "1.4 dump sandbox-d3.json\n"
               "1.5 mouse move 420 150\n"
               "1.52 mouse down left\n"
               "1.6 mouse move 505 150\n"
               "3.0 mouse up left\n"
               "3.2 screenshot sandbox-shot.png\n"
               "3.4 key down d\n"
               "4.2 key up d\n";
    }
    ASSERT_EQ(RunDaru("--headless --scene Sandbox --seed 1 --seconds 5.5 --input " + dir + "input.txt --trace " + dir +
                      "trace.jsonl --prefs " + dir + "prefs.json"),
              0);
    std::error_code copied;
    std::filesystem::copy_file(png, shots + "/sandbox.png", std::filesystem::copy_options::overwrite_existing, copied);

    // The walk: the Daru moved right along the ground.
    auto daru = [&](const std::string& file) {
        json d = Load(file);
        const json* p = FindObject(d["objects"], "Player");
        EXPECT_NE(p, nullptr) << file;
        return p ? (*p)["position"] : json::array({0, 0, 0});
    };
    const json before = daru(dump0), after = daru(dumpWalk);
    EXPECT_GT(after[0].get<double>() - before[0].get<double>(), 1.0) << "walked right";
    EXPECT_NEAR(after[1].get<double>(), before[1].get<double>(), 0.05);

    // J switches the main attack to the baptism and back: the display's icon follows.
    auto icon = [&](const std::string& file) {
        json d = Load(file);
        const json* o = FindObject(d["objects"], "图标");
        if (!o) return std::string("?");
        const json* img = Component(*o, "Image");
        return img ? (*img)["sprite"]["asset"].get<std::string>() : std::string("?");
    };
    EXPECT_EQ(icon(dumpWalk), "Sprites/Items/Icon_手雷");
    EXPECT_EQ(icon(dumpJ1), "Sprites/Items/Icon_王的洗礼");
    EXPECT_EQ(icon(dumpJ2), "Sprites/Items/Icon_手雷");

    // The trace: throws, the chest's shakes and break, the drop, the pick-up and the grant.
    int jPresses = 0, throws = 0, shakes = 0, breaks = 0, drops = 0, pickSounds = 0, grants = 0;
    double brokeAt = 0, grantedAt = 0;
    long long itemId = -1;
    bool itemGone = false, shot = false;
    for (const json& e : ReadTrace(dir + "trace.jsonl")) {
        const std::string ev = e["ev"];
        if (ev == "input_action" && e["action"] == "J" && e["phase"] == "started") ++jPresses;
        if (ev == "sound") {
            const std::string clip = e["clip"];
            throws += clip == "daru_普攻_SFX";
            drops += clip == "道具掉落_SFX";
            pickSounds += clip == "拾取曝光美化_SFX";
            if (clip == "障碍物破坏_宝箱_SFX") {
                ++breaks;
                brokeAt = e["t"];
            }
        }
        if (ev == "object_created" && StartsWith(e["name"], "C_道具_应援_")) itemId = e["id"];
        if (ev == "object_destroyed" && e["id"] == itemId) itemGone = true;
        if (ev == "screenshot") shot = e["ok"];
        if (ev != "log") continue;
        const std::string msg = e["msg"];
        if (msg == "震动") ++shakes;
        if (StartsWith(msg, "获得道具:应援_")) {
            ++grants;
            grantedAt = e["t"];
        }
        if (e["level"] == "error" && msg != "实例化Player" && msg != "宝箱_应援" && !StartsWith(msg, "获得道具:") &&
            !StartsWith(msg, "缺少必要的UIPanel类型"))
            ADD_FAILURE() << "unexpected error: " << msg;
    }
    EXPECT_EQ(jPresses, 2);
    EXPECT_GE(throws, 3);
    EXPECT_EQ(shakes, 2) << "life 40: two grenades shake the chest, the third breaks it";
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(drops, 1);
    EXPECT_NE(itemId, -1) << "it dropped a life item";
    EXPECT_EQ(grants, 1);
    EXPECT_EQ(pickSounds, 1);
    EXPECT_TRUE(itemGone) << "granted and gone";
    EXPECT_GT(grantedAt, brokeAt);
    EXPECT_TRUE(shot);

    // The screenshot: the life bar's red at the top left, the Daru's shirt about the middle.
    eng::Png::Image img;
    std::string error;
    ASSERT_TRUE(eng::Png::Read(png, img, &error)) << error;
    auto at = [&](int x, int y) {  // y from the top
        const size_t i = (static_cast<size_t>(y) * img.width + x) * 4;
        return std::array<int, 3>{img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]};
    };
    auto isRed = [](std::array<int, 3> c) { return c[0] > 200 && c[1] > 70 && c[1] < 120 && c[2] < 90; };
    EXPECT_TRUE(isRed(at(60, 34))) << "the life bar";
    int shirt = 0;
    for (int y = 380; y < 580; y += 2)
        for (int x = 180; x < 360; x += 2) shirt += isRed(at(x, y));
    EXPECT_GT(shirt, 100) << "the Daru stands in the middle";
}
