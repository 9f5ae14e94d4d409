// Launcher: statics copied from the designer fields, engine settings applied on creation.
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "FrameworkFixture.h"
#include "_02_Scripts/Manager/Launcher.h"

// Creates a launcher with chosen field values and checks what its start-up code does to
// engine-wide settings and to its own static copies. Make keeps the object inactive while it fills
// the fields, because activation is what runs that code. Each test first sets the engine value
// that it will check, so a passing result does not depend on what an earlier test left behind.
class LauncherTest : public FrameworkTest {
protected:
    // A launcher whose fields are set before it is created (as a scene would set them).
    Launcher& Make(bool vsync) {
        eng::SceneObject& obj = eng::CreateObject("Launcher");
        obj.SetActive(false);
        Launcher& l = obj.AddComponent<Launcher>();
        l.开启垂直同步 = vsync;
        l._m是PCUI = true;
        l._m关卡2 = "Level_2";
        obj.SetActive(true);
        return l;
    }
};

TEST_F(LauncherTest, CreationAppliesEngineSettingsAndCopiesTheFields) {
    // Logging and vertical sync start at the opposite of the expected values, so the checks prove
    // that creation wrote them.
    eng::Log::SetEnabled(true);
    eng::App::SetVSyncCount(0);
    Make(true);
    EXPECT_FALSE(eng::Log::Enabled());
    EXPECT_EQ(eng::App::targetFrameRate(), 60);
    EXPECT_EQ(eng::App::vSyncCount(), 1);
    EXPECT_TRUE(Launcher::_是PCUI);
    EXPECT_FALSE(Launcher::_开启歪瓜);
    // Make does not set this field, so the value is the launcher's own default.
    EXPECT_EQ(Launcher::_主菜单, "MainMenu_New");
    EXPECT_EQ(Launcher::_关卡2, "Level_2");
    EXPECT_FLOAT_EQ(Launcher::_镜头默认大小, 9);
}

TEST_F(LauncherTest, VerticalSyncIsLeftAloneWhenItsSwitchIsOff) {
    eng::App::SetVSyncCount(0);
    Make(false);
    EXPECT_EQ(eng::App::vSyncCount(), 0);
}

TEST_F(LauncherTest, RayCastsPassThroughTriggersOnceCreated) {
    eng::SceneObject& trigger = eng::CreateObject("Trigger");
    trigger.AddComponent<eng::CircleCollider2D>().setIsTrigger(true);
    eng::SceneObject& wall = eng::CreateObject("Wall");
    wall.transform().setPosition({5, 0, 0});
    wall.AddComponent<eng::CircleCollider2D>();
    Frames(1);
    // The ray starts at x = -5 and meets the trigger at 0 before the wall at 5. With trigger hits
    // forced on, the first cast proves that the trigger is in its way.
    eng::Physics2D::setQueriesHitTriggers(true);
    auto hit = eng::Physics2D::Raycast({-5, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit.collider()->object(), &trigger);

    Make(true);
    hit = eng::Physics2D::Raycast({-5, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit.collider()->object(), &wall);
}
