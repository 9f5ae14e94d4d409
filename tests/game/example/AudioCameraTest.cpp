// The example's sound and camera managers: their own resource objects and sound table, the
// camera's limit table, locks, edge updates with their catch-up, offsets and the zoom pulse.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ExampleFixture.h"
#include "KRM/KRM_Example/_02_Scripts/Event/Event_切换地图_开始.h"
#include "KRM/KRM_Example/_02_Scripts/Manager/Mgr_Audio.h"
#include "KRM/KRM_Example/_02_Scripts/Manager/Mgr_Camera.h"
#include "KRM/Scripts/Tools/KRM_Delegate.h"
#include "_02_Scripts/Event/Event_切换地图_开始.h"
#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "_02_Scripts/Manager/Mgr_Camera.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

using namespace eng;
namespace Ex = KRM::Example;

namespace {
// The cast lets a test pass any number as a sound id, such as 999, which the table doesn't hold.
Ex::Enum_音效 Id(int v) { return static_cast<Ex::Enum_音效>(v); }
}  // namespace

// ---- sound manager ------------------------------------------------------------------------------

class ExampleAudioTest : public ExampleAssetsTest {};

TEST_F(ExampleAudioTest, PlaysFromItsOwnSoundTableAndKeepsApartFromTheGamesManager) {
    Ex::Mgr_Audio* a = Ex::Mgr_Audio::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->object().name(), "Mgr_Audio");
    // Music and interface sounds go on while the listener is paused, and effects stop with it.
    EXPECT_TRUE(a->_AudioS_BGM->ignoreListenerPause());
    EXPECT_TRUE(a->_AudioS_UISFX->ignoreListenerPause());
    EXPECT_FALSE(a->_AudioS_SFX->ignoreListenerPause());
    EXPECT_EQ(Ex::Mgr_Audio::Instance(), a);

    a->F_Play_BGM(Id(101));
    a->F_Play_UISFX(Id(201));
    a->F_Play_SFX(Id(301));
    a->F_Play_SFX(Id(301));
    EXPECT_EQ(AudioRecorder::Count("示例_BGM", "BGM"), 1);
    EXPECT_EQ(AudioRecorder::Count("示例_按键", "UISFX"), 1);
    EXPECT_EQ(AudioRecorder::Count("示例_震动", "SFX"), 2) << "one-shots overlap";

    a->F_Play_SFX(Id(999));
    a->F_Play_UISFX(Id(0));
    a->F_Play_BGM(Id(1001));  // a game sound id: not in the example's table
    EXPECT_EQ(log.Count(LogLevel::Error, "没有音效>>999"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "没有音效>>0"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "没有BGM>>1001"), 1);
    // One music, one interface and two effect plays make 4, so the three failed lookups left no
    // record.
    EXPECT_EQ(AudioRecorder::total(), 4);

    // The game's manager comes from the game's own "Mgr_Audio": another object, another type.
    ::Mgr_Audio* game = ::Mgr_Audio::Instance();
    ASSERT_NE(game, nullptr);
    EXPECT_NE(&game->object(), &a->object());
    EXPECT_EQ(game->object().GetComponent<Ex::Mgr_Audio>(), nullptr);
    EXPECT_EQ(a->object().GetComponent<::Mgr_Audio>(), nullptr);
}

TEST_F(ExampleAudioTest, WithoutASoundTableAssetEveryPlayLogsAndPlaysNothing) {
    // The world is started again on another asset folder before the manager is asked for. A
    // pointer taken before the reset would belong to the old world.
    World::Get().Reset();
    World::Get().Init(testing_support::SourceDir() + "/tests/game/example/fixture");
    Ex::Mgr_Audio* a = Ex::Mgr_Audio::Instance();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->_AudioS_BGM);
    a->F_Play_BGM(Id(101));
    a->F_Play_SFX(Id(301));
    a->F_Play_UISFX(Id(201));
    EXPECT_EQ(log.Count(LogLevel::Error, "没有BGM>>101"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "没有音效>>301"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "没有音效>>201"), 1);
    // Three plays give three errors in total, so loading the manager without its table added none.
    EXPECT_EQ(log.Count(LogLevel::Error), 3) << "the missing table itself is not an error";
    EXPECT_EQ(AudioRecorder::total(), 0);
}

