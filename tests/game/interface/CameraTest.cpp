// The camera manager: clamp limits and locks, the follow step and its catch-up, edge
// updates, size and the level boundary object.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KRM/Scripts/Tools/KRM_Delegate.h"
#include "_02_Scripts/Event/Event_切换地图_开始.h"
#include "_02_Scripts/Manager/Mgr_Camera.h"
#include "_02_Scripts/Map/C_显示同步边界.h"
#include "engine/core/Random.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "support/WorldFixture.h"

using namespace eng;

// Each test starts from a camera 9 units in half height and 16 in half width (9 * 16 / 9), so the
// expected limits come out as whole numbers. SetUp puts size and offset in place, runs one frame,
// and only then attaches a target. Tests move that target through Follow and read the outcome from
// Rig.
class CameraTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        cam = Mgr_Camera::Instance();
        ASSERT_NE(cam, nullptr);
        // The worked examples' camera: size 9, 16:9, 3 units above the rig (the shipped template
        // frames the Daru with its own values, checked by BoundaryTest).
        cam->_Camera->setAspect(16.0f / 9.0f);
        // Size and offset go in before the first frame, because the start code run by that frame
        // works out the bounds and places the camera from them.
        cam->Set_Curr镜头大小(9);
        cam->_镜头偏移_默认 = cam->_镜头偏移 = Vec3(0, 3, -15);
        Frames(1);  // starts: bounds on the empty edges, default offset
        // Attached after the first frame, so that frame leaves the rig where the empty edges put
        // it.
        target = &CreateObject("Target").transform();
        cam->_Tsf_跟随目标 = Ref<Transform>(target);
    }
    // The rig is the parent that follows and is clamped; the camera sits 3 above it, so the view's
    // centre is at Rig().y + 3.
    Vec3 Rig() const { return cam->_Tsf_Camera->position(); }
    void Follow(Vec2 p, int frames = 1) {
        target->setPosition({p.x, p.y, 0});
        Frames(frames);
    }

    Mgr_Camera* cam = nullptr;
    Transform* target = nullptr;
};

TEST_F(CameraTest, StartsCentredOnTheOriginWithTheTemplatesCamera) {
    EXPECT_EQ(cam->object().name(), "Mgr_Camera");
    EXPECT_FLOAT_EQ(cam->_Camera->orthographicSize, 9);
    EXPECT_EQ(cam->_Camera->transform().localPosition(), Vec3(0, 3, -15)) << "the default offset is applied";
    // With all edges at 0 the limits cross: x gets max -16 and min 16, so the axis locks. On y
    // they are -12 and 6, whose middle, -3, is the rig height expected below.
    EXPECT_TRUE(cam->_水平保持中间);
    EXPECT_TRUE(cam->_垂直保持0);
    cam->_Tsf_跟随目标 = nullptr;
    EXPECT_EQ(Rig(), Vec3(0, -3, -15));
    EXPECT_FLOAT_EQ(cam->_Camera->transform().position().x, 0);
    EXPECT_FLOAT_EQ(cam->_Camera->transform().position().y, 0) << "the view is centred on the origin";
    EXPECT_EQ(Camera::main(), cam->_Camera.get());
}

// Limits are the edges moved inward by half the view, with y also lowered by the offset of 3. In
// the first row max x is 20 - 16 = 4, max y is 15 - 9 - 3 = 3 and min y is -15 + 9 - 3 = -9. An
// axis locks once its max is no longer above its min, equality included.
TEST_F(CameraTest, LimitsAndLocksFollowTheLevelsEdges) {
    struct Case {
        // A size of -1 stands for the camera's current size, 9 here; 4.5 is used as given.
        float left, right, top, bottom, size;
        float maxX, minX, maxY, minY;
        bool lockX, lockY;
    };
    const float a = 16.0f / 9.0f;
    const Case cases[] = {
        {-20, 20, 15, -15, -1, 4, -4, 3, -9, false, false},
        {-20, 20, 5, -5, -1, 4, -4, -7, 1, false, true},          // 10 high: y locked
        {-16, 16, 15, -15, -1, 0, 0, 3, -9, true, false},         // exactly as wide as the view
        {-20, 20, 15, -15, 4.5f, 20 - 4.5f * a, -20 + 4.5f * a, 7.5f, -13.5f, false, false},  // size given
    };
    for (const Case& c : cases) {
        cam->F_刷新边界(c.left, c.right, c.top, c.bottom, c.size);
        EXPECT_NEAR(cam->_CameraMaxX, c.maxX, 1e-4f) << c.top << " " << c.right << " " << c.size;
        EXPECT_NEAR(cam->_CameraMinX, c.minX, 1e-4f) << c.top << " " << c.right << " " << c.size;
        EXPECT_NEAR(cam->_CameraMaxY, c.maxY, 1e-4f) << c.top << " " << c.right << " " << c.size;
        EXPECT_NEAR(cam->_CameraMinY, c.minY, 1e-4f) << c.top << " " << c.right << " " << c.size;
        EXPECT_EQ(cam->_水平保持中间, c.lockX) << c.top << " " << c.right;
        EXPECT_EQ(cam->_垂直保持0, c.lockY) << c.top << " " << c.right;
    }
    // Reuses the edges left by the last row, ±20, and moves both x limits by the same -2: 4
    // becomes 2 and -4 becomes -6.
    cam->F_刷新边界_附带水平偏移(2, 9);
    EXPECT_NEAR(cam->_CameraMaxX, 20 - 9 * a - 2, 1e-4f);
    EXPECT_NEAR(cam->_CameraMinX, -20 + 9 * a - 2, 1e-4f);
}

