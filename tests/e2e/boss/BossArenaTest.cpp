// The boss arena headless: each attack alone (scenes BossArena_1 to _5), the random attacks for
// 60 s with seed 1, and the boss killed by the arena's test hook. Traces show each attack's
// steps (its choice, its sounds), its projectiles made and removed, and the hits on the Daru
// ("玩家被攻击了！val：N"); screenshots go to <build>/screens/boss-*.png.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Png.h"
#include "support/ProgramRun.h"

namespace {

using nlohmann::json;
using program_run::ReadTrace;
using program_run::RunDaru;

bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

std::string Shots() {
    const std::string dir = std::string(DARU_BIN_DIR) + "/screens";
    std::filesystem::create_directories(dir);
    return dir;
}

// What a run's trace says, up to its end (the teardown's removals are not counted).
struct ArenaRun {
    std::vector<int> attacks;                  // "Boss 出招 N"
    std::map<std::string, int> made, removed;  // objects by name
    std::map<std::string, int> sounds;         // clips
    std::map<int, int> hits;                   // damage -> hits on the Daru
    std::vector<std::string> errors;           // unexpected ones
    std::vector<json> events;
    int shots = 0;
};

// The script's screenshots and dumps land in the screenshots folder.
ArenaRun Play(const std::string& scene, int seed, double seconds, const std::string& script, const std::string& tag) {
    const std::string dir = ::testing::TempDir() + "boss-" + tag + "-";
    {
        std::ofstream(dir + "input.txt") << script;
    }
    EXPECT_EQ(RunDaru("--headless --scene " + scene + " --seed " + std::to_string(seed) + " --seconds " +
                      std::to_string(seconds) + " --input " + dir + "input.txt --trace " + dir + "trace.jsonl --prefs " +
                      dir + "prefs.json --output " + Shots()),
              0);
    ArenaRun r;
    std::set<std::string> names;
    std::vector<std::string> errors;
    for (const json& e : ReadTrace(dir + "trace.jsonl")) {
        const std::string ev = e["ev"];
        if (ev == "run_ended") break;
        r.events.push_back(e);
        if (ev == "object_created") {
            names.insert(e["name"].get<std::string>());
            ++r.made[e["name"]];
        }
        if (ev == "object_destroyed") ++r.removed[e["name"]];
        if (ev == "sound") ++r.sounds[e["clip"]];
        if (ev == "screenshot" && e["ok"].get<bool>()) ++r.shots;
        if (ev != "log") continue;
        const std::string msg = e["msg"];
        if (StartsWith(msg, "Boss 出招 ")) r.attacks.push_back(std::stoi(msg.substr(std::string("Boss 出招 ").size())));
        if (StartsWith(msg, "玩家被攻击了！val：")) ++r.hits[std::stoi(msg.substr(std::string("玩家被攻击了！val：").size()))];
        if (e["level"] == "error") errors.push_back(msg);
    }
    // Expected errors: the player getter's trace, the panels a test scene does not hold, and
    // the grenade's log of what it runs into (an object's name).
    for (const std::string& msg : errors)
        if (msg != "实例化Player" && !StartsWith(msg, "缺少必要的UIPanel类型") && !names.count(msg))
            r.errors.push_back(msg);
    return r;
}

// A value of the shipped tuning ("SOData/SOData_数值"), which the arena's boss copies.
int Tuning(const char* field) {
    std::ifstream in(std::string(DARU_SOURCE_DIR) + "/assets/Resources/SOData/SOData_数值.json");
    const json t = json::parse(in);
    return static_cast<int>(t.at(field).get<double>());
}

int Sum(const std::map<std::string, int>& m, std::initializer_list<const char*> keys) {
    int n = 0;
    for (const char* k : keys)
        if (auto it = m.find(k); it != m.end()) n += it->second;
    return n;
}

}  // namespace