// ---- camera manager -----------------------------------------------------------------------------

class ExampleCameraTest : public ExampleAssetsTest {
protected:
    void SetUp() override {
        ExampleAssetsTest::SetUp();
        cam = Ex::Mgr_Camera::Instance();
        ASSERT_NE(cam, nullptr);
        // The aspect is set before the first frame because the horizontal limits depend on it and
        // are worked out when the manager starts.
        cam->_Camera->setAspect(a);
        Frames(1);  // starts: the default borders, the offset reset
        target = &CreateObject("Target").transform();
        cam->_Tsf_跟随目标 = Ref<Transform>(target);
    }
    // The rig is the transform that follows the target. The camera sits below it and carries the
    // offset as its local position, so a view centre is the rig plus the offset.
    Vec3 Rig() const { return cam->_Tsf_Camera->position(); }
    // The rig moves during the frame and not when the target is set, so at least one frame has to
    // run before Rig() is read.
    void Follow(Vec2 p, int frames = 1) {
        target->setPosition({p.x, p.y, 0});
        Frames(frames);
    }

    const float a = 16.0f / 9.0f;
    Ex::Mgr_Camera* cam = nullptr;
    Transform* target = nullptr;
};

TEST_F(ExampleCameraTest, StartsOnTheDefaultBordersFromItsOwnResourceObject) {
    EXPECT_EQ(cam->object().name(), "Mgr_Camera");
    EXPECT_EQ(cam->object().GetComponent<::Mgr_Camera>(), nullptr);
    EXPECT_FLOAT_EQ(cam->_Camera->orthographicSize, 9);
    EXPECT_EQ(cam->_Camera->transform().localPosition(), Vec3(0, 3, 0)) << "the offset, local z 0";
    const auto l = cam->F_当前限制();
    // Half the view is 9 high and 9 * 16 / 9 = 16 wide, so the rig may go from -50 + 16 = -34 to
    // 34.
    EXPECT_NEAR(l.minX, -50 + 9 * a, 1e-4f);  // about -34.0
    EXPECT_NEAR(l.maxX, 50 - 9 * a, 1e-4f);
    // The camera sits 3 above the rig, so both vertical limits move down by 3: 50 - 9 - 3 = 38 and
    // -50 + 9 - 3 = -44.
    EXPECT_FLOAT_EQ(l.maxY, 38);
    EXPECT_FLOAT_EQ(l.minY, -44);
    EXPECT_FALSE(cam->_水平保持中间);
    EXPECT_FALSE(cam->_垂直保持0);
}

