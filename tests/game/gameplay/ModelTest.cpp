// The Daru's model (walk and idle, one-off animations, skins, the thumbs-down overlay) and the
// boss's model (play unless playing, queue, cut-in hits, the money event, the fade).
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "_02_Scripts/Enemy/BossModel.h"
#include "_02_Scripts/Enemy/C_Ani事件.h"
#include "_02_Scripts/Player/PlayerModel.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

using namespace eng;

// Builds real skeletons from the assets and the model component under test on an object of its
// own. Tests compare the track entry pointers: the same pointer means the animation kept running,
// a new one means it was started again.
class ModelTest : public GameplayTest {
protected:
    static SkeletonAnimation& Skeleton(const char* name, const char* data, const char* skin = "") {
        SceneObject& o = CreateObject(name);
        SkeletonAnimation& s = o.AddComponent<SkeletonAnimation>();
        // The skin name is set before the data, so it is already known when the data arrives.
        s.setInitialSkin(skin);
        s.setSkeletonData(Resources::LoadAsset<SkeletonData>(data));
        EXPECT_NE(s.animationState(), nullptr) << data;
        return s;
    }
    // The component is made on an inactive object so that its references are set before Awake.
    template <class T>
    static T& Model(const std::function<void(T&)>& wire) {
        SceneObject& o = CreateObject("Model");
        o.SetActive(false);
        T& m = o.AddComponent<T>();
        wire(m);
        // Activation comes last, since this is what runs Awake with the references that wire has
        // filled in.
        o.SetActive(true);
        return m;
    }
    static TrackEntryPtr Current(SkeletonAnimation& s, int track = 0) { return s.animationState()->GetCurrent(track); }
};

class DaruModelTest : public ModelTest {
protected:
    // Both skeletons are created before the model, because wiring needs them. They sit on separate
    // objects, so they survive when a test destroys the model.
    void SetUp() override {
        ModelTest::SetUp();
        main = &Skeleton("Daru", "Skeletons/Daru", "普");
        thumbs = &Skeleton("拇指向下", "Skeletons/Daru_ThumbsDown");
        model = &Model<PlayerModel>([&](PlayerModel& m) {
            m._SkelAni = Ref<SkeletonAnimation>(main);
            m._SkelAni_拇指向下 = Ref<SkeletonAnimation>(thumbs);
        });
    }
    SkeletonAnimation* main = nullptr;
    SkeletonAnimation* thumbs = nullptr;
    PlayerModel* model = nullptr;
};

TEST_F(DaruModelTest, MovingFlagPlaysWalkOrIdleWithoutRestarting) {
    struct Case {
        const char* walk;
        const char* idle;
    };
    for (Case c : {Case{"行走", "待机"}, Case{"举啤酒走路", "举啤酒待机"}, Case{"炒饭行走", "炒饭待机"},
                   Case{"唱歌走路", "唱歌待机"}}) {
        // The names only take effect through the flag. Each row after the first begins with the
        // flag at false from the row before, so setting it to true has to pick up the new walk
        // name.
        model->_行走动画(c.walk);
        model->_待机动画(c.idle);
        model->_是否移动(true);
        TrackEntryPtr walk = Current(*main);
        ASSERT_TRUE(walk && walk->animation()) << c.walk;
        EXPECT_EQ(walk->animationName(), c.walk);
        EXPECT_TRUE(walk->loop());
        // Ten frames of 1/60 s add up to about 0.167 s, just over the 0.15 checked below. A
        // restart on each call would keep the track time near zero.
        for (int i = 0; i < 10; ++i) {
            Frames(1);
            model->_是否移动(true);
        }
        EXPECT_EQ(Current(*main), walk) << "the same flag every frame keeps the running entry";
        EXPECT_GT(walk->trackTime(), 0.15f);
        model->_是否移动(false);
        EXPECT_EQ(Current(*main)->animationName(), c.idle);
        EXPECT_TRUE(Current(*main)->loop());
    }
    // The idle of the last row is current here. With the switch off the flag reads back as true,
    // but the running entry stays.
    model->_需要移动动画(false);
    model->_是否移动(true);
    EXPECT_TRUE(model->_是否移动());
    EXPECT_EQ(Current(*main)->animationName(), "唱歌待机") << "without the switch the flag only stores";
}

