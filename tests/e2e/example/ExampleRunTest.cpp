// Runs the framework example headless from its boot scene into "MainMenu" with scripted keys and
// a gamepad stick moving the target, and reads the load, the camera's follow and the frame-rate
// text from the trace; the screenshot goes to <build>/screens/example.png for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/window/Xvfb.h"
#include "engine/render/Png.h"
#include "support/ProgramRun.h"

namespace {

using program_run::ReadTrace;
using program_run::RunDaru;

// One status line of the showcase: "示例 目标(x, y) 镜头(x, y) FPS:n".
struct Status {
    double t = 0;
    float tx = 0, ty = 0, rx = 0, ry = 0;
    std::string fps;
};

std::vector<Status> StatusLines(const std::vector<nlohmann::json>& trace) {
    std::vector<Status> out;
    for (const auto& e : trace) {
        if (e["ev"] != "log" || e["level"] != "info") continue;
        const std::string msg = e["msg"];
        Status s;
        char fps[32] = {};
        if (std::sscanf(msg.c_str(), "示例 目标(%f, %f) 镜头(%f, %f) %31s", &s.tx, &s.ty, &s.rx, &s.ry, fps) == 5) {
            s.t = e["t"];
            s.fps = fps;
            out.push_back(s);
        }
    }
    return out;
}

const nlohmann::json* Find(const std::vector<nlohmann::json>& t, const std::string& ev, const std::string& name) {
    for (const auto& e : t)
        if (e["ev"] == ev && e.value("name", "") == name) return &e;
    return nullptr;
}

bool Logged(const std::vector<nlohmann::json>& t, const std::string& msg) {
    for (const auto& e : t)
        if (e["ev"] == "log" && e["msg"] == msg) return true;
    return false;
}

}  // namespace

