// Headless screenshots of the game's panels over a level, at the phone's 540x960, with a few
// pixel checks. The pictures go to <build>/screens/ for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "_02_Scripts/Event/Event_BossHP_Change.h"
#include "_02_Scripts/Event/Event_Player_主要攻击_Change.h"
#include "_02_Scripts/Event/Event_Player_气力_Change.h"
#include "_02_Scripts/Event/Event_Player_生命_Change.h"
#include "_02_Scripts/Manager/Launcher.h"
#include "_02_Scripts/Manager/Mgr_Camera.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/UI/UI_InGame.h"
#include "_02_Scripts/UI/UI_MainMenu.h"
#include "_02_Scripts/UI/UI_歪瓜.h"
#include "_02_Scripts/UI/UI_Pause.h"
#include "_02_Scripts/UI/UI_游戏结束.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/Window.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "support/ScreenPicture.h"
#include "support/WorldFixture.h"

using namespace eng;

namespace {

using testing_support::Near;
using testing_support::Picture;
using testing_support::Shot;
constexpr int kW = testing_support::kScreenW, kH = testing_support::kScreenH;

// The cast is unchecked, so pass only the transform of a panel object that really has a
// RectTransform. The result is the midpoint of its screen rectangle (x 100 and w 40 give 120),
// used for reading pixels and for pointer raycasts alike.
Vec2 Centre(const Transform& t) {
    Rect r = static_cast<const RectTransform&>(t).screenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

}  // namespace

class PanelScreensTest : public testing_support::WorldTest {
protected:
    // A failed ASSERT here makes gtest skip the test body but still run TearDown, so the tests can
    // use ui without a null check.
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(Window::OpenHeadless(kW, kH));
        ASSERT_TRUE(Scenes::LoadNow("TestLevel"));
        Mgr_Camera::Instance();
        ui = Mgr_UI::Instance();
        ASSERT_NE(ui, nullptr);
        ui->F_Init();
        Frames(2);  // the panels start
    }
    void TearDown() override {
        // This flag is static and outlives the test that sets it. Resetting it here, not in the
        // test body, keeps the PC interface out of the next test even when the body ends early.
        Launcher::_是PCUI = false;
        WorldTest::TearDown();
        Window::Close();
    }
    Mgr_UI* ui = nullptr;
};

TEST_F(PanelScreensTest, InGameDisplayWithItsBarsAndControls) {
    UI_InGame& hud = ui->F_GetUIPanel<UI_InGame>();
    hud.F_显示();
    // The figures reach the display through the events themselves, and two frames pass before the
    // picture so the panel has had updates since.
    Event_Player_生命_Change::Trigger(150, 0, 200);
    Event_Player_气力_Change::Trigger(65, 0, 100);
    Event_BossHP_Change::Trigger(800, 0, 999);
    Event_Player_主要攻击_Change::Trigger(Enum_Player主要攻击::手雷);
    Frames(2);
    Picture p = Shot("panel_ingame");
    // The on-screen controls are there: the sticks' knobs show in their bases.
    EXPECT_FALSE(Near(p.At(Centre(hud._Joystick->transform())), p.At(5, 5)));
    EXPECT_TRUE(hud._GO_NoPCUI->activeSelf());

    // PC interface: the controls go at the next show.
    Launcher::_是PCUI = true;
    // There is no F_隐藏 before this: a second show of a panel that is already up must apply the
    // flag too.
    hud.F_显示();
    Frames(1);
    Shot("panel_ingame_pcui");
    EXPECT_FALSE(hud._GO_NoPCUI->activeSelf());
}

// One panel serves both uses, and what differs between its two shows is whether the game display
// or the main menu is up. activeInHierarchy also counts a button as hidden when only a parent is
// switched off.
TEST_F(PanelScreensTest, PauseInAGameAndSettingsFromTheMenu) {
    UI_Pause& pause = ui->F_GetUIPanel<UI_Pause>();
    ui->F_GetUIPanel<UI_InGame>().F_显示();
    pause.F_显示();
    Frames(2);
    Shot("panel_pause");
    EXPECT_TRUE(pause._Btn_继续游戏->object().activeInHierarchy());
    EXPECT_FALSE(pause._Btn_返回主页_设置->object().activeInHierarchy());

    // Both are hidden before the menu appears, so the next show starts from the menu alone.
    pause.F_隐藏();
    ui->F_GetUIPanel<UI_InGame>().F_隐藏();
    ui->F_GetUIPanel<UI_MainMenu>().F_显示();
    pause.F_显示();
    Frames(15);
    Shot("panel_settings");
    EXPECT_FALSE(pause._Btn_继续游戏->object().activeInHierarchy());
    EXPECT_TRUE(pause._Btn_返回主页_设置->object().activeInHierarchy());
}

TEST_F(PanelScreensTest, TheFourEndingsShowTheirOwnLayouts) {
    UI_游戏结束& over = ui->F_GetUIPanel<UI_游戏结束>();
    // The loop below uses only EXPECT, so a failed check still reaches the line that restores the
    // scale.
    Time::setTimeScale(0);  // the game is paused under the panel
    struct Case {
        Enum_游戏结束 ending;
        int layout;  // 1..4
        const char* shot;
    };
    // The last row passes the raw value 0 and expects layout 1, with no picture. Coming after
    // layout 4, it also makes the panel switch back.
    const Case cases[] = {{Enum_游戏结束::结局1_资本你赢了, 1, "panel_ending1"},
                          {Enum_游戏结束::结局2_深藏功与名, 2, "panel_ending2"},
                          {Enum_游戏结束::结局3_荣耀回归舞台, 3, "panel_ending3"},
                          {Enum_游戏结束::结局4_赛博造神, 4, "panel_ending4"},
                          {static_cast<Enum_游戏结束>(0), 1, nullptr}};
    for (const Case& c : cases) {
        over.F_显示游戏通关(c.ending);
        EXPECT_TRUE(over._Ani->IsInState("游戏结束"));
        // No frame has run since the show. From the second case on, the animator has already
        // played for 60 frames, so 0 proves a restart.
        EXPECT_FLOAT_EQ(over._Ani->normalizedTime(), 0) << "the animation starts from its beginning";
        const Ref<SceneObject>* layouts[] = {&over._GO_结局1, &over._GO_结局2, &over._GO_结局3, &over._GO_结局4};
        // All four are checked because the panel is reused without hiding: for layout 3 only i = 2
        // may be active, and the previous layout must be off.
        for (int i = 0; i < 4; ++i) EXPECT_EQ((*layouts[i])->activeSelf(), i + 1 == c.layout) << int(c.ending) << " " << i;
        Frames(60);  // the fade and the animation run in real time
        if (c.shot) Shot(c.shot);
        EXPECT_FLOAT_EQ(over._CG().alpha, 1);
        // The shown layout's buttons take the pointer.
        Button& restart = *over._List_Btn_重新开始[static_cast<size_t>(c.layout - 1)];
        EXPECT_TRUE(restart.IsInteractable());
        // Compares object addresses, so anything lying over the button's centre fails this.
        EXPECT_EQ(EventSystem::current().RaycastTopmost(Centre(restart.transform())), &restart.object());
    }
    Time::setTimeScale(1);
}

TEST_F(PanelScreensTest, CheatPanelOverTheDisplay) {
    ui->F_GetUIPanel<UI_InGame>().F_显示();
    ui->F_GetUIPanel<UI_歪瓜>().F_显示();
    Frames(1);
    Shot("panel_cheat");
}
