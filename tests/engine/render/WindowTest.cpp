// The desktop window (under the dummy video driver) and its platform events, the headless
// surface's size and resizing.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "RenderFixture.h"
#include "engine/core/App.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Script.h"
#include "engine/render/Screen.h"

using namespace eng;
using namespace render_test;

namespace {
class FocusProbe : public Script {
public:
    std::vector<bool> seen;
    void OnApplicationFocus(bool f) override { seen.push_back(f); }
};
}  // namespace

// Opens nothing in SetUp, because the tests choose the kind of window themselves and one checks
// the size before anything is open. TearDown closes whatever a failed assertion left open.
class WindowTest : public testing_support::WorldTest {
protected:
    void TearDown() override {
        Window::Close();
        WorldTest::TearDown();
    }
};

TEST_F(WindowTest, OpensPortraitAndTurnsPlatformEventsIntoQuitAndFocus) {
    ASSERT_TRUE(Window::Open());
    EXPECT_TRUE(Window::isOpen());
    EXPECT_FALSE(Window::headless());
    EXPECT_GT(Screen::height(), Screen::width());
    EXPECT_NEAR(Screen::aspect(), 9.0f / 16.0f, 0.01f);

    auto& probe = CreateObject("P").AddComponent<FocusProbe>();
    std::vector<Uint32> hooked;
    int hook = Window::AddEventHook([&](const SDL_Event& e) { hooked.push_back(e.type); });
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // SDL copies the event into its queue, so the same struct can be changed and pushed again.
    SDL_PushEvent(&e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    // One frame drains the queue. The probe then holds false before true, the order in which the
    // events were pushed.
    Frames(1);
    EXPECT_TRUE(App::quitRequested());
    EXPECT_EQ(probe.seen, (std::vector<bool>{false, true}));
    EXPECT_EQ(std::count(hooked.begin(), hooked.end(), Uint32(SDL_QUIT)), 1) << "every event reaches the hooks";
    // The hook writes to the local vector by reference, so it must be gone before the vector is.
    Window::RemoveEventHook(hook);

    // The window draws every frame and its picture can be taken.
    Renderer2D::Get().Clear(Color::White());
    Frames(1);
    EXPECT_EQ(PixelAt(3, 3), (Px{0, 0, 0, 255})) << "a frame without cameras is black";
    // The process ID keeps test processes running side by side from sharing a file.
    std::string file = ::testing::TempDir() + "daru_window_" + std::to_string(getpid()) + ".png";
    EXPECT_TRUE(Window::Screenshot(file));
    std::remove(file.c_str());

    Window::Close();
    EXPECT_FALSE(Window::isOpen());
    EXPECT_EQ(Screen::width(), Window::kHeadlessWidth);
}

TEST_F(WindowTest, HeadlessSurfaceHasItsSizeAndCanBeResized) {
    EXPECT_EQ(Screen::width(), 540) << "the headless size before anything is open";
    EXPECT_EQ(Screen::height(), 960);
    ASSERT_TRUE(Window::OpenHeadless(90, 160));
    EXPECT_TRUE(Window::headless());
    EXPECT_TRUE(Window::software());
    EXPECT_EQ(Renderer2D::Get().width(), 90);
    Window::Resize(160, 90);
    EXPECT_EQ(Screen::width(), 160);
    EXPECT_EQ(Renderer2D::Get().height(), 90);
    Renderer2D::Get().Clear(Color(0, 1, 0, 1));
    // The far corner at x 159 exists only if the drawing surface itself grew from 90 to 160 wide.
    EXPECT_EQ(PixelAt(159, 89), (Px{0, 255, 0, 255}));
    // Headless frames draw nothing unless a screenshot asks for one.
    Frames(1);
    EXPECT_EQ(PixelAt(10, 10), (Px{0, 255, 0, 255}));
    Window::SetRenderEveryFrame(true);
    Frames(1);
    EXPECT_EQ(PixelAt(10, 10), (Px{0, 0, 0, 255}));
    // The setting is static, so it is switched back to keep later headless tests from drawing
    // frames.
    Window::SetRenderEveryFrame(false);
}
