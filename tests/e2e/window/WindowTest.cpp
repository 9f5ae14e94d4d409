// The program and the toolkit in a real window on a private X server: the play command draws
// the boot scene, and a button takes a click made of real X events.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Xvfb.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputDevices.h"
#include "engine/render/Png.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/ProgramRun.h"

using namespace eng;
using window_test::HaveProgram;
using window_test::Xvfb;

// The same suppressions built into this program, for runs without LSAN_OPTIONS (the desktop
// bus library keeps a buffer to exit once a real window was opened).
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {
std::string OutDir() {
    std::string dir = std::string(DARU_BIN_DIR) + "/window/";
    std::filesystem::create_directories(dir);
    return dir;
}
// Leaks inside system libraries that a real window brings, for a leak-checked build.
std::string Suppressions() { return "suppressions=" + std::string(DARU_SOURCE_DIR) + "/tests/e2e/lsan.supp"; }
}  // namespace

TEST(WindowRun, PlayOpensTheWindowAndDrawsTheBootScene) {
    if (!HaveProgram("Xvfb")) GTEST_SKIP() << "no Xvfb";
    Xvfb x;
    ASSERT_TRUE(x.Start());
    const std::string dir = OutDir();
    const std::string shot = dir + "boot.png", trace = dir + "boot-trace.jsonl", script = dir + "boot-input.txt";
    std::filesystem::remove(shot);
    std::ofstream(script) << "1 screenshot boot.png\n";  // beside the script
    int rc = program_run::RunDaru("--seconds 3 --seed 1 --input " + script + " --trace " + trace + " --prefs " + dir +
                                      "boot-prefs.json",
                                  "DISPLAY=" + x.display() + " SDL_VIDEODRIVER=x11 LSAN_OPTIONS=${LSAN_OPTIONS:-" +
                                      Suppressions() + "}");
    EXPECT_EQ(rc, 0);

    // The trace: a desktop window, not the offscreen surface, and the screenshot taken at 1 s.
    int width = 0, height = 0;
    bool started = false, shotTaken = false;
    for (auto& e : program_run::ReadTrace(trace)) {
        if (e["ev"] == "window") width = e["width"], height = e["height"];
        if (e["ev"] == "run_started") {
            started = true;
            EXPECT_EQ(e["headless"], false);
        }
        if (e["ev"] == "screenshot") {
            shotTaken = true;
            EXPECT_EQ(e["ok"], true);
            EXPECT_GE(e["t"].get<double>(), 1.0);
        }
    }
    EXPECT_TRUE(started);
    EXPECT_TRUE(shotTaken);

    // A valid PNG of the window's picture, portrait.
    Png::Image img;
    std::string error;
    ASSERT_TRUE(Png::Read(shot, img, &error)) << error;
    EXPECT_EQ(img.width, width);
    EXPECT_EQ(img.height, height);
    EXPECT_GT(img.height, img.width);
    EXPECT_EQ(img.rgba.size(), static_cast<size_t>(img.width) * img.height * 4);
}

