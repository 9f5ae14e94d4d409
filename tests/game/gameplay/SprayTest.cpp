// The Daru's baptism spray: states, volleys from one or three emitters, its sound's volume,
// and the particle-direction component.
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "_02_Scripts/Manager/Mgr_Data.h"
#include "_02_Scripts/Player/C_Player_Daru的洗礼.h"
#include "_08_Shader/PS_Daru的洗礼_方向控制.h"
#include "engine/core/Resources.h"

using namespace eng;

// Places one spray from its prefab after the managers exist and shortens its interval to four
// frames. Tests drive it through its start, pause and stop calls, advance whole frames, and
// observe the projectiles in the scene and the recorded sounds.
class SprayTest : public GameplayTest {
protected:
    static constexpr float dt = 1.0f / 32;  // exact in binary, so the interval counts cleanly

    void SetUp() override {
        GameplayTest::SetUp();
        Mgr_Data::Instance();
        audio = Mgr_Audio::Instance();
        AudioRecorder::Clear();
        C_Player_Daru的洗礼* proto = Resources::Load<C_Player_Daru的洗礼>("Player/C_Player_Daru的洗礼");
        ASSERT_NE(proto, nullptr);
        spray = &Instantiate(*proto, Vec3(1, 2, 0), Quat(1, 0, 0, 0));
        spray->_生成间隔 = 4 * dt;
    }
    static std::vector<C_子弹*> Shots() { return Scenes::FindObjectsOfType<C_子弹>(); }
    static int SoundStarts() { return AudioRecorder::Count("daru_王的洗礼_SFX"); }
    // Frames (1-based) in which new projectiles appeared, with how many.
    std::vector<std::pair<int, int>> Volleys(int frames) {
        std::vector<std::pair<int, int>> out;
        size_t before = Shots().size();
        for (int i = 1; i <= frames; ++i) {
            Frames(1, dt);
            size_t now = Shots().size();
            if (now > before) out.emplace_back(i, static_cast<int>(now - before));
            before = now;
        }
        return out;
    }

    Mgr_Audio* audio = nullptr;
    C_Player_Daru的洗礼* spray = nullptr;
};

TEST_F(SprayTest, StartsPausesAndStopsOnlyWhenThatChangesSomething) {
    EXPECT_FALSE(spray->_isSpraying);
    EXPECT_FALSE(spray->_2->activeSelf()) << "creation switches the extra emitters off";
    EXPECT_FALSE(spray->_3->activeSelf());
    EXPECT_FALSE(spray->_PS->isPlaying());

    spray->F_暂停();
    spray->F_停止();
    EXPECT_EQ(SoundStarts(), 0) << "pause and stop do nothing while not spraying";

    spray->F_启动();
    spray->F_启动();
    EXPECT_TRUE(spray->_isSpraying);
    EXPECT_EQ(SoundStarts(), 1) << "a second start does not restart the sound";
    EXPECT_TRUE(spray->_AS_Daru的洗礼音效->loop());
    EXPECT_TRUE(spray->_PS->isPlaying());
    Frames(20, dt);
    const int alive = spray->_PS->particleCount();
    EXPECT_GT(alive, 0);

    // A pause only ends the emission and the sound. The particle count must be the same as just
    // before it, in contrast to the stop further down.
    spray->F_暂停();
    EXPECT_FALSE(spray->_isSpraying);
    EXPECT_FALSE(spray->_PS->isEmitting());
    EXPECT_EQ(spray->_PS->particleCount(), alive) << "a pause keeps the particles already out";
    EXPECT_FALSE(spray->_AS_Daru的洗礼音效->isPlaying());

    // The spray has to run again first, because a stop does nothing while it is paused.
    spray->F_启动();
    spray->F_停止();
    EXPECT_FALSE(spray->_isSpraying);
    EXPECT_EQ(spray->_PS->particleCount(), 0) << "a stop clears them";
    spray->F_强制停止();  // always acts, also when not spraying
    EXPECT_FALSE(spray->_AS_Daru的洗礼音效->isPlaying());
}

TEST_F(SprayTest, VolleysLeaveEveryIntervalFromOneOrThreeEmittersTheSameWay) {
    struct Case {
        bool inheritance;
        int perVolley;
    };
    for (Case c : {Case{false, 1}, Case{true, 3}}) {
        // Projectiles left from the row before would expire during the count and distort it. The
        // frame afterwards lets their destruction take effect.
        for (C_子弹* s : Shots()) Destroy(s->object());
        Frames(1, dt);
        spray->F_强制停止();
        // The countdown outlives a stop, so it is zeroed by hand to make the first volley fall in
        // frame 1.
        spray->_生成间隔Timer = 0;
        spray->_伤害 = 13;
        spray->F_开启23(c.inheritance);
        spray->F_SetDir(Vec2(0, 1));
        spray->F_启动();
        auto volleys = Volleys(11);
        // First volley in the frame the spray starts, then one every 4 frames of countdown.
        ASSERT_EQ(volleys, (std::vector<std::pair<int, int>>{{1, c.perVolley}, {6, c.perVolley}, {11, c.perVolley}}))
            << "inheritance " << c.inheritance;
        std::vector<C_子弹*> shots = Shots();
        for (C_子弹* s : shots) {
            EXPECT_NEAR(s->_Rb2D->velocity().x, 0, 1e-4f);
            EXPECT_NEAR(s->_Rb2D->velocity().y, 30, 1e-3f) << "every point shoots along the spray";
            EXPECT_FLOAT_EQ(s->_C_伤害检测->_伤害, 13);
            EXPECT_TRUE(s->_C_伤害检测->_是王之洗礼);
            EXPECT_EQ(s->_C_伤害检测->_阵营, 1);
        }
        spray->F_暂停();
    }
}