TEST_F(DaruModelTest, OneOffAnimationsHoldUntilTheMovingFlagReplacesThem) {
    model->_是否移动(false);
    model->F_播放动画(0, "投掷手榴弹", false);
    TrackEntryPtr throwing = Current(*main);
    EXPECT_EQ(throwing->animationName(), "投掷手榴弹");
    Frames(45);  // 0.75 s, longer than the throw
    EXPECT_EQ(Current(*main), throwing) << "a finished one-off stays current";
    EXPECT_TRUE(throwing->isComplete());
    // The flag was false before the throw too. The idle returns all the same, so the setter goes
    // by the animation that is playing and not by a change of the flag.
    model->_是否移动(false);
    EXPECT_EQ(Current(*main)->animationName(), "待机");

    // Without blending every call starts over, even on the same animation.
    model->F_播放动画(0, "受击", true, false);
    Frames(6);
    TrackEntryPtr first = Current(*main);
    model->F_播放动画(0, "受击", true, false);
    TrackEntryPtr again = Current(*main);
    EXPECT_NE(again, first);
    EXPECT_EQ(again->trackTime(), 0);
    EXPECT_EQ(again->mixDuration(), 0);
    EXPECT_TRUE(again->loop());
    model->F_播放动画(0, "受击", true, true);
    EXPECT_EQ(Current(*main), again) << "with blending the running one goes on";

    model->F_播放动画(0, "倒地死亡", false);
    model->F_添加动画列表(0, "待机", true);
    // 70 frames are about 1.17 s. The queued idle waits for the one-second death to finish instead
    // of cutting it off.
    Frames(70);  // the death lasts 1 s; the queued idle follows
    EXPECT_EQ(Current(*main)->animationName(), "待机");

    model->_AniSpeed(0.5f);
    EXPECT_FLOAT_EQ(main->animationState()->timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(model->_AniSpeed(), 0.5f);
}

TEST_F(DaruModelTest, SkinsSwitchByNameAndUnknownOnesWarnEachTime) {
    // The fixture starts with 普, so it comes last in the list and each of the three calls is a
    // real switch.
    for (const char* skin : {"帅", "丑", "普"}) {
        model->F_切换皮肤(skin);
        EXPECT_EQ(main->skeleton()->skinName(), skin);
        EXPECT_EQ(model->_当前皮肤名称(), skin);
    }
    // The same skin again does nothing: a pose edit survives it.
    main->skeleton()->bones()[0].x = 3;
    model->F_切换皮肤("普");
    EXPECT_EQ(main->skeleton()->bones()[0].x, 3);

    LogCapture log;
    // Called twice because a failed name must not be stored as the current skin. If it were, the
    // second call would pass for the same skin and stay silent.
    model->F_切换皮肤("酷");
    model->F_切换皮肤("酷");
    EXPECT_EQ(log.Count(LogLevel::Warning, "皮肤 '酷' 不存在！"), 2);
    EXPECT_EQ(model->_当前皮肤名称(), "普");
    EXPECT_EQ(main->skeleton()->skinName(), "普");

    // A switch shows at once: the skeleton is posed again by the current animation.
    main->skeleton()->bones()[0].x = 3;
    model->F_切换皮肤("帅");
    EXPECT_NE(main->skeleton()->bones()[0].x, 3);
}

TEST_F(DaruModelTest, OverlayRestsOnItsLastFrameUntilEachThumbsDownRestartsIt) {
    // The model puts the overlay here when it wakes: a non-looping entry whose time already equals
    // its duration, so it shows the last frame and further frames do not replace it.
    TrackEntryPtr rest = Current(*thumbs);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->animationName(), "finish");
    EXPECT_FALSE(rest->loop());
    EXPECT_FLOAT_EQ(rest->trackTime(), rest->animationDuration());
    Frames(10);
    EXPECT_EQ(Current(*thumbs), rest);

    model->F_拇指向下动画();
    TrackEntryPtr first = Current(*thumbs);
    EXPECT_NE(first, rest);
    EXPECT_EQ(first->trackTime(), 0);
    EXPECT_EQ(first->mixDuration(), 0);
    Frames(10);
    // The first run is only ten frames in. The second call must drop it and begin at zero again,
    // not let it go on.
    model->F_拇指向下动画();
    EXPECT_NE(Current(*thumbs), first);
    EXPECT_EQ(Current(*thumbs)->trackTime(), 0);
}

