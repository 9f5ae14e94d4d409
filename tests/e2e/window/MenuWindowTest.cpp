// The game as a player starts it: the program in a real window on a private X server, from
// the boot scene, worked only by real X events. The arrow key and Return start a game from
// the menu, a held key walks the Daru, the window is made a landscape desktop window (the
// world and the interface stay in the 9:16 column in its middle), a mouse click on the pause
// button there pauses, and closing
// the window the way a window manager does ends the program with exit code 0. Pictures of
// the window (xwd) go to <build>/window/.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Xvfb.h"
#include "Xwd.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/UI/UI_InGame.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Png.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "support/ProgramRun.h"

#ifdef DARU_HAVE_XLIB
#include <X11/Xlib.h>
#endif

using namespace eng;
using window_test::HaveProgram;
using window_test::Xvfb;

namespace {

using Clock = std::chrono::steady_clock;

std::string Output(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// The trace so far; a line still being written is left for the next read.
std::vector<nlohmann::json> TraceSoFar(const std::string& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) out.push_back(std::move(j));
    }
    return out;
}

bool Has(const std::vector<nlohmann::json>& t, const std::string& ev, const std::string& name) {
    for (const auto& e : t)
        if (e["ev"] == ev && e.value("name", "") == name) return true;
    return false;
}

// Polls the trace until `done` holds for it, at most `seconds`.
bool WaitFor(const std::string& trace, double seconds, const std::function<bool(const std::vector<nlohmann::json>&)>& done) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
        if (done(TraceSoFar(trace))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The pause button's centre in window coordinates (origin top left), laid out by the engine
// for a screen of the window's size.
bool PauseButtonAt(int width, int height, int* x, int* y) {
    App::SetHeadless(true);
    Log::SetEnabled(false);
    World::Get().Reset();
    World::Get().Init(std::string(DARU_SOURCE_DIR) + "/assets");
    bool ok = eng::Window::OpenHeadless(width, height);
    if (ok) {
        Mgr_UI* ui = Mgr_UI::Instance();
        World::Get().Frame(1.0f / 60);
        Button* b = ui ? ui->F_GetUIPanel<UI_InGame>()._Btn_暂停游戏.get() : nullptr;
        ok = b != nullptr;
        if (ok) {
            Rect r = static_cast<RectTransform&>(b->transform()).screenRect();
            *x = static_cast<int>(r.x + r.w / 2);
            *y = static_cast<int>(height - (r.y + r.h / 2));
        }
    }
    World::Get().Reset();
    eng::Window::Close();
    Log::SetEnabled(true);
    return ok;
}

#ifdef DARU_HAVE_XLIB
// What a window manager's close button does: WM_DELETE_WINDOW through WM_PROTOCOLS.
bool AskToClose(const std::string& display, unsigned long window) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(d, window, False, NoEventMask, &e) != 0;
    XFlush(d);
    XCloseDisplay(d);
    return sent;
}
#endif

}  // namespace

