// The cheat panel: shown and toggled by V only with the launcher's switch on (also when the
// registry's first-frame hide comes late), its item buttons, the next-level button and the
// PC-interface toggle.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "_02_Scripts/Event/Event_请求LoadingMask.h"
#include "_02_Scripts/Manager/Launcher.h"
#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Manager/Mgr_Input.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/Map/C_下一关传送门.h"
#include "_02_Scripts/UI/UI_歪瓜.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "support/WorldFixture.h"

using namespace eng;

class CheatPanelTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        prefs = OpenFreshPreferences("cheat_prefs.json");
        Launcher::_是PCUI = false;
    }
    void TearDown() override {
        WorldTest::TearDown();
        Launcher::_开启歪瓜 = false;
        Launcher::_是PCUI = false;
    }
    UI_歪瓜& Panel() { return Mgr_UI::Instance()->F_GetUIPanel<UI_歪瓜>(); }
    static void V() { Mgr_Input::Instance()->F_Key_Down_V(); }
    std::string prefs;
};

TEST_F(CheatPanelTest, WithTheSwitchOffItNeverShowsAndVDoesNothing) {
    Launcher::_开启歪瓜 = false;
    Mgr_UI::Instance()->F_Init();
    Frames(10);
    V();
    Frames(2);
    V();
    EXPECT_FALSE(Panel()._可见性());
}

TEST_F(CheatPanelTest, WithTheSwitchOnItShowsAfterTwoPhysicsStepsAndVTogglesIt) {
    Launcher::_开启歪瓜 = true;
    Mgr_UI::Instance()->F_Init();
    Frames(1);  // the panel starts: two physics steps to go
    EXPECT_FALSE(Panel()._可见性());
    Frames(3);
    EXPECT_TRUE(Panel()._可见性());
    V();
    EXPECT_FALSE(Panel()._可见性());
    V();
    EXPECT_TRUE(Panel()._可见性());
}

TEST_F(CheatPanelTest, ItShowsAlsoWhenTheRegistrysFirstFrameHideComesAfterItsWait) {
    Launcher::_开启歪瓜 = true;
    Mgr_UI* ui = Mgr_UI::Instance();
    ui->setEnabled(false);  // its first frame (and the hide of every panel) waits
    Frames(10);
    EXPECT_FALSE(ui->F_首帧隐藏已完成());
    ui->setEnabled(true);
    Frames(2);
    ASSERT_TRUE(ui->F_首帧隐藏已完成());
    EXPECT_TRUE(Panel()._可见性());
}

TEST_F(CheatPanelTest, ButtonsGrantTheirItemsFireTheNextLevelPortalAtEachPressAndTheToggleWritesThePCSwitch) {
    Launcher::_是PCUI = true;
    Launcher::_开启歪瓜 = true;
    Mgr_UI::Instance()->F_Init();
    Frames(4);
    UI_歪瓜& p = Panel();
    ASSERT_TRUE(p._可见性());
    EXPECT_TRUE(p._Tog_是PCUI->isOn()) << "set from the switch";

    LogCapture log;
    p._Btn_王之传承->Press();
    EXPECT_EQ(log.Count(LogLevel::Error, "获得道具:王之传承"), 1);
    EXPECT_TRUE(Mgr_Game::Instance()->_PC) << "the player is made for the grant";
    p._Btn_应援->Press();
    EXPECT_EQ(log.Count(LogLevel::Error, "获得道具:应援_小"), 1);

    // Without a tagged portal the next-level button does nothing; with one every press starts the
    // change to its level, fired or not (a new cover replaces the running one).
    int covers = 0;
    KRM::KRM_EventManager::Instance()->AddListener<Event_请求LoadingMask>(
        KRM::KRM_Handler<Event_请求LoadingMask>([&](const std::shared_ptr<Event_请求LoadingMask>& e) {
            if (e->_是遮盖屏幕) ++covers;
        }));
    p._Btn_下一关->Press();
    EXPECT_EQ(covers, 0);
    SceneObject& portal = CreateObject("下一关传送门");
    portal.setTag("下一关传送门");
    portal.AddComponent<C_下一关传送门>()._下一关ID = 2;
    p._Btn_下一关->Press();
    p._Btn_下一关->Press();
    EXPECT_EQ(covers, 2) << "each press, even after the portal has fired";

    p._Tog_是PCUI->setIsOn(false);
    EXPECT_FALSE(Launcher::_是PCUI);
}