TEST(BossArena, EachAttackAloneShowsItsStepsItsProjectilesAndItsHitsOnTheDaru) {
    struct Case {
        int id;
        int seed;
        double seconds, shotAt;
        const char* damage;  // the tuning's damage of the hit the attack lands on the Daru
    };
    // The first attack comes 5 s after the start. Landing on the Daru is a matter of chance (the
    // boss's side, the banknotes' spread): each attack is played with seeds from `seed` on until it
    // lands its hit, at most `tries` of them. Banknotes land 9 to 19 units from the boss, mostly
    // past a Daru who stands while the boss loops 1 to 11 units from him: of seeds 1 to 80 only
    // 15 lands one in 40 s.
    const Case cases[] = {{1, 1, 20, 8.45, "_冲刺伤害"},
                          {2, 1, 20, 5.65, "_封杀弹伤害"},
                          {3, 1, 20, 6.0, "_丑化弹伤害"},
                          {4, 15, 40, 7.0, "_钞票落地弹伤害"},
                          {5, 1, 20, 6.0, "_远程小怪伤害"}};  // the summoned ranged minions' bullets
    constexpr int tries = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE("attack " + std::to_string(c.id));
        const std::string png = Shots() + "/boss-" + std::to_string(c.id) + ".png";
        const int damage = Tuning(c.damage);
        ArenaRun r;
        int landed = 0;
        for (int seed = c.seed; seed < c.seed + tries && !landed; ++seed) {
            std::filesystem::remove(png);
            r = Play("BossArena_" + std::to_string(c.id), seed, c.seconds,
                     std::to_string(c.shotAt) + " screenshot boss-" + std::to_string(c.id) + ".png\n",
                     std::to_string(c.id));
            landed = r.hits.count(damage) ? r.hits.at(damage) : 0;
        }
        ASSERT_GE(r.attacks.size(), 2u);
        for (int a : r.attacks) EXPECT_EQ(a, c.id) << "only the fixed attack";
        EXPECT_GE(landed, 1) << "a hit of " << damage << " (" << c.damage << ") on the Daru";
        for (const std::string& e : r.errors) ADD_FAILURE() << "unexpected error: " << e;
        EXPECT_EQ(r.shots, 1);
        EXPECT_GT(std::filesystem::exists(png) ? std::filesystem::file_size(png) : 0, 1000u);
        switch (c.id) {
            case 1:  // two dash sounds per dash, through the interface source
                EXPECT_GE(Sum(r.sounds, {"BOSS_冲刺_SFX"}), 2 * static_cast<int>(r.attacks.size()) - 1);
                break;
            case 2:
                EXPECT_GE(Sum(r.sounds, {"BOSS_激光_SFX"}), 2);
                break;
            case 3:  // eight bullets a volley, fired and removed
                EXPECT_GE(Sum(r.made, {"Enemy_Boss_丑化弹"}), 16);
                EXPECT_EQ(Sum(r.sounds, {"BOSS_召唤_SFX"}), Sum(r.made, {"Enemy_Boss_丑化弹"}));
                EXPECT_GE(Sum(r.sounds, {"BOSS_子弹_SFX"}), 1);
                EXPECT_GE(Sum(r.removed, {"Enemy_Boss_丑化弹"}), 8);
                break;
            case 4:  // four banknotes a throw; they land, and the Daru's grenades clear some
                EXPECT_EQ(Sum(r.made, {"Enemy_Boss_钞票"}), 4 * static_cast<int>(r.attacks.size()));
                EXPECT_GE(Sum(r.sounds, {"BOSS_钱堆落地_SFX"}), 4);
                EXPECT_GE(Sum(r.removed, {"Enemy_Boss_钞票"}), 1);
                break;
            case 5:  // minions appear, shoot or run, and die on their own
                EXPECT_GE(Sum(r.made, {"Enemy_近战", "Enemy_远程"}), 4);
                EXPECT_EQ(Sum(r.sounds, {"小怪_出场_SFX"}), Sum(r.made, {"Enemy_近战", "Enemy_远程"}));
                EXPECT_GE(Sum(r.removed, {"Enemy_近战", "Enemy_远程"}), 4);
                EXPECT_GE(Sum(r.sounds, {"小怪_死亡_SFX"}), 4);
                break;
        }
    }
}

TEST(BossArena, RandomAttacksFor60SecondsWithSeed1ShowEveryAttack) {
    const ArenaRun r = Play("BossArena", 1, 60, "", "random");
    const std::set<int> seen(r.attacks.begin(), r.attacks.end());
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_GE(r.hits.size(), 3u) << "hits of several kinds on the Daru";
    for (const std::string& e : r.errors) ADD_FAILURE() << "unexpected error: " << e;
}

