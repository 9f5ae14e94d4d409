// The spike trap's hits on the Daru: the contact hit, the repeated hits while he stays, the
// countdown held while nobody is inside, and its count of player colliders.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "_02_Scripts/Enemy/Enemy_Boss.h"
#include "_02_Scripts/Enemy/Enemy_小怪.h"
#include "_02_Scripts/Map/C_尖刺机关.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {
class SpikeTest : public MapTest {
protected:
    C_尖刺机关* trap = nullptr;
    PlayerController* daru = nullptr;
    std::vector<double> hitTimes;  // when the Daru's life dropped
    float life = 0;

    void SetUpTrap() {
        trap = &Spawn<C_尖刺机关>("Map/C_尖刺机关", {0, 0});
        trap->_C_伤害检测->_击退力度 = 0;  // keep him standing on it
        daru = &Player();
        Place(*daru, {-5, 0});
        Frames(3);
        life = daru->_Data()._Curr生命();
    }
    // Frames until `until` (scaled seconds), noting each drop of the Daru's life.
    void RunUntil(double until) {
        while (Time::time() < until) {
            Frames(1);
            if (daru->_Data()._Curr生命() < life) hitTimes.push_back(Time::time());
            life = daru->_Data()._Curr生命();
        }
    }
    // Puts the Daru on the trap (or off it) and waits for the contact.
    void Step(Vec2 pos) {
        Place(*daru, pos);
        RunUntil(Time::time() + 3.0 / 60);
    }
};
}  // namespace

TEST_F(SpikeTest, StandingOnItForOnePointTwoSecondsGivesTheContactHitAndTwoRepeatedHits) {
    SetUpTrap();
    Step({0, -0.25f});
    ASSERT_EQ(hitTimes.size(), 1u) << "the hitbox's own contact hit";
    EXPECT_EQ(trap->_Count, 1);
    const double entered = hitTimes[0];
    RunUntil(entered + 1.2);
    ASSERT_EQ(hitTimes.size(), 3u);
    const double frame = 1.0 / 60;
    EXPECT_NEAR(hitTimes[1] - entered, 0.5, 3.5 * frame);
    EXPECT_NEAR(hitTimes[2] - hitTimes[1], 0.5, 1.5 * frame);
}

TEST_F(SpikeTest, CountdownPausesWhileNobodyIsInsideAndResumesWhereItStopped) {
    SetUpTrap();
    daru->_受击保护时间 = 0.25f;  // shorter than what is left of the countdown below
    Step({0, -0.25f});
    ASSERT_EQ(hitTimes.size(), 1u);
    RunUntil(hitTimes[0] + 0.1);
    Step({-5, 0});
    EXPECT_EQ(trap->_Count, 0);
    // Long enough that the resumed hit falls after the Daru's hit protection.
    const float left = trap->_伤害间隔Timer;
    EXPECT_GT(left, 0.3f);
    EXPECT_LT(left, 0.45f);
    RunUntil(Time::time() + 1);
    EXPECT_FLOAT_EQ(trap->_伤害间隔Timer, left) << "no countdown while nobody is inside";
    EXPECT_EQ(hitTimes.size(), 1u);

    Step({0, -0.25f});
    ASSERT_EQ(hitTimes.size(), 2u) << "a new contact hits at once";
    const double back = hitTimes[1];
    RunUntil(back + 0.6);
    ASSERT_EQ(hitTimes.size(), 3u) << "the repeated hit follows the rest of the countdown";
    EXPECT_NEAR(hitTimes[2] - back, left, 3.5 / 60);
}