TEST_F(ExampleCameraTest, LimitsLocksAndTheFollowTable) {
    std::vector<float> goals;
    KRM::KRM_Delegate<float> listener([&](float x) { goals.push_back(x); }, "OnGoal");
    EXPECT_EQ(cam->_On_LateUpdate.size(), 1u) << "the follow event starts with one handler that does nothing";
    cam->_On_LateUpdate += listener;
    // A height of -1 uses the current size of 9, while 0 leaves no margin: the limits become 50
    // and 50 - 3 = 47. An axis is held at the middle when its borders are closer than the view: 20
    // is less than 32 for x, and 10 is less than 18 for y. Only a held x keeps the follow event
    // from being raised.
    const struct Case {
        float left, right, top, bottom, h;
        Vec2 target;
        Vec3 rig;
        bool lockX, lockY, raised;
    } cases[] = {
        {-50, 50, 50, -50, -1, {1000, 1000}, {50 - 9 * a, 38, -15}, false, false, true},
        {-50, 50, 50, -50, -1, {-1000, -1000}, {-50 + 9 * a, -44, -15}, false, false, true},
        {-50, 50, 50, -50, -1, {50 - 9 * a, 38}, {50 - 9 * a, 38, -15}, false, false, true},  // on the limit
        {-50, 50, 50, -50, -1, {3, -4}, {3, -4, -15}, false, false, true},
        {-10, 10, 50, -50, -1, {8, 0}, {0, 0, -15}, true, false, false},      // narrower than the view
        {-4, 16, 50, -50, -1, {8, 0}, {6, 0, -15}, true, false, false},       // its middle
        {-50, 50, 7, -3, -1, {0, 40}, {0, 2 - 3, -15}, false, true, true},    // 10 apart: y held
        {-50, 50, 50, -50, 0, {1000, 1000}, {50, 47, -15}, false, false, true},  // height 0: the borders
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " " << c.right << " " << c.top << " " << c.bottom << " h "
                                        << c.h << " target " << c.target.x << "," << c.target.y);
        cam->F_刷新边界(c.left, c.right, c.top, c.bottom, c.h);
        EXPECT_EQ(cam->_水平保持中间, c.lockX);
        EXPECT_EQ(cam->_垂直保持0, c.lockY);
        // Clearing after the borders are refreshed leaves just the events of the one followed
        // frame to count.
        goals.clear();
        Follow(c.target);
        EXPECT_NEAR(Rig().x, c.rig.x, 1e-4f);
        EXPECT_NEAR(Rig().y, c.rig.y, 1e-4f);
        EXPECT_FLOAT_EQ(Rig().z, -15);
        EXPECT_EQ(goals.size(), c.raised ? 1u : 0u);
    }
    // The limits are worked out again from the current size, although the last row used height 0.
    // Both move left by the offset: 34 - 2 = 32 and -34 - 2 = -36.
    cam->F_刷新边界_附带水平偏移(2);
    EXPECT_NEAR(cam->F_当前限制().maxX, 50 - 9 * a - 2, 1e-4f);
    EXPECT_NEAR(cam->F_当前限制().minX, -50 + 9 * a - 2, 1e-4f);
    cam->_On_LateUpdate -= listener;
    EXPECT_EQ(cam->_On_LateUpdate.size(), 1u);
}

TEST_F(ExampleCameraTest, TheLockCheckMovesTheRigAtOnce) {
    cam->F_刷新边界(-50, 50, 50, -50);
    Follow({20, 20});
    // No frame runs after this call, so the new position comes from the call itself. The middle of
    // 7 and -3 is 2, and less the offset of 3 that gives -1.
    cam->F_刷新边界(-50, 50, 7, -3);
    EXPECT_EQ(Rig(), Vec3(20, -1, -15)) << "y at the middle of the borders less the offset, x kept";
}

TEST_F(ExampleCameraTest, EdgeUpdatesStartACatchUpOnlyAboveATenthOfASecond) {
    const struct {
        float time;
        bool starts;
    } rows[] = {{-1, false}, {0.1f, false}, {0.5f, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.time);
        cam->F_刷新边界(-50, 50, 50, -50);  // also ends any catch-up
        cam->F_更新上边界(20, r.time);
        EXPECT_FLOAT_EQ(cam->F_当前限制().maxY, 20 - 9 - 3);
        EXPECT_EQ(cam->F_补间跟随中(), r.starts);
    }
    // A running catch-up is not restarted by either form.
    cam->F_更新下边界(-20, 2);
    cam->F_设置补间跟随时间(5, 10);
    // The target at 30 is beyond the upper limit of 20 - 9 - 3 = 8, so the rig eases toward 8 and
    // not toward the target.
    Follow({0, 30});
    const float y = Rig().y;
    EXPECT_GT(y, 0);
    EXPECT_LT(y, 8) << "eased, not snapped";
    Frames(30);
    EXPECT_FALSE(cam->F_补间跟随中()) << "ended after its 0.5 s";
    EXPECT_FLOAT_EQ(Rig().y, 8);
    EXPECT_FLOAT_EQ(cam->F_当前限制().minY, -20 + 9 - 3);

    EXPECT_EQ(log.Count(LogLevel::Error, "F_更新左边界"), 0);
    // Both side updates log an error and still change the borders: the left limit becomes -30 + 16
    // = -14.
    cam->F_更新左边界(-30);
    cam->F_更新右边界(30);
    EXPECT_EQ(log.Count(LogLevel::Error, "F_更新左边界"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "F_更新右边界"), 1);
    EXPECT_NEAR(cam->F_当前限制().minX, -30 + 9 * a, 1e-4f);
}