TEST(BossArena, TheBossKilledEndsTheGameWithTheDarusEndingAndItsBarPassesThroughThreeSegments) {
    // The arena's hook hits the boss for 1000 every 0.5 s from 1.5 s: 10000 -> ... -> 0 at 6 s.
    ASSERT_EQ(Tuning("_Boss血量"), 10 * 1000) << "the scene's hook is set for the shipped life";
    const std::string shots = Shots();
    const std::string dump = shots + "/boss-kill-end.json";
    const char* names[] = {"full", "segment1", "segment2", "segment3", "dead"};
    const double times[] = {1.0, 2.8, 4.3, 5.8, 7.5};
    std::string script;
    for (int i = 0; i < 5; ++i)
        script += std::to_string(times[i]) + " screenshot boss-bar-" + names[i] + ".png\n";
    script += "9.5 dump boss-kill-end.json\n";
    const ArenaRun r = Play("BossArena_击杀", 1, 10, script, "kill");
    for (const std::string& e : r.errors) ADD_FAILURE() << "unexpected error: " << e;

    double deathAt = -1, overAt = -1;
    int overs = 0, shown = -1;
    for (const json& e : r.events) {
        if (e["ev"] == "log" && StartsWith(e["msg"], "Boss 竞技场: 结局 "))
            shown = std::stoi(e["msg"].get<std::string>().substr(std::string("Boss 竞技场: 结局 ").size()));
        if (e["ev"] == "sound" && e["clip"] == "BOSS_死亡_SFX") deathAt = e["t"];
        if (e["ev"] == "panel_shown" && e["name"] == "UI_游戏结束") {
            ++overs;
            overAt = e["t"];
        }
    }
    EXPECT_NEAR(deathAt, 6.0, 0.05);
    EXPECT_EQ(overs, 1);
    EXPECT_NEAR(overAt - deathAt, 2.5, 0.05) << "2.5 s of physics time after death";

    // The ending shown follows the Daru's state, read from the display's texts ("L/Lmax",
    // "E/Emax"; the game is paused from the game over on).
    std::ifstream in(dump);
    const json d = json::parse(in);
    std::function<const json*(const json&, const std::string&)> find = [&](const json& objs, const std::string& name) {
        for (const json& o : objs) {
            if (o["name"] == name) return &o;
            if (o.contains("children"))
                if (const json* c = find(o["children"], name)) return c;
        }
        return static_cast<const json*>(nullptr);
    };
    auto textOf = [&](const std::string& bar) {
        const json* o = find(d["objects"], bar);
        const json* t = o ? find((*o)["children"], "Text") : nullptr;
        std::string s;
        if (t)
            for (const json& c : (*t)["components"])
                if (c["type"] == "Text") s = c["text"];
        return s;
    };
    float L = 0, Lmax = 0, E = 0, Emax = 0;
    ASSERT_EQ(std::sscanf(textOf("生命").c_str(), "%f/%f", &L, &Lmax), 2);
    ASSERT_EQ(std::sscanf(textOf("气力").c_str(), "%f/%f", &E, &Emax), 2);
    const int expected = L <= Lmax && E > 0.67f * Emax ? 201 : L > Lmax ? 202 : 200;
    EXPECT_EQ(shown, expected) << "life " << L << "/" << Lmax << ", energy " << E << "/" << Emax;

    // The boss bar: segment 1 over segments 2 and 3; each hand-over moves the next one up.
    struct Probe {
        int x, y;
    };
    const Probe top{380, 150}, second{200, 169}, third{200, 185};
    const uint32_t red = 0xe8413c, orange = 0xff9d2e, yellow = 0xf5e03a;
    const uint32_t expect[5][3] = {{red, orange, yellow}, {red, orange, yellow}, {red, yellow, 0},
                                   {red, 0, 0},           {0, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        eng::Png::Image img;
        std::string error;
        ASSERT_TRUE(eng::Png::Read(shots + "/boss-bar-" + names[i] + ".png", img, &error)) << error;
        int k = 0;
        for (const Probe p : {top, second, third}) {
            const uint8_t* px = &img.rgba[(static_cast<size_t>(p.y) * img.width + p.x) * 4];
            const uint32_t rgb = (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2];
            if (expect[i][k]) EXPECT_EQ(rgb, expect[i][k]) << "probe " << k;
            else EXPECT_TRUE(rgb != red && rgb != orange && rgb != yellow) << "probe " << k << ": no segment there";
            ++k;
        }
    }
}
