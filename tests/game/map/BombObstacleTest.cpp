// The bomb obstacle: who can set it off, its blink-and-burst timeline, one explosion only.
#include <gtest/gtest.h>

#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "_02_Scripts/Manager/Mgr_Data.h"
#include "_02_Scripts/Map/C_炸弹障碍.h"
#include "_02_Scripts/特效/C_Skel爆炸特效.h"
#include "engine/core/Resources.h"
#include "game/gameplay/GameplayFixture.h"

using namespace eng;

namespace {
// Takes the bomb obstacle from the hit that sets it off to its removal. Each test places a bomb
// from the template, starts the explosion by a hit or by calling F_爆炸, and lets steps or frames
// pass. Results are read from the burst hitbox's active state, the model's colour, the recorded
// sounds and the hits that nearby targets collect.
class BombObstacleTest : public GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        Mgr_Data::Instance();
        Mgr_Audio::Instance();
        // Cleared last, so that nothing recorded during set-up enters the sound counts.
        AudioRecorder::Clear();
    }
    static C_炸弹障碍& Bomb(Vec2 pos) {
        C_炸弹障碍* proto = Resources::Load<C_炸弹障碍>("Map/C_炸弹障碍");
        EXPECT_NE(proto, nullptr);
        return Instantiate(*proto, Vec3(pos, 0), Quat(1, 0, 0, 0));
    }
    // A target with a kinematic body, so that the static burst trigger reports it.
    static TestTarget& Bystander(const std::string& name, Vec2 pos, int camp) {
        TestTarget& t = Target(name, pos, camp);
        t.object().AddComponent<RigidBody2D>().setBodyType(RigidbodyType2D::Kinematic);
        return t;
    }
    // Counts since the last Clear, so a test that sets off several bombs has to clear between
    // them.
    static int BurstSounds() { return AudioRecorder::Count("障碍物破坏_爆炸_SFX", "UISFX"); }
    // Only the camp varies. Passing this straight to BeAttack lets a test check the return value
    // without a hitbox.
    static AttackInfo Hit(int camp) {
        AttackInfo a;
        a.atk_阵营 = camp;
        a.atk_伤害 = 20;
        return a;
    }
};
}  // namespace

TEST_F(BombObstacleTest, OnlyThePlayersHitsSetItOffAndASecondHitIsRefused) {
    C_炸弹障碍& bomb = Bomb({0, 0});
    Steps(2);
    EXPECT_FALSE(bomb._C_伤害检测->object().activeSelf()) << "the burst hitbox is off until the explosion";
    for (int camp : {2, 3}) EXPECT_FALSE(bomb.BeAttack(Hit(camp))) << "camp " << camp;
    // A boss bullet through the real hitbox path changes nothing either.
    C_伤害检测& bossBullet = Hitbox({0, 0.2f}, 2);
    Steps(3);
    // Proves that the contact took place, so the bomb staying whole below means a refusal and not
    // a miss.
    EXPECT_TRUE(bossBullet.F_已标记(bomb)) << "the bullet touched the bomb";
    EXPECT_FALSE(bomb._已经爆炸);

    C_伤害检测& grenade = Hitbox({0, -0.2f}, 1);
    int accepted = 0;
    grenade._攻击命中回调 += KRM::KRM_Delegate<float>([&](float) { ++accepted; });
    Steps(3);
    EXPECT_EQ(accepted, 1);
    EXPECT_TRUE(bomb._已经爆炸);
    EXPECT_FALSE(bomb.BeAttack(Hit(1))) << "set off already";
    // 120 frames are two seconds, well past the 1.2 s of blinking, so a second explosion would
    // have had time to sound.
    Frames(120);
    EXPECT_EQ(BurstSounds(), 1) << "one explosion";
}

TEST_F(BombObstacleTest, BlinksForOnePointTwoSecondsThenBurstsOnceAndDisappears) {
    constexpr float dt = 1.0f / 60;
    C_炸弹障碍& bomb = Bomb({0, 0});
    // The Ref turns false once the bomb is destroyed; the plain reference must not be used after
    // that.
    Ref<C_炸弹障碍> ref(bomb);
    TestTarget& daru = Bystander("Daru", {1.9f, 0}, 1);   // reached only once the burst has swollen
    TestTarget& chest = Bystander("Chest", {-0.8f, 0}, 3);
    Frames(2, dt);
    bomb.F_爆炸();
    // The second call must neither restart the timeline nor add another burst.
    bomb.F_爆炸();

    const Color red(1, 0, 0, 1), white(1, 1, 1, 1);
    float burstAt = -1, goneAt = -1;
    for (int i = 1; i <= 120 && goneAt < 0; ++i) {
        Frames(1, dt);
        const float t = i * dt;
        // Tested before anything below touches the bomb, because it removes itself during this
        // loop.
        if (!ref) {
            goneAt = t;
            break;
        }
        // The end of each 0.2 s colour step: red, white, red, white, red, white.
        if (i % 12 == 0 && i <= 72) {
            // Frame 12 gives step 1, odd, so red; frame 24 gives step 2, so white; frame 72 ends
            // step 6 on white.
            const Color want = (i / 12) % 2 == 1 ? red : white;
            const Color c = bomb._SR_Model->color;
            // Red and white share a full red channel, so green is what tells them apart.
            EXPECT_NEAR(c.g, want.g, 0.02f) << "at " << t;
            EXPECT_NEAR(c.r, 1, 1e-4f);
        }
        if (burstAt < 0 && bomb._C_伤害检测->object().activeSelf()) {
            burstAt = t;
            EXPECT_EQ(BurstSounds(), 1);
            EXPECT_NE(Scenes::FindObjectOfType<C_Skel爆炸特效>(), nullptr) << "the effect comes with the burst";
        }
        if (burstAt < 0) {
            EXPECT_EQ(BurstSounds(), 0) << "no sound while blinking, at " << t;
        }
    }
    // One and a half frames of slack is 0.025 s, so the burst may come between 1.175 and 1.225 s.
    EXPECT_NEAR(burstAt, 1.2f, 1.5f * dt);
    EXPECT_NEAR(goneAt, 1.4f, 2.5f * dt);
    EXPECT_EQ(BurstSounds(), 1);
    EXPECT_EQ(daru.hits.size(), 1u) << "the swollen burst reaches the Daru once";
    // The burst carries camp 3 whoever set it off. That is why the chest, though nearer than the
    // Daru, takes nothing.
    EXPECT_EQ(daru.hits[0].atk_阵营, 3);
    EXPECT_TRUE(chest.hits.empty()) << "its own camp is spared";
}

TEST_F(BombObstacleTest, WithoutAnEffectMarkerOrTemplateItStillBurstsAndGoes) {
    for (int which = 0; which < 2; ++which) {
        AudioRecorder::Clear();
        C_炸弹障碍& bomb = Bomb({10.0f * which, 0});
        Ref<C_炸弹障碍> ref(bomb);
        // The first round removes the effect's marker, the second its template; either gap may
        // cost only the effect.
        if (which == 0) bomb._Tsf_爆炸特效 = {};
        else bomb._C_爆炸特效Prefab = {};
        Frames(1);
        bomb.F_爆炸();
        Frames(100);
        EXPECT_FALSE(ref) << which;
        EXPECT_EQ(BurstSounds(), 1) << which;
        EXPECT_EQ(Scenes::FindObjectOfType<C_Skel爆炸特效>(), nullptr) << which;
    }
}
