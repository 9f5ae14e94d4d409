// The in-game attack widgets: the attack stick's threshold and direction, the two icons.
#include <gtest/gtest.h>

#include <memory>

#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "_02_Scripts/Event/Event_Player_Daru的洗礼_Change.h"
#include "_02_Scripts/Event/Event_Player_主要攻击_Change.h"
#include "_02_Scripts/Player/C_Daru的洗礼图标.h"
#include "_02_Scripts/Player/C_主要攻击图标.h"
#include "_02_Scripts/Player/C_攻击控制遥感.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "support/WorldFixture.h"

using namespace eng;

// Feeds input and events to the attack stick and the two icon widgets and reads back what they
// show. The stick is given joystick input and judged after one frame. The icons are driven by
// static event triggers, so a frame has to run first for them to start listening. AssetsDir points
// template loading at the fixture folder, from which the last test loads its empty icon list.
class WidgetsTest : public testing_support::WorldTest {
protected:
    std::string AssetsDir() const override { return testing_support::SourceDir() + "/tests/game/interface/fixture"; }
};

TEST_F(WidgetsTest, AttackStickFiresFromTheThresholdWithAUnitDirection) {
    SceneObject& o = CreateObject("Stick");
    auto& joystick = o.AddComponent<Joystick>();
    auto& stick = o.AddComponent<C_攻击控制遥感>();
    stick._Joystick = Ref<Joystick>(&joystick);
    int starts = 0, stops = 0;
    stick._Event_开始发射时触发.AddListener([&] { ++starts; });
    stick._Event_停止发射时触发.AddListener([&] { ++stops; });
    // starts and stops are running totals since the test began, not changes per row, so the order
    // of the rows matters: letting go brings stops to 1, and the next push brings starts to 2.
    struct Case {
        Vec2 input;
        bool firing;
        Vec2 dir;
        int starts, stops;
    };
    // 0.29 stays below the threshold while exactly 0.3 fires, and its direction is stretched to
    // length 1. The next two rows turn the stick without letting go, so the direction changes but
    // starts stays at 1.
    for (Case c : {Case{{0.29f, 0}, false, {0, 0}, 0, 0}, Case{{0.3f, 0}, true, {1, 0}, 1, 0},
                   Case{{0, -0.8f}, true, {0, -1}, 1, 0}, Case{{0.6f, 0.8f}, true, {0.6f, 0.8f}, 1, 0},
                   Case{{0, 0}, false, {0, 0}, 1, 1}, Case{{-0.5f, 0}, true, {-1, 0}, 2, 1}}) {
        joystick.setInput(c.input);
        Frames(1);
        EXPECT_EQ(stick._正在发射(), c.firing) << c.input.x << "," << c.input.y;
        EXPECT_NEAR(stick._发射方向().x, c.dir.x, 1e-5f) << c.input.x << "," << c.input.y;
        EXPECT_NEAR(stick._发射方向().y, c.dir.y, 1e-5f) << c.input.x << "," << c.input.y;
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(stops, c.stops);
    }
}

TEST_F(WidgetsTest, IconsFollowTheMainAttackAndTheBaptism) {
    SceneObject& o = CreateObject("Icons");
    auto& img = o.AddComponent<Image>();
    auto& icon = o.AddComponent<C_主要攻击图标>();
    auto grenade = Sprite::FromTexture(Texture::White());
    auto skewer = Sprite::FromTexture(Texture::White());
    icon._Img_主要攻击图标 = Ref<Image>(&img);
    // The order matters: the first entry is the fallback, so 手雷 is what a kind missing from this
    // list will show.
    icon._List_主要攻击图标 = {{Enum_Player主要攻击::手雷, grenade}, {Enum_Player主要攻击::发射烤串, skewer}};
    SceneObject& maskObj = CreateObject("Mask");
    auto& baptism = o.AddComponent<C_Daru的洗礼图标>();
    baptism._GO_遮罩 = Ref<SceneObject>(&maskObj);
    Frames(1);  // both start listening

    Event_Player_主要攻击_Change::Trigger(Enum_Player主要攻击::发射烤串);
    EXPECT_EQ(img.sprite, skewer);
    Event_Player_主要攻击_Change::Trigger(Enum_Player主要攻击::猪咪炒饭);
    EXPECT_EQ(img.sprite, grenade) << "a kind without a picture shows the first entry";
    // The mask works in reverse: it is hidden while the event says true and shown again on false.
    Event_Player_Daru的洗礼_Change::Trigger(true);
    EXPECT_FALSE(maskObj.activeSelf());
    Event_Player_Daru的洗礼_Change::Trigger(false);
    EXPECT_TRUE(maskObj.activeSelf());
}

TEST_F(WidgetsTest, EmptyIconListIsALoadErrorAndNeverReadOutOfRange) {
    // The capture has to exist before the load, or the error would be missed.
    LogCapture log;
    Resources::LoadTemplate("Widgets/EmptyIcons");
    EXPECT_EQ(log.Count(LogLevel::Error, "EmptyIcons.json: /components/1/_List_主要攻击图标: 主要攻击图标列表为空"), 1)
        << "a load error naming the file and the field";

    SceneObject& o = CreateObject("Icon");
    auto& img = o.AddComponent<Image>();
    auto& icon = o.AddComponent<C_主要攻击图标>();
    icon._Img_主要攻击图标 = Ref<Image>(&img);
    // This text is worded differently from the load error above, so it has to come from the
    // component itself, and before a frame has run.
    EXPECT_GE(log.Count(LogLevel::Error, "_List_主要攻击图标为空"), 1);
    Frames(1);
    // With no entries there is not even a first one to fall back on, so the sprite must stay null.
    Event_Player_主要攻击_Change::Trigger(Enum_Player主要攻击::手雷);
    EXPECT_EQ(img.sprite, nullptr);
}