TEST_F(DaruModelTest, WalkEventsArriveAndChangeNothing) {
    int events = 0;
    // The test listens beside the model's own handler and counts only the walk event by its name.
    main->animationState()->onEvent.Add([&](TrackEntry&, const SkeletonData::Event& e) {
        if (e.name == "event_走路") ++events;
    });
    LogCapture log;
    model->_是否移动(true);
    Frames(40);
    EXPECT_GE(events, 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Walk events keep firing after this. A handler the model left behind would then be called for
    // a destroyed model, and the error count is there to catch that.
    Destroy(model->object());
    Frames(40);  // the skeleton lives on without the model's handler
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Same set-up for the boss: one skeleton, created first and then wired into a BossModel before it
// wakes.
class BossModelTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        skel = &Skeleton("Boss", "Skeletons/Boss");
        model = &Model<BossModel>([&](BossModel& m) { m._SkelAni = Ref<SkeletonAnimation>(skel); });
    }
    SkeletonAnimation* skel = nullptr;
    BossModel* model = nullptr;
};

TEST_F(BossModelTest, PlaysUnlessPlayingQueuesAndCutsInHits) {
    model->F_播放动画(0, "待机", true);
    TrackEntryPtr idle = Current(*skel);
    Frames(5);
    // Asking for the animation that is already current changes nothing, not even the loop flag:
    // the entry started with true keeps looping although this call says false.
    model->F_播放动画(0, "待机", false);
    EXPECT_EQ(Current(*skel), idle);
    EXPECT_TRUE(idle->loop()) << "the loop flag is not changed";

    model->F_播放动画(0, "死亡", false, true);
    TrackEntryPtr death = Current(*skel);
    EXPECT_EQ(death->animationName(), "死亡");
    EXPECT_GT(death->mixDuration(), 0) << "the normal mix";
    model->F_播放动画(0, "死亡", false, true);
    EXPECT_EQ(Current(*skel), death);

    // Hits use track 1, so they run beside the body animation on track 0. With blending off a
    // repeated hit gets a fresh entry at time 0 instead of being ignored.
    model->F_播放动画(1, "受击", false, false);
    TrackEntryPtr hit = Current(*skel, 1);
    Frames(3);
    model->F_播放动画(1, "受击", false, false);
    EXPECT_NE(Current(*skel, 1), hit);
    EXPECT_EQ(Current(*skel, 1)->trackTime(), 0);

    model->F_播放动画(0, "释放子弹抬手", false);
    model->F_添加动画列表(0, "释放子弹", true);
    // 40 frames are about 0.67 s, enough for the lift to end and the queued loop to take over.
    Frames(40);  // the lift lasts 0.5 s
    EXPECT_EQ(Current(*skel)->animationName(), "释放子弹");
    EXPECT_TRUE(Current(*skel)->loop());
}

TEST_F(BossModelTest, MoneyEventsReachSubscribersOnly) {
    model->F_播放动画(0, "撒钱", false);
    Frames(60);  // no subscriber: nothing happens
    int volleys = 0;
    model->_Event_撒钱 += KRM::KRM_Delegate<>([&] { ++volleys; });
    // This model ignores a request for the animation that is already current. Playing the idle in
    // between makes 撒钱 a different animation again, so it really starts a second time.
    model->F_播放动画(0, "待机", true);
    model->F_播放动画(0, "撒钱", false);
    Frames(60);
    EXPECT_EQ(volleys, 1);
}

TEST_F(BossModelTest, FadesAndSpeedApply) {
    model->DOFade(0.6f, 0.5f);
    // 32 frames are about 0.53 s, just past the half-second fade. The second fade then starts from
    // the 0.6 reached here.
    Frames(32);
    EXPECT_NEAR(skel->skeleton()->alpha(), 0.6f, 1e-4f);
    model->DOFade(1, 0.5f);
    Frames(32);
    EXPECT_NEAR(skel->skeleton()->alpha(), 1, 1e-4f);
    model->_AniSpeed(2);
    EXPECT_FLOAT_EQ(skel->animationState()->timeScale(), 2);
}

TEST_F(ModelTest, AnimationEventMethodsHideOrDestroyTheirObject) {
    C_Ani事件& hide = CreateObject("Laser").AddComponent<C_Ani事件>();
    C_Ani事件& kill = CreateObject("Once").AddComponent<C_Ani事件>();
    // After the frame below, the reference kill points to a destroyed component. The Ref turns
    // empty instead, so it is the one that gets checked.
    Ref<SceneObject> killed(kill.object());
    EXPECT_TRUE(hide.CallMethod("F_Ani_隐藏"));
    EXPECT_TRUE(kill.CallMethod("F_Ani_销毁"));
    Frames(1);
    EXPECT_FALSE(hide.object().activeSelf());
    EXPECT_FALSE(killed);
}