TEST_F(CameraTest, FollowClampsToTheLimitsAndHoldsLockedAxesInTheMiddle) {
    std::vector<float> goals;
    KRM::KRM_Delegate<float> listener([&](float x) { goals.push_back(x); }, "OnGoal");
    cam->_On_LateUpdate += listener;

    cam->F_刷新边界(-20, 20, 15, -15);
    Follow({10, 20});
    EXPECT_EQ(Rig(), Vec3(4, 3, -15));
    Follow({-1, -2});
    EXPECT_EQ(Rig(), Vec3(-1, -2, -15));
    // The listener receives the goal after clamping: 4 for a target at 10.
    EXPECT_EQ(goals, (std::vector<float>{4, -1}));

    cam->F_刷新边界(-20, 20, 5, -5);  // 10 high: y locked at the middle of its limits (-3)
    EXPECT_FLOAT_EQ(Rig().y, -3) << "moved at once by the lock";
    // Both targets lie far outside on y, above and below, while x stays free: 2 passes unchanged
    // and -30 clamps to -4.
    for (Vec2 p : {Vec2(2, 40), Vec2(-30, -40)}) {
        Follow(p);
        EXPECT_FLOAT_EQ(Rig().y, -3);
    }
    EXPECT_FLOAT_EQ(Rig().x, -4);
    EXPECT_EQ(goals.size(), 4u) << "still raised while x is free";

    cam->F_刷新边界(-16, 16, 15, -15);  // x locked
    Follow({10, 0});
    EXPECT_FLOAT_EQ(Rig().x, 0);
    EXPECT_EQ(goals.size(), 4u) << "not raised while x is locked";
    // The listener captures the local vector by reference and the camera outlives this body, so it
    // has to come off before the vector is destroyed.
    cam->_On_LateUpdate -= listener;
}

TEST_F(CameraTest, CatchUpEasesForItsDurationThenSnaps) {
    cam->F_刷新边界(-100, 100, 100, -100);
    Follow({0, 0});
    cam->F_设置补间跟随时间(1);
    target->setPosition({30, 0, 0});
    float x = Rig().x;
    Frames(1);
    // From 0 toward 30, the first frame covers 30 / 60 = 0.5.
    EXPECT_NEAR(Rig().x, x + (30 - x) / 60.0f, 1e-3f) << "the first fraction is about 1/60";
    int frames = 1;
    // The cap of 200 frames ends the loop even if the flag never clears; the frame count check
    // then fails instead of the test hanging.
    while (cam->_启动补间跟随 && frames < 200) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 60, 1) << "ends on the frame its timer reaches 1 s";
    EXPECT_NEAR(Rig().x, 30, 1e-3f) << "the last fraction is 1";

    cam->F_更新上边界(100, 0.1f);
    EXPECT_FALSE(cam->_启动补间跟随) << "0.1 is not above 0.1";
    cam->F_更新上边界(100, 0.2f);
    EXPECT_TRUE(cam->_启动补间跟随);
    EXPECT_FLOAT_EQ(cam->_启动补间跟随Time, 0.2f);
}

