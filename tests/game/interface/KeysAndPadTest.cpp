// The game from its boot scene with no pointer at all: the menus by the arrow keys and Enter,
// then by the gamepad's d-pad, left stick and south button; the Daru walks with the same keys
// and stick without ever moving a selection.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "_02_Scripts/UI/UI_InGame.h"
#include "_02_Scripts/UI/UI_MainMenu.h"
#include "_02_Scripts/UI/UI_Pause.h"
#include "_02_Scripts/UI/UI_游戏结束.h"
#include "engine/core/App.h"
#include "engine/core/Preferences.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "engine/input/InputDevices.h"
#include "engine/render/Window.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "support/WorldFixture.h"

using namespace eng;

namespace {

std::string Selected() {
    SceneObject* s = EventSystem::current().currentSelectedGameObject();
    return s ? s->name() : "";
}
std::string SelectedParent() {
    SceneObject* s = EventSystem::current().currentSelectedGameObject();
    return s && s->parent() ? s->parent()->name() : "";
}
std::string ActiveScene() { return Scenes::Active() ? Scenes::Active()->name() : ""; }

template <class P> bool Shown() { return Mgr_UI::Instance()->F_GetUIPanel<P>()._可见性(); }

}  // namespace

class KeysAndPadTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(Window::OpenHeadless(540, 960));
        prefs = OpenFreshPreferences("keys_and_pad_prefs.json");
        ASSERT_TRUE(Scenes::LoadNow("Boot"));
        ASSERT_TRUE(RunUntil([] { return ActiveScene() == "MainMenu_New" && Shown<UI_MainMenu>(); }, 10));
        Frames(20);  // the menu's fade
    }
    void TearDown() override {
        Window::Close();
        WorldTest::TearDown();
    }
    // Frames until `done`, at most `seconds` of real time.
    static bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Frames(1);
        return done();
    }
    // A key held for a frame, then let go for a few.
    static void Press(eng::Key k) {
        InputDevices::Get().InjectKey(k, true);
        Frames(1);
        InputDevices::Get().InjectKey(k, false);
        Frames(3);
    }
    static void Pad(GamepadButton b) {
        InputDevices::Get().InjectGamepadButton(0, b, true);
        Frames(1);
        InputDevices::Get().InjectGamepadButton(0, b, false);
        Frames(3);
    }
    // The left stick pushed for a while, then back to the centre.
    static void Stick(Vec2 v, float seconds) {
        InputDevices::Get().InjectGamepadStick(0, GamepadStick::Left, v);
        Frames(static_cast<int>(seconds * 60));
        InputDevices::Get().InjectGamepadStick(0, GamepadStick::Left, {0, 0});
        Frames(3);
    }
    static Vec3 DaruAt() {
        PlayerController* pc = Mgr_Game::Instance()->_PC.get();
        return pc ? pc->transform().position() : Vec3(0);
    }
    // Into level 1 from the menu, with the selected start button submitted by `submit`.
    static void IntoLevel1(const std::function<void()>& submit) {
        submit();
        ASSERT_TRUE(RunUntil([] { return ActiveScene() == "Level1" && Mgr_Game::_CanPlay() && !Shown<UI_MainMenu>(); }, 5));
        Frames(40);  // the reveal
    }
    // Nobody fights back: the boss ends the game in time.
    static void UntilGameOver() {
        ASSERT_TRUE(RunUntil([] { return Shown<UI_游戏结束>(); }, 300)) << "no game over";
        Frames(20);
    }

    std::string prefs;
};

TEST_F(KeysAndPadTest, KeyboardPlaysFromTheMenuToAGameOverAndBackThenSettingsAndQuit) {
    Press(Key::DownArrow);
    EXPECT_EQ(Selected(), "开始游戏") << "the first move selects the topmost button";
    IntoLevel1([] { Press(Key::Enter); });

    // The arrows walk the Daru; no control of the display is selected by them.
    const Vec3 from = DaruAt();
    InputDevices::Get().InjectKey(Key::LeftArrow, true);
    Frames(60);
    InputDevices::Get().InjectKey(Key::LeftArrow, false);
    Frames(3);
    EXPECT_LT(DaruAt().x, from.x - 1) << "walked left";
    EXPECT_EQ(Selected(), "");

    UntilGameOver();
    Press(Key::DownArrow);
    EXPECT_EQ(Selected(), "重新开始");
    Press(Key::RightArrow);
    EXPECT_EQ(Selected(), "返回主页");
    EXPECT_EQ(SelectedParent().rfind("结局", 0), 0u) << "a button of the ending shown";
    Press(Key::Enter);
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == "MainMenu_New" && Shown<UI_MainMenu>(); }, 5));
    EXPECT_FALSE(Shown<UI_游戏结束>());
    Frames(20);

    // Settings: the music slider stepped down twice, then back.
    Press(Key::DownArrow);
    Press(Key::DownArrow);
    Press(Key::DownArrow);
    EXPECT_EQ(Selected(), "游戏设置");
    Press(Key::Enter);
    ASSERT_TRUE(Shown<UI_Pause>());
    Press(Key::DownArrow);
    auto& pause = Mgr_UI::Instance()->F_GetUIPanel<UI_Pause>();
    EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), &pause._Slider_音乐->object());
    Press(Key::LeftArrow);
    Press(Key::LeftArrow);
    EXPECT_NEAR(pause._Slider_音乐->value(), 0.8f, 1e-5f);
    Press(Key::DownArrow);
    Press(Key::DownArrow);
    EXPECT_EQ(Selected(), "返回") << "the settings role shows only its back button";
    Press(Key::Enter);
    EXPECT_FALSE(Shown<UI_Pause>());
    EXPECT_NEAR(Preferences::GetFloat(UI_Pause::kKey_音乐, -1), 0.8f, 1e-5f);

    // Back cleared the selection: the next move starts at the top of the menu.
    Press(Key::DownArrow);
    EXPECT_EQ(Selected(), "开始游戏");
    for (int i = 0; i < 3; ++i) Press(Key::DownArrow);
    EXPECT_EQ(Selected(), "退出游戏");
    EXPECT_FALSE(App::quitRequested());
    Press(Key::Enter);
    EXPECT_TRUE(App::quitRequested());
}

TEST_F(KeysAndPadTest, GamepadPlaysFromTheMenuToAGameOverAndRestarts) {
    InputDevices::Get().InjectGamepadConnect(0);
    Pad(GamepadButton::DpadUp);
    EXPECT_EQ(Selected(), "开始游戏");
    Stick({0, -1}, 0.2f);
    EXPECT_EQ(Selected(), "重新开始") << "the stick moves once when it crosses the threshold";
    Pad(GamepadButton::DpadUp);
    EXPECT_EQ(Selected(), "开始游戏");
    IntoLevel1([] { Pad(GamepadButton::South); });

    const Vec3 from = DaruAt();
    Stick({-1, 0}, 1.0f);
    EXPECT_LT(DaruAt().x, from.x - 1) << "walked left";
    EXPECT_EQ(Selected(), "");

    UntilGameOver();
    Pad(GamepadButton::DpadLeft);
    EXPECT_EQ(Selected(), "重新开始");
    Mgr_Game::_GameTime(50);
    Pad(GamepadButton::South);
    ASSERT_TRUE(RunUntil([] { return !Shown<UI_游戏结束>() && Shown<UI_InGame>() && Mgr_Game::_CanPlay() &&
                                      !Mgr_Game::_暂停游戏(); },
                         5));
    EXPECT_EQ(ActiveScene(), "Level1");
    EXPECT_LT(Mgr_Game::_GameTime(), 5) << "a new game in level 1";
}