TEST(WindowRun, ASoftwareRendererLeavesTheDrawingToTheRasterizerAndTheMenuLooksTheSame) {
    // A virtual display has only software renderers: the window is drawn by the engine's
    // rasteriser (the trace says so), and its picture of the menu is the renderer's own picture
    // (DARU_WINDOW_DRAWING=renderer) but for edges: anti-aliased and sampled edges round apart
    // (a software GL driver), or SDL's own software renderer samples a panel's nine-slice border
    // with the nearest texel where the rasteriser blends (a machine without GL). Only the menu's
    // upper third (the title panel, its texts and the sky) is compared: the town below drifts with
    // real time.
    if (!HaveProgram("Xvfb")) GTEST_SKIP() << "no Xvfb";
    Xvfb x;
    ASSERT_TRUE(x.Start());
    const std::string dir = OutDir();
    struct Run {
        const char* drawing;
        std::string shot, trace;
        std::string by;
        Png::Image img;
    } runs[] = {{"auto", {}, {}, {}, {}}, {"renderer", {}, {}, {}, {}}};
    for (Run& r : runs) {
        SCOPED_TRACE(r.drawing);
        const std::string name = dir + "drawing-" + r.drawing;
        r.shot = name + ".png";
        r.trace = name + "-trace.jsonl";
        std::filesystem::remove(r.shot);
        // The script's paths are relative to its own folder.
        std::ofstream(name + "-input.txt") << "3 screenshot drawing-" << r.drawing << ".png\n";
        const int rc = program_run::RunDaru("--seconds 3.5 --seed 1 --input " + name + "-input.txt --trace " + r.trace +
                                                " --prefs " + name + "-prefs.json",
                                            "DISPLAY=" + x.display() + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " +
                                                "DARU_WINDOW_DRAWING=" + r.drawing + " LSAN_OPTIONS=${LSAN_OPTIONS:-" +
                                                Suppressions() + "}");
        ASSERT_EQ(rc, 0);
        for (auto& e : program_run::ReadTrace(r.trace))
            if (e["ev"] == "window") {
                r.by = e.value("drawing", "");
                EXPECT_TRUE(e.value("software", false)) << e.dump();
            }
        std::string error;
        ASSERT_TRUE(Png::Read(r.shot, r.img, &error)) << error;
    }
    EXPECT_EQ(runs[0].by, "rasterizer");
    EXPECT_EQ(runs[1].by, "renderer");
    const Png::Image& a = runs[0].img;
    const Png::Image& b = runs[1].img;
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    size_t off = 0;
    double total = 0;
    const size_t pixels = size_t(a.width) * size_t(a.height / 3);
    for (size_t i = 0; i < pixels; ++i) {
        int most = 0;
        for (int k = 0; k < 3; ++k) {
            const int d = std::abs(int(a.rgba[i * 4 + k]) - int(b.rgba[i * 4 + k]));
            most = std::max(most, d);
            total += d;
        }
        off += most > 16;
    }
    EXPECT_LT(double(off) / double(pixels), 0.03) << off << " of " << pixels << " pixels differ by more than 16";
    EXPECT_LT(total / double(pixels * 3), 2.0) << "mean difference per channel";
}

TEST(WindowClick, ButtonTakesARealClick) {
    if (!HaveProgram("Xvfb")) GTEST_SKIP() << "no Xvfb";
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "no xdotool";
    Xvfb x;
    ASSERT_TRUE(x.Start());
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);

    App::SetHeadless(false);
    World::Get().Reset();
    World::Get().Init(std::string(DARU_SOURCE_DIR) + "/tests/e2e/window/fixture");
    InputDevices::InitSdl();
    WindowOptions o;
    o.title = "daru-click-test";
    o.width = 540;
    o.height = 960;
    o.resizable = false;
    o.vsync = false;
    ASSERT_TRUE(Window::Open(o));
    ASSERT_FALSE(Window::headless());

    SceneObject& canvas = CreateObject("Canvas", "RectTransform");
    canvas.AddComponent<Canvas>();
    SceneObject& button = CreateObject("Button", "RectTransform");
    button.transform().SetParent(&canvas.transform(), false);
    auto& rt = static_cast<RectTransform&>(button.transform());
    rt.setAnchoredPosition({150, -300});  // off-centre, so a wrong axis misses it
    rt.setSizeDelta({300, 160});
    button.AddComponent<Image>().color = Color(0.25f, 0.6f, 0.9f, 1);
    std::atomic<int> clicks{0};
    button.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    World::Get().Frame(1.0f / 60);

    // The button's centre in X coordinates (origin top left).
    Rect r = rt.screenRect();
    const int bx = static_cast<int>(r.x + r.w / 2), by = static_cast<int>(Window::height() - (r.y + r.h / 2));
    std::string cmd = "timeout 20 xdotool search --sync --onlyvisible --name '^" + o.title +
                      "$' mousemove --window %1 " + std::to_string(bx) + " " + std::to_string(by) +
                      " sleep 0.3 mousedown 1 sleep 0.2 mouseup 1 > /dev/null 2>&1";
    std::atomic<bool> done{false};
    std::atomic<int> rc{-1};
    std::thread xdo([&] {
        rc = std::system(cmd.c_str());
        done = true;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(25);
    while (!(done && clicks > 0) && std::chrono::steady_clock::now() < until) {
        World::Get().Frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // A few frames more to take the release if it came late.
    for (int i = 0; i < 10; ++i) World::Get().Frame(1.0f / 60);
    xdo.join();
    EXPECT_EQ(rc, 0) << cmd;
    EXPECT_EQ(clicks, 1) << "button at " << bx << "," << by;

    World::Get().Reset();
    Window::Close();
}