TEST_F(CameraTest, CatchUpHoldsStillWhilePausedAndSnapsOnlyWithoutDuration) {
    cam->F_刷新边界(-100, 100, 100, -100);
    Follow({0, 0});
    cam->F_设置补间跟随时间(1);
    Time::setTimeScale(0);
    Follow({-7, 2}, 3);
    EXPECT_EQ(Rig(), Vec3(0, 0, -15)) << "a zero scaled frame time gives a fraction of 0";
    EXPECT_TRUE(cam->_启动补间跟随);
    EXPECT_FLOAT_EQ(cam->_启动补间跟随Timer, 0);
    Time::setTimeScale(1);
    Frames(1);
    EXPECT_GT(Rig().x, -7);
    EXPECT_LT(Rig().x, 0) << "eases again once time runs";

    // Ends the ease still running from the 1 s request, so the next call is judged on its own
    // duration of 0.
    cam->_启动补间跟随 = false;
    cam->F_设置补间跟随时间(0);
    Follow({12, 5});
    EXPECT_EQ(Rig(), Vec3(12, 5, -15)) << "a duration of 0 snaps (the fraction has no value)";
    EXPECT_FALSE(cam->_启动补间跟随);
    EXPECT_FALSE(std::isnan(Rig().x));
}

TEST_F(CameraTest, EdgeUpdatesRecomputeOneLimit) {
    cam->F_刷新边界(-20, 20, 15, -15);
    cam->F_更新下边界(-25);
    // Gives -19. Only the edge passed in changes; the other limits keep their values.
    EXPECT_FLOAT_EQ(cam->_CameraMinY, -25 + 9 - 3);
    cam->F_更新右边界(30);
    EXPECT_NEAR(cam->_CameraMaxX, 30 - 9 * 16.0f / 9.0f, 1e-4f);
    // Max y becomes -10 and min y 4. Crossed limits like these lock the axis in the full refresh,
    // but not here.
    cam->F_更新上下边界(2, -2);
    EXPECT_FLOAT_EQ(cam->_CameraMaxY, 2 - 9 - 3);
    EXPECT_FALSE(cam->_垂直保持0) << "no lock check";
}

TEST_F(CameraTest, MapSwitchNoticeRestoresTheDefaultSize) {
    cam->F_DOOrthoSize_设置镜头大小(5, 1);
    // The getter reports the requested size at once, while the camera's own size is still easing
    // toward it.
    EXPECT_FLOAT_EQ(cam->_Curr镜头大小(), 5);
    Frames(10);
    EXPECT_LT(cam->_Camera->orthographicSize, 9);
    Event_切换地图_开始::Trigger();
    EXPECT_FLOAT_EQ(cam->_Camera->orthographicSize, 9);
    // 10 + 30 frames are about 0.67 s, less than the tween's 1 s, so a tween still alive would be
    // caught changing the size here.
    Frames(30);
    EXPECT_FLOAT_EQ(cam->_Camera->orthographicSize, 9) << "the size tween was killed";
}

TEST_F(CameraTest, ShakeEndsWhereTheOffsetIs) {
    cam->F_屏幕震动(0.3f, 0.5f);
    Frames(5);
    EXPECT_NE(cam->_Camera->transform().localPosition(), Vec3(0, 3, -15));
    // 25 frames in all, about 0.42 s, outlast the 0.3 s shake.
    Frames(20);
    EXPECT_EQ(cam->_Camera->transform().localPosition(), Vec3(0, 3, -15));
    cam->F_屏幕缩放_闪一下(0.4f, 2);
    Frames(12);
    EXPECT_LT(cam->_Camera->orthographicSize, 8);
    Frames(20);
    EXPECT_FLOAT_EQ(cam->_Camera->orthographicSize, 9);
}

// Unlike CameraTest, this leaves the camera with its template's size and offset, so expected
// limits are computed from values read off the camera.
class BoundaryTest : public testing_support::WorldTest {};

TEST_F(BoundaryTest, TestLevelHandsItsEdgesToTheCamera) {
    ASSERT_TRUE(Scenes::LoadNow("TestLevel"));
    SceneObject* o = Scenes::FindWithTag("C_显示同步边界");
    ASSERT_NE(o, nullptr);
    auto* b = o->GetComponent<C_显示同步边界>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->F_Get_玩家初始位置(), Vec2(-12, -6));
    Mgr_Camera* cam = Mgr_Camera::Instance();
    // The shipped template's size and offset.
    const float a = cam->_Camera->aspect(), s = cam->_Curr镜头大小(), oy = cam->_镜头偏移.y;
    EXPECT_FLOAT_EQ(cam->_Camera->orthographicSize, s);
    EXPECT_NEAR(cam->_CameraMaxX, 20 - s * a, 1e-4f);
    EXPECT_NEAR(cam->_CameraMinX, -20 + s * a, 1e-4f);
    EXPECT_FLOAT_EQ(cam->_CameraMaxY, 15 - s - oy);
    EXPECT_FLOAT_EQ(cam->_CameraMinY, -15 + s - oy);
    b->_Tsf_玩家初始位置 = nullptr;
    EXPECT_EQ(b->F_Get_玩家初始位置(), Vec2(0, 0));
}