TEST_F(SprayTest, ProjectilesStartAtTheirPointsAndLiveForTheirDuration) {
    spray->F_开启23(true);
    spray->F_SetDir(Vec2(1, 0));
    spray->_生成间隔Timer = 0;
    spray->_生成间隔 = 10;  // a single volley
    spray->F_启动();
    // Projectiles are made during the update, after this frame's physics: positions are the points'.
    Frames(1, dt);
    std::vector<C_子弹*> shots = Shots();
    ASSERT_EQ(shots.size(), 3u);
    // Exactly one projectile per emitter point is required, so three shots stacked on a single
    // point would fail although the total is right.
    for (SceneObject* point : {spray->_1.get(), spray->_2.get(), spray->_3.get()}) {
        Vec3 p = point->transform().position();
        int found = 0;
        for (C_子弹* s : shots)
            if (glm::distance(s->transform().position(), p) < 1e-4f) ++found;
        EXPECT_EQ(found, 1) << point->name();
    }
    Ref<C_子弹> first(shots[0]);
    Frames(24, dt);  // 0.78 s
    EXPECT_TRUE(first);
    Frames(2, dt);  // past 0.8 s
    EXPECT_FALSE(first);
}

TEST_F(SprayTest, AStartRightAfterAVolleyWaitsForTheRestOfTheInterval) {
    spray->_生成间隔Timer = 0;
    spray->F_启动();
    Frames(1, dt);  // volley
    spray->F_暂停();
    Frames(1, dt);
    spray->F_启动();
    auto volleys = Volleys(6);
    ASSERT_FALSE(volleys.empty());
    // The volley leaves 4 * dt on the timer, and the paused frame takes one off, so the countdown
    // also runs during a pause. Three frames use up the rest and the fourth fires.
    EXPECT_EQ(volleys.front().first, 4) << "the countdown of the last volley goes on";

    spray->F_暂停();
    // 30 frames are about 0.94 s, longer than a projectile lives. The old shots are gone by then
    // and cannot hide the new volley from the count.
    Frames(30, dt);  // a long pause: the timer runs out
    spray->F_启动();
    volleys = Volleys(1);
    EXPECT_EQ(volleys.size(), 1u) << "fires at once";
}

TEST_F(SprayTest, ItsOwnLoopingSourceFollowsTheEffectVolume) {
    // The volume is changed on the shared effect source, while the checks read the spray's own
    // source. The first check runs without a frame, so starting must copy the volume by itself.
    audio->_AudioS_SFX->setVolume(0.25f);
    spray->F_启动();
    EXPECT_FLOAT_EQ(spray->_AS_Daru的洗礼音效->volume(), 0.25f) << "set when it starts";
    audio->_AudioS_SFX->setVolume(0.7f);
    Frames(1, dt);
    EXPECT_FLOAT_EQ(spray->_AS_Daru的洗礼音效->volume(), 0.7f) << "and while it sprays";
    audio->_AudioS_SFX->setVolume(0);
    Frames(1, dt);
    EXPECT_FLOAT_EQ(spray->_AS_Daru的洗礼音效->volume(), 0);
}

TEST_F(SprayTest, ParticlesStartTurnedAlongTheSpray) {
    PS_Daru的洗礼_方向控制* dir = spray->_PS->GetComponent<PS_Daru的洗礼_方向控制>();
    ASSERT_NE(dir, nullptr);
    spray->F_SetDir(Vec2(0, 1));
    Frames(1, dt);
    EXPECT_FLOAT_EQ(spray->_PS->startRotation.min, 0) << "not playing: left alone";
    spray->F_启动();
    Frames(1, dt);
    // The sign is turned round: spraying straight up, at +90 degrees, gives a start rotation of
    // -90 degrees. The minimum and maximum are equal, so the particles get no random spread in
    // their angle.
    EXPECT_NEAR(spray->_PS->startRotation.min, -glm::radians(90.0f), 1e-4f);
    EXPECT_NEAR(spray->_PS->startRotation.max, -glm::radians(90.0f), 1e-4f);
}