TEST_F(ExampleCameraTest, ACatchUpOfNoTimeInAFrameOfNoTimeSnapsWithoutNaN) {
    // With no duration and no time passing, progress would be 0 / 0. The catch-up has to end at
    // once instead of passing NaN on to the position.
    cam->F_设置补间跟随时间(0);
    Time::setTimeScale(0);
    Follow({7, -2});
    EXPECT_EQ(Rig(), Vec3(7, -2, -15));
    EXPECT_FALSE(std::isnan(Rig().x));
    EXPECT_FALSE(cam->F_补间跟随中());

    cam->F_设置补间跟随时间(1);
    Follow({-5, 4}, 3);
    EXPECT_EQ(Rig(), Vec3(7, -2, -15)) << "a catch-up with time left stays put while no time passes";
    Time::setTimeScale(1);
    // Time runs again, and one frame brings the rig part of the way from 7 to -5.
    Follow({-5, 4});
    EXPECT_GT(Rig().x, -5);
    EXPECT_LT(Rig().x, 7);
}

TEST_F(ExampleCameraTest, OffsetsAndTheirReset) {
    cam->F_设置镜头偏移({2, 5});
    EXPECT_EQ(cam->_Camera->transform().localPosition(), Vec3(2, 5, 0));
    cam->F_重置镜头偏移();
    EXPECT_EQ(cam->_Camera->transform().localPosition(), Vec3(0, 5, 0)) << "only x goes back";
    EXPECT_EQ(cam->F_镜头偏移(), Vec2(0, 5));
    cam->F_刷新边界(-50, 50, 50, -50);
    // The limit uses the y offset of 5 that the reset kept: 50 - 9 - 5 = 36.
    EXPECT_FLOAT_EQ(cam->F_当前限制().maxY, 50 - 9 - 5);

    cam->F_设置镜头偏移({1, 2});
    // Only the camera is moved here and the stored offset stays (1, 2). The tween therefore has a
    // distance to cover and must end on the stored value.
    cam->_Camera->transform().setLocalPosition({0, 0, 0});
    cam->F_DO_设置镜头偏移(0.5f);
    Frames(40);
    EXPECT_EQ(cam->_Camera->transform().localPosition(), Vec3(1, 2, 0));
}

TEST_F(ExampleCameraTest, SizeTweensThePulseAndTheMapSwitchNotice) {
    cam->_由外部控制中 = true;
    cam->F_屏幕缩放_闪一下();
    Frames(10);
    EXPECT_FLOAT_EQ(cam->_Camera->orthographicSize, 9) << "no pulse under outside control";

    cam->_由外部控制中 = false;
    // The pulse takes 0.5 s and dips by 1. After 15 frames it is at its lowest, 9 - 1 = 8, and 20
    // frames later it is back at 9.
    cam->F_屏幕缩放_闪一下(0.5f, 1);
    Frames(15);
    EXPECT_NEAR(cam->_Camera->orthographicSize, 8, 0.05f);
    Frames(20);
    EXPECT_FLOAT_EQ(cam->_Camera->orthographicSize, 9);

    cam->F_DOOrthoSize_设置镜头大小(6, 1);
    // The stored size jumps to the goal while the camera itself still eases, so the two differ
    // during the tween.
    EXPECT_FLOAT_EQ(cam->_Curr镜头大小(), 6) << "stored at once";
    Frames(10);
    ::Event_切换地图_开始::Trigger();  // the game's notice: not the example's
    Frames(1);
    EXPECT_LT(cam->_Camera->orthographicSize, 9);
    EXPECT_FLOAT_EQ(cam->_Curr镜头大小(), 6);
    Ex::Event_切换地图_开始::Trigger();
    EXPECT_FLOAT_EQ(cam->_Curr镜头大小(), 9) << "the example launcher's default size";
    EXPECT_FLOAT_EQ(cam->_Camera->orthographicSize, 9);
    // These frames outlast the 1 s tween. If it were still alive, it would pull the size from 9
    // back toward 6.
    Frames(60);
    EXPECT_FLOAT_EQ(cam->_Camera->orthographicSize, 9) << "the size tween was killed";
}
