// The loading mask: start and end values of every transition, one request at a time, real
// time, the unknown shape.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "_02_Scripts/Event/Event_请求LoadingMask.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/UI/UI_LoadingMask.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/WorldFixture.h"

using namespace eng;

namespace {
// Builds a request from the values that vary between cases. Hiding at the end is set to the
// opposite of covering: a cover has to stay up until a later reveal, and a reveal has nothing left
// to show once it is done.
std::shared_ptr<Event_请求LoadingMask> Request(Enum_过度类型 shape, bool cover, bool outward, IVec2 dir, float time,
                                              std::function<void()> action = {}) {
    auto e = std::make_shared<Event_请求LoadingMask>();
    e->_Enum_过度类型 = shape;
    e->_是遮盖屏幕 = cover;
    e->_结束后隐藏 = !cover;
    e->_圆形遮罩_是往外扩 = outward;
    e->_dir_矩形运动方向 = dir;
    e->_time = time;
    e->_action = std::move(action);
    return e;
}
}  // namespace

class LoadingMaskTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Mgr_UI* ui = Mgr_UI::Instance();
        ASSERT_NE(ui, nullptr);
        // The registry owns the panel; the fixture only borrows a pointer to it.
        mask = &ui->F_GetUIPanel<UI_LoadingMask>();
        Frames(1);  // the panel starts: it listens and takes its material
        // A fatal check, because the two readers below go through the material without testing it.
        ASSERT_TRUE(mask->F_圆形遮罩材质());
    }
    float Thickness() const { return mask->F_圆形遮罩材质()->GetFloat("_OutLineThickness"); }
    float Radius() const { return mask->F_圆形遮罩材质()->GetFloat("_Radius"); }
    RectTransform& Rect() const { return *mask->_Rect_矩形锚点; }

    UI_LoadingMask* mask = nullptr;
};

TEST_F(LoadingMaskTest, StartsClearWithItsOwnMaterial) {
    EXPECT_FLOAT_EQ(Thickness(), 1);
    EXPECT_FLOAT_EQ(Radius(), 1);
    EXPECT_FALSE(mask->_可见性());
    EXPECT_EQ(mask->_Img_SDF_圆形遮罩->material, mask->F_圆形遮罩材质());
    EXPECT_EQ(mask->_Img_SDF_圆形遮罩->material->shader(), "CircleMask");
}

// Runs every case on the same panel, one after the other. Each request therefore begins from
// whatever the previous one left behind, and the start check proves that it sets its own start
// values instead of continuing from there.
TEST_F(LoadingMaskTest, EveryTransitionRunsFromItsStartToItsEndValues) {
    using V = Vec2;
    // One table row. A circle reads only the x of each pair: the first row holds thickness at 1
    // while the radius goes from 1 to 0. A rectangle uses both coordinates.
    struct Case {
        Enum_过度类型 shape;
        bool cover, outward;
        IVec2 dir;
        // circle: (thickness, -) and (radius, -); rectangle: anchor min and max
        V startA, startB, endA, endB;
    };
    const auto C = Enum_过度类型::圆形遮罩;
    const auto R = Enum_过度类型::矩形遮罩;
    // For rectangles the direction tells which edge moves. A cover to (1,0) starts as a strip of
    // no width on the left, anchors (0,0) to (0,1), and its max x grows to 1. A reveal to (1,0)
    // moves min x from 0 to 1 instead, so the rectangle leaves on the right. The direction (2,0)
    // is none of the four unit steps and behaves like (0,0).
    const Case cases[] = {
        {C, true, false, {0, 0}, {1, 0}, {1, 0}, {1, 0}, {0, 0}},  // clear circle closes
        {C, true, true, {0, 0}, {0, 0}, {0, 0}, {1, 0}, {0, 0}},   // covering disc grows
        {C, false, true, {0, 0}, {1, 0}, {0, 0}, {1, 0}, {1, 0}},  // clear circle opens
        {C, false, false, {0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}}, // covering disc shrinks
        {R, true, false, {1, 0}, {0, 0}, {0, 1}, {0, 0}, {1, 1}},
        {R, true, false, {0, 1}, {0, 0}, {1, 0}, {0, 0}, {1, 1}},
        {R, true, false, {-1, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}},
        {R, true, false, {0, -1}, {0, 1}, {1, 1}, {0, 0}, {1, 1}},
        {R, true, false, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 1}},  // grows from the lower-left corner
        {R, true, false, {2, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 1}},
        {R, false, false, {1, 0}, {0, 0}, {1, 1}, {1, 0}, {1, 1}},
        {R, false, false, {0, 1}, {0, 0}, {1, 1}, {0, 1}, {1, 1}},
        {R, false, false, {-1, 0}, {0, 0}, {1, 1}, {0, 0}, {0, 1}},
        {R, false, false, {0, -1}, {0, 0}, {1, 1}, {0, 0}, {1, 0}},
        {R, false, false, {0, 0}, {0, 0}, {1, 1}, {0, 0}, {1, 1}},  // keeps the full cover
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.shape == C ? "circle" : "rect") + (c.cover ? " cover" : " reveal") +
                                 (c.outward ? " outward" : "") + " dir (" + std::to_string(c.dir.x) + "," +
                                 std::to_string(c.dir.y) + ")";
        int called = 0;
        Event_请求LoadingMask::Trigger(Request(c.shape, c.cover, c.outward, c.dir, 0.5f, [&] { ++called; }));
        EXPECT_TRUE(mask->_可见性()) << what;
        // Only the requested shape may be active, so the object used by an earlier case must have
        // been switched off.
        EXPECT_EQ(mask->_Img_SDF_圆形遮罩->object().activeSelf(), c.shape == C) << what;
        EXPECT_EQ(Rect().object().activeSelf(), c.shape == R) << what;
        // Compares the live values with one pair of the table; the case index and the moment go
        // into the message, since all cases share these lines.
        auto expectAt = [&](V a, V b, const char* when) {
            if (c.shape == C) {
                EXPECT_NEAR(Thickness(), a.x, 1e-5f) << what << " " << when;
                EXPECT_NEAR(Radius(), b.x, 1e-5f) << what << " " << when;
            } else {
                EXPECT_NEAR(Rect().anchorMin().x, a.x, 1e-5f) << what << " " << when;
                EXPECT_NEAR(Rect().anchorMin().y, a.y, 1e-5f) << what << " " << when;
                EXPECT_NEAR(Rect().anchorMax().x, b.x, 1e-5f) << what << " " << when;
                EXPECT_NEAR(Rect().anchorMax().y, b.y, 1e-5f) << what << " " << when;
            }
        };
        // No frame has run since the trigger, so the start values must be set inside the call
        // itself. Otherwise one frame could show the old state.
        expectAt(c.startA, c.startB, "at the start");
        Frames(15);  // a quarter second: under way, not done
        EXPECT_EQ(called, 0) << what;
        // 15 and 20 frames make about 0.58 s, just past the 0.5 s of the request.
        Frames(20);
        expectAt(c.endA, c.endB, "at the end");
        EXPECT_EQ(called, 1) << what;
        EXPECT_EQ(mask->_可见性(), c.cover) << what << ": a cover stays, a reveal hides";
        EXPECT_EQ(mask->_CG().blocksRaycasts, c.cover) << what;
    }
}

