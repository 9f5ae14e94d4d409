// The skeleton component in the frame loop.
#include <gmock/gmock.h>

#include "SkeletonFixture.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonSystem.h"
#include "support/WorldFixture.h"

using namespace eng;

// Runs a SkeletonAnimation inside the world's frame loop and checks how it starts, advances,
// reacts to its own callbacks and places its pieces. Make sets the animation and skin names before
// the data, and by the time it returns the state and skeleton already exist. Frames then moves
// time, and the tests read the current track entry to see how far it got. The last test skips
// Make: it fills the component from JSON through Bind and calls Initialize itself.
class SkeletonAnimationTest : public testing_support::WorldTest {
protected:
    SkeletonAnimation& Make(const char* animation = "walk") {
        SceneObject& o = CreateObject("Model");
        auto& c = o.AddComponent<SkeletonAnimation>();
        c.setInitialAnimation(animation);
        c.setInitialSkin("happy");
        c.setSkeletonData(skeleton_test::TestData());
        return c;
    }
};

TEST_F(SkeletonAnimationTest, AdvancesInTheFrameWithScaledOrRealTime) {
    SkeletonAnimation& c = Make();
    ASSERT_TRUE(c.animationState());
    ASSERT_TRUE(c.skeleton());
    EXPECT_EQ(c.skeleton()->skinName(), "happy");
    auto walk = c.animationState()->GetCurrent(0);
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->animationName(), "walk");
    EXPECT_TRUE(walk->loop());

    Frames(6, 0.1f);
    EXPECT_NEAR(walk->trackTime(), 0.6f, 1e-4);
    // The arm rests at 10 degrees and walk turns it by 90 over one second, so 0.6 s gives 10 + 54
    // = 64.
    EXPECT_NEAR(c.skeleton()->bones()[1].rotation, 10 + 0.6f * 90, 1e-3) << "posed every frame";

    // A global scale of 0 adds nothing, so the entry stays at 0.6. Real time ignores that scale
    // but still multiplies by the component's own: 0.1 * 2 brings it to 0.8.
    Time::setTimeScale(0);
    Frames(3, 0.1f);
    EXPECT_NEAR(walk->trackTime(), 0.6f, 1e-4);
    c.setRealTime(true);
    c.setTimeScale(2);
    Frames(1, 0.1f);
    EXPECT_NEAR(walk->trackTime(), 0.8f, 1e-4);
    Time::setTimeScale(1);
}

TEST_F(SkeletonAnimationTest, OnlyLiveComponentsAdvanceAndDestroyedOnesLeaveTheList) {
    SkeletonAnimation& c = Make();
    size_t before = SkeletonSystem::Get().liveCount();
    // This handle is still read after the state it came from has been replaced.
    auto walk = c.animationState()->GetCurrent(0);
    c.object().SetActive(false);
    EXPECT_EQ(SkeletonSystem::Get().liveCount(), before - 1);
    Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(walk->trackTime(), 0);
    c.object().SetActive(true);
    Frames(1, 0.1f);
    EXPECT_NEAR(walk->trackTime(), 0.1f, 1e-5);

    // Callbacks may replace the data or destroy the object in the middle of the frame.
    walk->onEvent.Add([&](TrackEntry&, const SkeletonData::Event&) { c.setSkeletonData(skeleton_test::TestData()); });
    // The entry goes from 0.1 to 0.4 and passes the step event at 0.25, which swaps the data while
    // the component is updating.
    Frames(3, 0.1f);
    auto fresh = c.animationState()->GetCurrent(0);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, walk);
    EXPECT_TRUE(walk->onEvent.empty()) << "the old state let go of its entries' callbacks";
    fresh->onEvent.Add([&](TrackEntry&, const SkeletonData::Event&) { Destroy(c.object()); });
    // The fresh entry started from 0 without the old callback; four more frames carry it past 0.25
    // and so to the Destroy.
    Frames(4, 0.1f);
    EXPECT_EQ(SkeletonSystem::Get().liveCount(), before - 1);
}

TEST_F(SkeletonAnimationTest, FieldsReadFromJsonAndPiecesFollowTheObject) {
    SceneObject& o = CreateObject("Effect");
    auto& c = o.AddComponent<SkeletonAnimation>();
    Json j = Json::parse(R"({"data": {"asset": "Skeletons/Explosion"}, "animation": "default", "loop": false,
                            "timeScale": 1.5, "realTime": true, "color": "#ffffff80",
                            "sortingLayerName": "Effect", "sortingOrder": 3})");
    FieldContext ctx;
    std::vector<std::string> errors;
    ctx.errors = &errors;
    Fields f = Fields::Reader(j, ctx);
    c.Bind(f);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    ASSERT_TRUE(c.skeletonData());
    EXPECT_FALSE(c.initialLoop());
    EXPECT_FLOAT_EQ(c.timeScale(), 1.5f);
    EXPECT_TRUE(c.realTime());
    EXPECT_EQ(c.sortingOrder(), 3);
    EXPECT_EQ(c.sortingLayerName(), "Effect");

    c.Initialize();
    ASSERT_TRUE(c.skeleton());
    // The last byte of the colour, hex 80, is 128, so the skeleton's alpha is about 0.502.
    EXPECT_NEAR(c.skeleton()->alpha(), 128 / 255.f, 1e-6);
    o.transform().setPosition({10, -2, 0});
    std::vector<SkeletonPicture> pieces;
    c.CollectPieces(pieces);
    ASSERT_FALSE(pieces.empty());
    // Multiplying (0, 0, 1) by the matrix gives the piece's own origin in world space.
    glm::vec3 centre = pieces.back().transform * glm::vec3(0, 0, 1);
    EXPECT_NEAR(centre.x, 10, 1e-4);
    EXPECT_GT(centre.y, -2);
}