TEST_F(SpikeTest, EachPlayerColliderCountsAndOthersDoNot) {
    SetUpTrap();
    // A second collider of the Daru's, tagged and layered like his own.
    SceneObject& extra = CreateObject("Collider");
    extra.setTag("Player");
    extra.setLayer(daru->object().layer());
    extra.transform().SetParent(&daru->transform(), false);
    extra.AddComponent<CircleCollider2D>().setRadius(0.2f);
    SceneObject& stranger = Body({-5, 3});                 // tagged, no player component
    SceneObject& untagged = CreateObject("Untagged");      // a player component's child, no tag
    untagged.transform().SetParent(&daru->transform(), false);
    untagged.AddComponent<CircleCollider2D>().setRadius(0.2f);
    untagged.transform().setLocalPosition({0, 8, 0});
    Frames(3);

    Place(stranger, {0, 0.3f});
    untagged.transform().setPosition({0, -0.3f, 0});
    Frames(3);
    EXPECT_EQ(trap->_Count, 0) << "only colliders tagged Player under a PlayerController count";
    untagged.transform().setLocalPosition({0, 8, 0});
    Step({0, -0.25f});
    EXPECT_EQ(trap->_Count, 2) << "two player colliders count twice";
    extra.transform().setLocalPosition({-5, 0, 0});  // one of them steps off
    Frames(3);
    EXPECT_EQ(trap->_Count, 1);
    Step({-6, 0});
    EXPECT_EQ(trap->_Count, 0);
    const size_t hits = hitTimes.size();
    RunUntil(Time::time() + 1.5);
    EXPECT_EQ(hitTimes.size(), hits) << "no hits once both have left";
}

// The spikes are the enemies' hazard: the boss and the minions, which cross the level over its
// hazards, lose nothing on them, even while the Daru's presence keeps the trap ticking.
TEST_F(SpikeTest, TheBossAndTheMinionsCrossTheSpikesUnhurt) {
    SetUpTrap();
    Step({0, -0.25f});
    ASSERT_EQ(hitTimes.size(), 1u);
    for (const char* path : {"Enemy_Boss", "Enemy/Enemy_近战", "Enemy/Enemy_远程"}) {
        SCOPED_TRACE(path);
        SceneObject* proto = Resources::LoadTemplate(path);
        ASSERT_NE(proto, nullptr);
        SceneObject& enemy = Instantiate(*proto, Vec3(0.2f, 0.2f, 0), Quat(1, 0, 0, 0));
        ASSERT_EQ(enemy.GetComponent<IBeAttack>()->_阵营(), 2);
        auto* boss = enemy.GetComponent<Enemy_Boss>();
        auto* minion = enemy.GetComponent<Enemy_小怪>();
        if (minion) minion->F_Init(30, 0, 5);  // no life lost by the second
        auto lifeOf = [&] { return boss ? boss->_Curr血量() : minion->_Curr血量(); };
        Frames(1);
        const float start = boss ? boss->_Max血量 : 30;  // whole
        const size_t ticks = hitTimes.size();
        for (int i = 0; i < 72; ++i) {  // 1.2 s: the contact and two of the trap's ticks
            enemy.transform().setPosition({0.2f, 0.2f, 0});
            Frames(1);
            if (daru->_Data()._Curr生命() < life) hitTimes.push_back(Time::time());
            life = daru->_Data()._Curr生命();
        }
        EXPECT_GE(hitTimes.size(), ticks + 2) << "the trap kept hitting the Daru";
        EXPECT_EQ(lifeOf(), start);
        Destroy(enemy);
        Frames(2);
    }
}

// The trap meets the Daru's own collider only: the wide triggers he carries (the microphone's
// pull, the pet's bite) reach the plates from afar and must not bring their hits to him.
TEST_F(SpikeTest, TheDarusWideTriggersDoNotTakeTheTrapsHitsToHim) {
    SetUpTrap();
    for (Enum_道具 item : {Enum_道具::驻唱麦克风, Enum_道具::猪咪炒饭}) {
        SCOPED_TRACE(static_cast<int>(item));
        Place(*daru, {-2.2f, 0});  // the plate inside the item's trigger, not under his feet
        daru->F_获得道具(item);
        const size_t before = hitTimes.size();
        RunUntil(Time::time() + 1.5);
        EXPECT_EQ(hitTimes.size(), before);
        EXPECT_EQ(trap->_Count, 0);
    }
}