TEST(WindowPlay, RealKeysAndClicksStartAGameAndPauseItThenClosingTheWindowQuits) {
#ifndef DARU_HAVE_XLIB
    GTEST_SKIP() << "built without Xlib: the window cannot be closed as a window manager does";
#else
    if (!HaveProgram("Xvfb")) GTEST_SKIP() << "no Xvfb";
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "no xdotool";
    const bool pictures = HaveProgram("xwd");
    if (!pictures) std::printf("no xwd (x11-apps): the window is not photographed\n");
    Xvfb x;
    ASSERT_TRUE(x.Start("1920x1920x24"));  // room for the landscape window
    const std::string dir = std::string(DARU_BIN_DIR) + "/window/";
    std::filesystem::create_directories(dir);
    const std::string trace = dir + "play-trace.jsonl", prefs = dir + "play-prefs.json";
    std::filesystem::remove(trace);
    std::filesystem::remove(prefs);
    const std::string env = "DISPLAY=" + x.display();
    const double limit = 150;  // the program's own time limit, only against a hang

    int rc = -1;
    std::thread program([&] {
        const std::string supp = "suppressions=" + std::string(DARU_SOURCE_DIR) + "/tests/e2e/lsan.supp";
        rc = program_run::RunDaru("--seed 1 --seconds " + std::to_string(limit) + " --trace " + trace + " --prefs " + prefs,
                                  env + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LSAN_OPTIONS=${LSAN_OPTIONS:-" +
                                      supp + "}");
    });
    struct Joiner {
        std::thread& t;
        ~Joiner() { if (t.joinable()) t.join(); }
    } joiner{program};

    auto xdo = [&](const std::string& args) {
        return std::system((env + " timeout 20 xdotool " + args + " > /dev/null 2>&1").c_str());
    };
    int shot = 0;
    Png::Image last;  // the latest picture
    auto photograph = [&](const std::string& window, const std::string& name) {
        if (!pictures) return;
        const std::string raw = dir + "play-" + name + ".xwd", png = dir + "play-" + name + ".png";
        ASSERT_EQ(std::system((env + " xwd -silent -id " + window + " -out " + raw).c_str()), 0);
        Png::Image img;
        std::string error;
        ASSERT_TRUE(window_test::ReadXwd(raw, img, &error)) << error;
        ASSERT_TRUE(Png::Write(png, img.rgba.data(), img.width, img.height));
        std::filesystem::remove(raw);
        // Not one flat colour: something is drawn.
        bool varied = false;
        for (size_t i = 4; i < img.rgba.size() && !varied; i += 4 * 97)
            varied = img.rgba[i] != img.rgba[0] || img.rgba[i + 1] != img.rgba[1] || img.rgba[i + 2] != img.rgba[2];
        EXPECT_TRUE(varied) << png;
        last = img;
        ++shot;
    };

    // The menu, once the boot scene has loaded it and it has faded in.
    ASSERT_TRUE(WaitFor(trace, 60, [](auto& t) { return Has(t, "scene_loaded", "MainMenu_New") && Has(t, "panel_shown", "UI_MainMenu"); }))
        << "no menu";
    const std::string window = Output(env + " timeout 20 xdotool search --sync --onlyvisible --name '^Daru$' | head -1");
    ASSERT_FALSE(window.empty()) << "no window named Daru";
    ASSERT_EQ(xdo("windowfocus --sync " + window), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // A real arrow key selects the start button; Return starts.
    ASSERT_EQ(xdo("key Down"), 0);
    ASSERT_TRUE(WaitFor(trace, 10, [](auto& t) { return Has(t, "ui_selected", "开始游戏"); })) << "the key selected nothing";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    photograph(window, "menu");
    ASSERT_EQ(xdo("key Return"), 0);
    ASSERT_TRUE(WaitFor(trace, 30, [](auto& t) {
        bool level = false;
        for (const auto& e : t) {
            if (e["ev"] == "scene_loaded" && e["name"] == "Level1") level = true;
            if (level && e["ev"] == "panel_hidden" && e["name"] == "UI_LoadingMask") return true;  // revealed
        }
        return false;
    })) << "level 1 was not entered";

    // A held real key walks the Daru.
    ASSERT_EQ(xdo("keydown Left sleep 0.6 keyup Left"), 0);
    ASSERT_TRUE(WaitFor(trace, 5, [](auto& t) {
        for (const auto& e : t)
            if (e["ev"] == "input_action" && e["action"] == "WSAD" && e["phase"] == "canceled") return true;
        return false;
    })) << "the movement action never saw the key";
    photograph(window, "level1");

    // A landscape desktop window: black bars at the sides, the picture and the interface in the
    // column between them (its top bars' backing spans the column, not the window).
    const int width = 1200, height = 675;
    ASSERT_EQ(xdo("windowsize --sync " + window + " " + std::to_string(width) + " " + std::to_string(height)), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    photograph(window, "landscape");
    if (pictures && last.width == width && last.height == height) {
        auto at = [&](int x, int y) {  // y from the top
            const uint8_t* p = &last.rgba[(static_cast<size_t>(y) * width + x) * 4];
            return p[0] + p[1] + p[2];
        };
        const int column = height * 9 / 16, left = (width - column) / 2;
        for (int y : {20, height / 2, height - 20}) {
            EXPECT_EQ(at(left / 2, y), 0) << "the left bar at row " << y;
            EXPECT_EQ(at(width - left / 2, y), 0) << "the right bar at row " << y;
            EXPECT_GT(at(width / 2, y), 0) << "the column at row " << y;
        }
    } else if (pictures) {
        ADD_FAILURE() << "the window is " << last.width << " x " << last.height << " after the resize";
    }

    // A real click on the pause button, in the column.
    int bx = 0, by = 0;
    ASSERT_TRUE(PauseButtonAt(width, height, &bx, &by));
    ASSERT_EQ(xdo("mousemove --window " + window + " " + std::to_string(bx) + " " + std::to_string(by) +
                  " sleep 0.2 mousedown 1 sleep 0.1 mouseup 1"),
              0);
    ASSERT_TRUE(WaitFor(trace, 10, [](auto& t) { return Has(t, "panel_shown", "UI_Pause"); }))
        << "the click at " << bx << "," << by << " did not pause";
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    photograph(window, "pause");

    // Closed as a window manager closes it: the program ends soon after, with code 0.
    const auto asked = Clock::now();
    ASSERT_TRUE(AskToClose(x.display(), std::stoul(window)));
    program.join();
    const double took = std::chrono::duration<double>(Clock::now() - asked).count();
    EXPECT_EQ(rc, 0);
    EXPECT_LT(took, 20) << "the program did not end on the close";
    bool ended = false;
    for (const auto& e : TraceSoFar(trace))
        if (e["ev"] == "run_ended") {
            ended = true;
            EXPECT_EQ(e["code"], 0);
            EXPECT_LT(e["t"].get<double>(), limit - 1) << "ended by its time limit, not by the close";
        }
    EXPECT_TRUE(ended);
    if (pictures) {
        EXPECT_EQ(shot, 4);
    }
#endif
}