TEST(ExampleRun, BootsIntoTheMainMenuWhereTheCameraFollowsTheTargetInsideTheBorders) {
    const std::string dir = ::testing::TempDir();
    const std::string script = dir + "example-input.txt", trace = dir + "example-trace.jsonl";
    const std::string shots = std::string(DARU_BIN_DIR) + "/screens";
    std::filesystem::create_directories(shots);
    const std::string shot = shots + "/example.png";
    std::filesystem::remove(shot);
    {
        std::ofstream out(script);
        out << "# right and up on the keyboard, then left on a gamepad stick; the screenshot once still\n"
               "1.5 key down d\n"
               "1.5 key down w\n"
               "2.8 key up w\n"
               "3.9 key up d\n"
               "4.0 pad stick left -1 0\n"
               "4.5 pad stick left 0 0\n"
               "5.0 screenshot example.png\n";
    }
    ASSERT_EQ(RunDaru("--headless --scene KRM_Example_Boot --seconds 5.5 --seed 1 --input " + script + " --trace " +
                      trace + " --prefs " + dir + "example-prefs.json --output " + shots),
              0);
    const auto t = ReadTrace(trace);

    // The load: the boot scene, the launcher's text, "MainMenu" once the bar has filled.
    ASSERT_NE(Find(t, "scene_loaded", "KRM_Example_Boot"), nullptr);
    const auto* started = Find(t, "scene_load_started", "MainMenu");
    const auto* loaded = Find(t, "scene_loaded", "MainMenu");
    ASSERT_NE(started, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(Logged(t, "搭建场景中..."));
    EXPECT_NEAR((*loaded)["t"].get<double>() - (*started)["t"].get<double>(), 1.05, 0.05);
    EXPECT_TRUE(Logged(t, "全局单例：Mgr_Camera"));
    EXPECT_TRUE(Logged(t, "示例：遮罩已打开")) << "the mask opened";
    ASSERT_NE(Find(t, "panel_hidden", "KRM.Example.UI_LoadingMask"), nullptr);
    bool music = false;
    for (const auto& e : t) music = music || (e["ev"] == "sound" && e["clip"] == "示例_BGM");
    EXPECT_TRUE(music);
    for (const auto& e : t) EXPECT_NE(e.value("level", ""), "error") << e.dump();

    // The follow: the rig is on the target until the x limit (12 - 9 x 9/16) holds it; y is
    // held at the top limit 15 - 9 - 3 = 3. The log line comes before the frame's follow step,
    // so the rig may be one frame's step behind.
    const auto lines = StatusLines(t);
    ASSERT_GE(lines.size(), 4u);
    const float maxX = 12 - 9 * 0.5625f;
    bool followed = false, heldX = false, heldY = false;
    for (const Status& s : lines) {
        SCOPED_TRACE(testing::Message() << "t " << s.t << " target " << s.tx << "," << s.ty << " rig " << s.rx << ","
                                        << s.ry);
        EXPECT_EQ(s.fps, "FPS:60");
        EXPECT_NEAR(s.rx, std::min(s.tx, maxX), 0.11f);
        EXPECT_NEAR(s.ry, std::min(s.ty, 3.0f), 0.11f);
        followed = followed || (s.tx > 0.5f && s.tx < maxX - 0.5f);
        heldX = heldX || s.tx > maxX + 0.5f;
        heldY = heldY || s.ty > 3.5f;
    }
    EXPECT_TRUE(followed);
    EXPECT_TRUE(heldX);
    EXPECT_TRUE(heldY);
    // The stick moved it back left for half a second (6 units a second): the last line shows it.
    const Status& last = lines.back();
    EXPECT_GT(last.t, 5.0);
    EXPECT_NEAR(last.tx, 11 - 3, 0.2f) << "from the right edge of its range, 3 units left";
    EXPECT_NEAR(last.rx, maxX, 0.01f);

    // The picture: the target's yellow centre where the camera puts it (540 x 960, 18 units high).
    eng::Png::Image img;
    std::string error;
    ASSERT_TRUE(eng::Png::Read(shot, img, &error)) << error;
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    const float ppu = 960 / 18.0f;
    const int px = static_cast<int>(std::lround(270 + (last.tx - last.rx) * ppu));
    const int py = static_cast<int>(std::lround(480 - (last.ty + 0.1f - (last.ry + 3)) * ppu));
    const uint8_t* p = &img.rgba[(static_cast<size_t>(py) * 540 + static_cast<size_t>(px)) * 4];
    EXPECT_NEAR(p[0], 0xff, 24) << px << "," << py;
    EXPECT_NEAR(p[1], 0xd4, 24);
    EXPECT_NEAR(p[2], 0x47, 24);
}

TEST(ExampleRun, RunsInTheWindowToo) {
    if (!window_test::HaveProgram("Xvfb")) GTEST_SKIP() << "no Xvfb";
    window_test::Xvfb x;
    ASSERT_TRUE(x.Start());
    const std::string dir = ::testing::TempDir();
    const std::string trace = dir + "example-window-trace.jsonl", script = dir + "example-window-input.txt";
    const std::string shot = dir + "example-window.png";
    std::filesystem::remove(shot);
    std::ofstream(script) << "1.5 key down d\n2.2 screenshot example-window.png\n";  // beside the script
    const std::string lsan = "suppressions=" + std::string(DARU_SOURCE_DIR) + "/tests/e2e/lsan.supp";
    ASSERT_EQ(RunDaru("--scene KRM_Example_Boot --seconds 2.5 --seed 1 --input " + script + " --trace " + trace +
                          " --prefs " + dir + "example-window-prefs.json",
                      "DISPLAY=" + x.display() + " SDL_VIDEODRIVER=x11 LSAN_OPTIONS=${LSAN_OPTIONS:-" + lsan + "}"),
              0);
    const auto t = ReadTrace(trace);
    bool windowed = false, menu = false, shotTaken = false;
    for (const auto& e : t) {
        if (e["ev"] == "run_started") windowed = e["headless"] == false;
        if (e["ev"] == "scene_loaded" && e["name"] == "MainMenu") menu = true;
        if (e["ev"] == "screenshot") shotTaken = e["ok"] == true;
    }
    EXPECT_TRUE(windowed);
    EXPECT_TRUE(menu);
    EXPECT_TRUE(shotTaken);
    EXPECT_FALSE(StatusLines(t).empty());
}