// A new request replaces the running one, and whoever sent the first never hears of its end. Code
// that waits for a callback has to expect this.
TEST_F(LoadingMaskTest, ASecondRequestKillsTheFirstWithoutItsCallback) {
    int first = 0, second = 0;
    Event_请求LoadingMask::Trigger_圆形遮罩(0.75f, true, false, [&] { ++first; });
    // A third of a second into 0.75 s, so the circle is caught between its two end values.
    Frames(20);
    const float radiusMidway = Radius();
    EXPECT_GT(radiusMidway, 0);
    EXPECT_LT(radiusMidway, 1);
    Event_请求LoadingMask::Trigger_圆形遮罩(0.5f, false, true, [&] { ++second; });
    EXPECT_FLOAT_EQ(Radius(), 0) << "the reveal starts from its own start, covered";
    EXPECT_FLOAT_EQ(Thickness(), 1);
    // 1.5 s is longer than what was left of the first request plus the whole second one, so a
    // first transition still alive would have called back by now.
    Frames(90);
    EXPECT_EQ(first, 0) << "the first request's callback is lost";
    EXPECT_EQ(second, 1);
    EXPECT_FLOAT_EQ(Radius(), 1);
    EXPECT_FALSE(mask->_可见性());
}

// With the time scale at 0 a transition on game time would never advance, and its callback would
// never come.
TEST_F(LoadingMaskTest, TransitionRunsInRealTimeWhileTheGameIsPaused) {
    Time::setTimeScale(0);
    int done = 0;
    Event_请求LoadingMask::Trigger_矩形遮罩(0.75f, true, Enum_矩形运动方向::右, [&] { ++done; });
    Frames(40);  // 0.67 s
    EXPECT_EQ(done, 0);
    // About 0.67 s of 0.75 s have passed; an even pace would put the edge near 0.89, so 0.8 leaves
    // some margin.
    EXPECT_GT(Rect().anchorMax().x, 0.8f);
    Frames(6);  // 0.77 s
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Rect().anchorMax(), Vec2(1, 1));
    EXPECT_TRUE(mask->_可见性()) << "a cover never hides by itself";
    EXPECT_TRUE(mask->_CG().blocksRaycasts);
}

// The value 2 is neither the circle nor the rectangle. Such a request logs an error and leaves the
// panel hidden with both shapes off, before any frame has run.
TEST_F(LoadingMaskTest, UnknownShapeHidesAtOnceWithoutACallback) {
    LogCapture log;
    int called = 0;
    Event_请求LoadingMask::Trigger(Request(static_cast<Enum_过度类型>(2), true, false, {1, 0}, 0.5f, [&] { ++called; }));
    EXPECT_EQ(log.Count(LogLevel::Error, "未知的过度类型2"), 1);
    EXPECT_FALSE(mask->_可见性());
    EXPECT_FALSE(mask->_Img_SDF_圆形遮罩->object().activeSelf());
    EXPECT_FALSE(Rect().object().activeSelf());
    // Twice the requested duration, so that a late callback would show up too.
    Frames(60);
    EXPECT_EQ(called, 0);
}
