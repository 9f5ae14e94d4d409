// The real program played headless from the boot scene by committed input scripts (keys, pointer
// clicks on the panels' screen positions, the attack stick by touch), with the cheat panel
// switched on: through the three levels to the boss, an ending, restart, pause, settings, home and
// quit; and one short game for each of the other endings. The traces must show every scene load,
// mask request and panel shown in order; the pictures go to <build>/screens/ for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ProgramRun.h"

namespace {

using nlohmann::json;
using Step = std::pair<std::string, std::string>;  // trace kind, what

std::string Shots() {
    const std::string dir = std::string(DARU_BIN_DIR) + "/screens";
    std::filesystem::create_directories(dir);
    return dir;
}

std::string Script(const std::string& name) {
    return std::string(DARU_SOURCE_DIR) + "/tests/e2e/playthrough/" + name + ".txt";
}

struct Game {
    int code = -1;
    std::vector<json> trace;
    std::vector<Step> flow;  // scene loads, mask requests, panels shown
    std::vector<std::string> badShots;
};

// Plays `script` (seed 1, for at most `seconds` of game time) in the screenshots folder.
Game Play(const std::string& script, int seconds) {
    const std::string dir = ::testing::TempDir() + "playthrough-" + script + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string assets = program_run::AssetsWithCheatPanel(dir);
    EXPECT_FALSE(assets.empty());
    Game g;
    g.code = program_run::RunDaru("--headless --seconds " + std::to_string(seconds) + " --seed 1 --assets " + assets +
                                  " --input " + Script(script) + " --trace " + dir + "trace.jsonl --prefs " + dir +
                                  "prefs.json --output " + Shots());
    g.trace = program_run::ReadTrace(dir + "trace.jsonl");
    for (const json& e : g.trace) {
        const std::string ev = e["ev"];
        if (ev == "scene_loaded" || ev == "panel_shown") g.flow.push_back({ev, e["name"]});
        if (ev == "scene_load_failed") g.flow.push_back({ev, e["name"]});
        if (ev == "mask_request")
            g.flow.push_back({ev, e["shape"].get<std::string>() + (e["cover"].get<bool>() ? " cover" : " reveal")});
        if (ev == "screenshot" && !e["ok"].get<bool>()) g.badShots.push_back(e["file"]);
    }
    return g;
}

std::string Text(const std::vector<Step>& flow) {
    std::string s;
    for (auto& [ev, what] : flow) s += "  " + ev + " " + what + "\n";
    return s;
}

// The ending layouts "结局1".."结局4" that are active in a dump.
std::vector<std::string> ActiveEndings(const std::string& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    if (!in) return {"no dump " + file};
    const json dump = json::parse(in);
    std::function<void(const json&)> walk = [&](const json& o) {
        const std::string name = o["name"];
        if (name.rfind("结局", 0) == 0 && name.size() == std::string("结局1").size() && o["active"].get<bool>())
            out.push_back(name);
        if (o.contains("children"))
            for (const json& c : o["children"]) walk(c);
    };
    for (const json& root : dump["objects"]) walk(root);
    return out;
}

bool Sounded(const Game& g, const std::string& clip) {
    for (const json& e : g.trace)
        if (e["ev"] == "sound" && e["clip"] == clip) return true;
    return false;
}

}  // namespace

TEST(Playthrough, FromTheBootSceneThroughThreeLevelsAndTheBossToAnEndingThenRestartPauseHomeAndQuit) {
    constexpr int kSeconds = 110;  // the quit comes at about 96 s
    const Game g = Play("playthrough", kSeconds);
    EXPECT_EQ(g.code, 0);
    const json* end = nullptr;
    for (const json& e : g.trace)
        if (e["ev"] == "run_ended") end = &e;
    ASSERT_NE(end, nullptr);
    EXPECT_LT((*end)["t"].get<double>(), kSeconds - 1) << "the menu's quit button ends the run";
    EXPECT_TRUE(g.badShots.empty()) << g.badShots.front();

    const std::vector<Step> expected = {
        {"scene_loaded", "Boot"},
        {"panel_shown", "UI_歪瓜"},  // the cheat panel shows itself at start-up; V hides it
        {"panel_shown", "UI_MainMenu"},  // shown before the menu scene replaces the boot scene
        {"scene_loaded", "MainMenu_New"},
        // start
        {"mask_request", "矩形遮罩 cover"},
        {"panel_shown", "UI_LoadingMask"},
        {"scene_loaded", "Level1"},
        {"panel_shown", "UI_InGame"},
        {"mask_request", "矩形遮罩 reveal"},
        // level 1's exit
        {"mask_request", "圆形遮罩 cover"},
        {"panel_shown", "UI_LoadingMask"},
        {"scene_loaded", "Level2"},
        {"mask_request", "圆形遮罩 reveal"},
        // level 2's exit
        {"mask_request", "圆形遮罩 cover"},
        {"panel_shown", "UI_LoadingMask"},
        {"scene_loaded", "Level3"},
        {"mask_request", "圆形遮罩 reveal"},
        // V for the fight, V again after the screenshot without it
        {"panel_shown", "UI_歪瓜"},
        {"panel_shown", "UI_歪瓜"},
        {"panel_shown", "UI_游戏结束"},
        // restart
        {"mask_request", "圆形遮罩 cover"},
        {"panel_shown", "UI_LoadingMask"},
        {"scene_loaded", "Level1"},
        {"mask_request", "圆形遮罩 reveal"},
        // pause, home
        {"panel_shown", "UI_Pause"},
        {"mask_request", "矩形遮罩 cover"},
        {"panel_shown", "UI_LoadingMask"},
        {"scene_loaded", "MainMenu_New"},
        {"panel_shown", "UI_MainMenu"},
        {"mask_request", "矩形遮罩 reveal"},
        // settings from the menu
        {"panel_shown", "UI_Pause"},
    };
    EXPECT_EQ(g.flow, expected) << "the game's flow:\n" << Text(g.flow);

    EXPECT_TRUE(Sounded(g, "BOSS_死亡_SFX")) << "the boss was beaten";
    EXPECT_EQ(ActiveEndings(Shots() + "/playthrough-ending3.json"), std::vector<std::string>{"结局3"});
}

// The other endings, each from its own short game; the main game above shows ending 3.
TEST(Playthrough, EachEndingShowsItsOwnLayout) {
    const struct {
        const char* script;
        int seconds;  // past the script's last line
        const char* layout;
        bool bossBeaten;
    } cases[] = {
        {"ending1", 69, "结局1", false},  // the boss beats the Daru
        {"ending2", 70, "结局2", true},   // little energy left
        {"ending4", 70, "结局4", true},   // life above its maximum
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const Game g = Play(c.script, c.seconds);
        EXPECT_EQ(g.code, 0);
        EXPECT_TRUE(g.badShots.empty());
        ASSERT_GE(g.flow.size(), 2u);
        EXPECT_EQ(g.flow.back(), Step("panel_shown", "UI_游戏结束")) << Text(g.flow);
        EXPECT_EQ(Sounded(g, "BOSS_死亡_SFX"), c.bossBeaten);
        EXPECT_EQ(ActiveEndings(Shots() + "/" + c.script + ".json"), std::vector<std::string>{c.layout});
    }
}