TEST_F(BoundaryTest, WanderingPointBouncesTurnsAndEases) {
    SceneObject& o = CreateObject("Boundary");
    // Inactive before the component is added, so its own start and updates stay out of the way and
    // F_漫游 runs only when called here.
    o.SetActive(false);
    auto& b = o.AddComponent<C_显示同步边界>();
    Transform& point = CreateObject("Point").transform();
    b._Tsf_漫游点 = Ref<Transform>(&point);
    b._CameraMinX = -5;
    b._CameraMaxX = 5;
    b._CameraMinY = -3;
    b._CameraMaxY = 3;
    // Long timers keep random redraws of direction, speed and turn rate out of the steps below.
    b._changeDirectionTimer = b._changeSpeedTimer = b._changeTurnSpeedTimer = 10;

    // A corner: both axes bounce in one frame, and one new target direction is drawn.
    point.setPosition({4.9f, 2.9f, 7});
    b._currentDirection = C_显示同步边界::F_角度方向(45);
    b._targetDirection = b._currentDirection;
    b._currentSpeed = b._targetSpeed = 2;
    b._turnSpeed = b._targetTurnSpeed = 0;
    // 2 units/s for 0.1 s at 45 degrees is about 0.14 per axis, reaching 5.04 and 3.04. Both pass
    // their limits, so the point is put back on them, with z untouched.
    b.F_漫游(0.1f);
    EXPECT_EQ(point.position(), Vec3(5, 3, 7));
    EXPECT_LT(b._currentDirection.x, 0);
    EXPECT_LT(b._currentDirection.y, 0);
    EXPECT_NEAR(glm::length(b._currentDirection), 1, 1e-5f);
    EXPECT_FLOAT_EQ(b._changeDirectionTimer, 0.3f);

    // Turning rates of -40 and +40 turn alike, toward the target.
    for (float rate : {40.0f, -40.0f}) {
        point.setPosition({0, 0, 0});
        b._currentDirection = C_显示同步边界::F_角度方向(0);
        b._targetDirection = C_显示同步边界::F_角度方向(90);
        b._turnSpeed = b._targetTurnSpeed = rate;
        // The bounce left 0.3 s on this timer, less than the 0.5 s step, which would otherwise
        // draw a new target direction. The expected turn is 40 * 0.5 = 20 degrees.
        b._changeDirectionTimer = 10;
        b.F_漫游(0.5f);
        EXPECT_NEAR(std::atan2(b._currentDirection.y, b._currentDirection.x) * 180 / 3.14159265f, 20, 1e-3f) << rate;
    }

    // A frame longer than the easing time constant reaches the target speed at once.
    b._currentSpeed = 1;
    b._targetSpeed = 4;
    b.F_漫游(2.0f);
    EXPECT_FLOAT_EQ(b._currentSpeed, 4);
}

TEST_F(BoundaryTest, WanderingStartDrawsXThenY) {
    SceneObject& o = CreateObject("Boundary");
    o.SetActive(false);
    auto& b = o.AddComponent<C_显示同步边界>();
    const Vec3 marks[] = {{-20, 0, 0}, {20, 0, 0}, {0, 15, 0}, {0, -15, 0}};
    // Same order as the marks: left, right, top, bottom.
    Ref<Transform>* fields[] = {&b._Tsf_左, &b._Tsf_右, &b._Tsf_上, &b._Tsf_下};
    for (int i = 0; i < 4; ++i) {
        Transform& t = CreateObject("Mark").transform();
        t.setPosition(marks[i]);
        *fields[i] = Ref<Transform>(&t);
    }
    Transform& point = CreateObject("Point").transform();
    point.setPosition({0, 0, 4});
    b._Tsf_漫游点 = Ref<Transform>(&point);
    b._开启摄像机漫游 = true;
    // Seeded just before activation, which draws the start point; any other draw in between would
    // shift the sequence replayed below.
    Random::Seed(77);
    o.SetActive(true);
    ASSERT_LT(b._CameraMinX, b._CameraMaxX);
    ASSERT_LT(b._CameraMinY, b._CameraMaxY);
    Random::Seed(77);
    // Two separate statements fix the order of the draws; as arguments of one call, C++ would
    // leave their order open.
    const float x = Random::Range(b._CameraMinX, b._CameraMaxX);
    const float y = Random::Range(b._CameraMinY, b._CameraMaxY);
    EXPECT_EQ(point.position(), Vec3(x, y, 4));
    // The rig jumps to the start point on x and y but keeps its own z.
    EXPECT_EQ(Mgr_Camera::Instance()->_Tsf_Camera->position(), Vec3(x, y, -15));
}
