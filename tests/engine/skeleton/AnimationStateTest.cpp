// Animation state: tracks, queues, events, completion, mixing, callbacks, unknown names.
#include <gmock/gmock.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "SkeletonFixture.h"
#include "engine/core/Log.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

using namespace eng;
using skeleton_test::TestData;
using ::testing::ElementsAre;

namespace {

// The arm is a bone index and the face a slot index, so sharing the value 1 is no clash.
constexpr int kRoot = 0, kArm = 1, kFace = 1;

// Bundles a skeleton with the state that animates it. The data is declared first because members
// are initialised in that order and the other two are built from it. Record stores the address of
// the rig in its callbacks, so a recording rig must stay where it is.
struct Rig {
    std::shared_ptr<SkeletonData> data = TestData();
    Skeleton skeleton{data};
    AnimationState state{data};
    std::vector<std::string> log;

    // Records every callback of the state as "kind:animation" ("event:name/int" for events).
    void Record() {
        state.onStart.Add([this](TrackEntry& e) { log.push_back("start:" + e.animationName()); });
        state.onComplete.Add([this](TrackEntry& e) { log.push_back("complete:" + e.animationName()); });
        state.onEnd.Add([this](TrackEntry& e) { log.push_back("end:" + e.animationName()); });
        state.onEvent.Add([this](TrackEntry&, const SkeletonData::Event& ev) {
            log.push_back("event:" + ev.name + "/" + std::to_string(ev.intValue));
        });
    }
    // Update moves time and Apply writes the pose, so Apply has to come second for the bones to
    // show the new time. Tests that only look at times or events call Update alone.
    void Step(float dt) {
        state.Update(dt);
        state.Apply(skeleton);
    }
    const Skeleton::BonePose& bone(int i) const { return skeleton.bones()[i]; }
};

}  // namespace

TEST(AnimationState, TracksPlayIndependentlyAndHigherTracksOverrideWhatTheyKey) {
    Rig r;
    auto walk = r.state.SetAnimation(0, "walk", true);
    ASSERT_TRUE(walk && walk->animation());
    EXPECT_EQ(r.state.GetCurrent(0), walk);
    EXPECT_EQ(r.state.GetCurrent(1), nullptr);
    r.Step(0.5f);
    EXPECT_NEAR(r.bone(kArm).rotation, 10 + 45, 1e-4);  // keys add to the setup pose

    auto jump = r.state.SetAnimation(1, "jump", false);
    r.Step(0.25f);
    EXPECT_FLOAT_EQ(walk->trackTime(), 0.75f);
    EXPECT_FLOAT_EQ(jump->trackTime(), 0.25f);
    EXPECT_NEAR(r.bone(kRoot).y, 0.5f, 1e-4);            // from track 1
    // Walk turns the arm 90 degrees per second: at 0.75 that is 67.5 on top of the setup pose's
    // 10. Jump leaves the rotation alone, so the lower track's value survives.
    EXPECT_NEAR(r.bone(kArm).rotation, 10 + 67.5, 1e-4);  // track 0 keeps what track 1 leaves

    r.state.SetAnimation(1, "idle", true);  // keys the arm's position, not its rotation
    r.Step(0.5f);
    EXPECT_NEAR(r.bone(kArm).x, 1 + 1, 1e-4);
    EXPECT_NEAR(r.bone(kArm).rotation, 10 + 0.25f * 90, 1e-3);  // walk looped to 0.25

    r.state.ClearTrack(1);
    // Apply without Update is enough to see the cleared track: what only track 1 keyed falls back
    // to the setup pose, x 1 for the arm and y 0 for the root.
    r.state.Apply(r.skeleton);
    EXPECT_EQ(r.state.GetCurrent(1), nullptr);
    EXPECT_FLOAT_EQ(r.bone(kArm).x, 1);
    EXPECT_FLOAT_EQ(r.bone(kRoot).y, 0);
}

TEST(AnimationState, QueuedEntryStartsAfterItsDelay) {
    struct Case {
        const char* first;
        bool firstLoops;
        const char* queued;
        float delay;
        float expectedStart;  // seconds after the first entry started
    } cases[] = {
        {"jump", false, "walk", 0, 0.5f - 0.2f},          // at the end, less the default mix
        {"jump", false, "walk", -0.1f, 0.5f - 0.2f - 0.1f},  // earlier still
        {"jump", false, "walk", 0.1f, 0.1f},              // a positive delay counts from the start
        {"walk", true, "idle", 0, 1.0f - 0.4f},           // end of the loop, less the pair's mix
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.queued + " delay " + std::to_string(c.delay));
        Rig r;
        auto first = r.state.SetAnimation(0, c.first, c.firstLoops);
        auto queued = r.state.AddAnimation(0, c.queued, true, c.delay);
        EXPECT_EQ(first->next(), queued);
        float t = 0;
        // The limit of 5 seconds ends the loop if the queued entry never starts; the assertion
        // after it then reports that.
        while (r.state.GetCurrent(0) != queued && t < 5) {
            r.state.Update(0.04f);
            t += 0.04f;
        }
        ASSERT_EQ(r.state.GetCurrent(0), queued);
        EXPECT_GE(t + 1e-4f, c.expectedStart);
        // Together with the line above, this pins the start to the first step that reaches the
        // expected time. In the first case that is 0.3: after 0.28 the entry still waits, after
        // 0.32 it is current with 0.02 already played.
        EXPECT_LT(t - 0.04f, c.expectedStart);
        EXPECT_NEAR(queued->trackTime(), t - c.expectedStart, 1e-4);  // the rest of the frame is not lost
        EXPECT_EQ(queued->mixingFrom(), first);
    }

    // On an empty track the entry is current at once but waits before it plays.
    Rig r;
    auto walk = r.state.AddAnimation(0, "walk", true, 0.3f);
    EXPECT_EQ(r.state.GetCurrent(0), walk);
    r.Step(0.2f);
    EXPECT_FLOAT_EQ(walk->trackTime(), 0);
    EXPECT_FLOAT_EQ(r.bone(kArm).rotation, 10) << "not applied while waiting";
    r.Step(0.2f);
    EXPECT_NEAR(walk->trackTime(), 0.1f, 1e-5);
}

TEST(AnimationState, EventsAndCompleteFireOnEveryLoopWhateverTheStepSize) {
    // The same 2.5 seconds are played in 25 small steps, in 5 larger ones and in a single one that
    // spans more than two loops. The log must be identical, so a long frame may neither drop nor
    // merge events.
    for (float step : {0.1f, 0.5f, 2.5f}) {
        SCOPED_TRACE(step);
        Rig r;
        r.state.SetAnimation(0, "walk", true);
        r.Record();
        // Recording began after SetAnimation, and the expected log holds no start entry. The small
        // margin in the condition keeps rounding in the summed steps from adding one step too
        // many.
        for (float t = 0; t < 2.5f - 1e-4f; t += step) r.state.Update(step);
        EXPECT_THAT(r.log, ElementsAre("event:step/1", "event:step/2", "complete:walk", "event:step/1",
                                       "event:step/2", "complete:walk", "event:step/1"));
    }
}

TEST(AnimationState, NonLoopingEntryCompletesOnceThenHoldsItsLastFrameUntilReplaced) {
    Rig r;
    r.Record();
    auto jump = r.state.SetAnimation(0, "jump", false);
    EXPECT_FLOAT_EQ(jump->animationDuration(), 0.5f) << "duration taken from the last key or event";
    r.Step(0.3f);
    EXPECT_FALSE(jump->isComplete());
    r.Step(0.3f);
    r.Step(1.0f);
    EXPECT_EQ(r.state.GetCurrent(0), jump);
    EXPECT_TRUE(jump->isComplete());
    // Track time runs on past the duration of 0.5, as 0.3 + 0.3 + 1.0 = 1.6, while the pose stays
    // on the last frame and complete is not logged again.
    EXPECT_FLOAT_EQ(jump->trackTime(), 1.6f);
    EXPECT_FLOAT_EQ(r.bone(kRoot).y, 1) << "last frame held";
    EXPECT_THAT(r.log, ElementsAre("start:jump", "event:land/0", "complete:jump"));

    r.state.SetAnimation(0, "walk", true);  // default mix 0.2
    r.Step(0.1f);
    EXPECT_EQ(r.log.back(), "start:walk");
    // The crossfade has now run 0.25 seconds, longer than its 0.2, so the old entry ends here and
    // not when it was replaced.
    r.Step(0.15f);
    EXPECT_EQ(r.log.back(), "end:jump") << "ends when the crossfade is over";
}

TEST(AnimationState, CrossfadeBlendsFromTheOldPoseAndBackToSetupWhereTheNewKeysNothing) {
    Rig r;
    auto walk = r.state.SetAnimation(0, "walk", true);
    r.Step(0.5f);
    auto idle = r.state.SetAnimation(0, "idle", true);
    EXPECT_FLOAT_EQ(idle->mixDuration(), 0.4f) << "the pair's mix, not the default";
    EXPECT_EQ(idle->mixingFrom(), walk);
    r.Step(0.2f);
    // walk at 0.7 turns the arm to 10 + 63; idle keys no rotation: halfway back to 10.
    EXPECT_NEAR(r.bone(kArm).rotation, (73.f + 10.f) / 2, 1e-3);
    // idle at 0.2 moves the arm to x 1.4; walk leaves it at 1: halfway.
    EXPECT_NEAR(r.bone(kArm).x, 1.2f, 1e-4);
    r.Step(0.2f);
    EXPECT_EQ(idle->mixingFrom(), nullptr);
    // The 0.4-second mix is over, so walk no longer contributes: the rotation is back at the setup
    // pose's 10, and idle alone puts x at 1 + 2 * 0.4 = 1.8.
    EXPECT_NEAR(r.bone(kArm).rotation, 10, 1e-4);
    EXPECT_NEAR(r.bone(kArm).x, 1.8f, 1e-4);

    // Mix 0 and track time 0: the animation cuts in from its first frame, also over itself.
    auto again = r.state.SetAnimation(0, "idle", true);
    // Without this, the new entry would be blended with the idle it replaces, and x would not be
    // exactly 1 on the first frame.
    again->setMixDuration(0);
    again->setTrackTime(0);
    r.state.Apply(r.skeleton);
    EXPECT_FLOAT_EQ(r.bone(kArm).x, 1);
}

TEST(AnimationState, SeekingToTheEndRestsThereWithoutCompletingAndARestartBeginsAtFrameOne) {
    Rig r;
    r.Record();
    auto hide = r.state.SetAnimation(0, "hide", false);
    hide->setTrackTime(hide->animationDuration());
    r.Step(1 / 60.f);
    EXPECT_THAT(r.log, ElementsAre("start:hide")) << "no events or complete skipped over";
    EXPECT_FLOAT_EQ(r.skeleton.slots()[kFace].color.a, 0);

    // Runs twice so that the second pass restarts hide over its own half-faded state. Step(0)
    // applies the pose without moving time, which shows the first frame itself.
    for (int i = 0; i < 2; ++i) {
        auto e = r.state.SetAnimation(0, "hide", false);
        e->setMixDuration(0);
        e->setTrackTime(0);
        r.Step(0);
        EXPECT_FLOAT_EQ(r.skeleton.slots()[kFace].color.a, 1);
        EXPECT_EQ(r.skeleton.slots()[kFace].attachment, -1) << "keyed hidden";
        r.Step(0.25f);
        EXPECT_NEAR(r.skeleton.slots()[kFace].color.a, 0.5f, 1e-5);
    }
    // Here time plays through the end instead of being set there, so complete does fire.
    r.Step(1);
    EXPECT_EQ(r.log.back(), "complete:hide");
}

TEST(AnimationState, EntryCallbacksRunBeforeTheStatesAndAThrowingOneIsLogged) {
    Rig r;
    LogCapture log;
    std::vector<std::string> order;
    auto jump = r.state.SetAnimation(0, "jump", false);
    jump->onComplete.Add([&](TrackEntry&) {
        order.push_back("entry");
        throw std::runtime_error("boom");
    });
    // Added after the throwing callback to show that an exception stops neither the entry's later
    // callbacks nor the state's.
    jump->onComplete.Add([&](TrackEntry&) { order.push_back("entry 2"); });
    r.state.onComplete.Add([&](TrackEntry& e) {
        order.push_back("state");
        // Replaces the current entry while its own complete is still being reported. The reference
        // passed in must go on naming jump, and walk must be current once the step returns.
        r.state.SetAnimation(0, "walk", true);  // callbacks may change the tracks
        EXPECT_EQ(&e, jump.get());
    });
    r.Step(1);
    EXPECT_THAT(order, ElementsAre("entry", "entry 2", "state"));
    EXPECT_EQ(log.Count(LogLevel::Error, "boom"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "'jump'"), 1);
    ASSERT_TRUE(r.state.GetCurrent(0));
    EXPECT_EQ(r.state.GetCurrent(0)->animationName(), "walk");

    // End drops the entry's callbacks.
    int ends = 0;
    auto walk = r.state.GetCurrent(0);
    walk->onEnd.Add([&](TrackEntry&) { ++ends; });
    r.state.ClearTracks();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(walk->onEnd.empty());
}

TEST(AnimationState, UnknownNamesAreLoggedOnceAndChangeNothing) {
    Rig r;
    LogCapture log;
    auto walk = r.state.SetAnimation(0, "walk", true);
    // An unknown name yields an entry without an animation instead of null, so callers can go on
    // setting its mix and time. It is never put on the track: walk stays current with nothing
    // queued behind it.
    auto bad = r.state.SetAnimation(0, "fly", true);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->animation(), nullptr);
    EXPECT_EQ(bad->animationName(), "fly");
    bad->setMixDuration(0);  // harmless
    bad->setTrackTime(0);
    EXPECT_EQ(r.state.GetCurrent(0), walk);
    EXPECT_EQ(walk->next(), nullptr);
    r.state.AddAnimation(0, "fly", true, 0);
    r.state.SetAnimation(0, "fly", false);
    EXPECT_EQ(walk->next(), nullptr);
    // The name was asked for three times, by SetAnimation twice and AddAnimation once, yet is
    // logged a single time.
    EXPECT_EQ(log.Count(LogLevel::Error, "animation 'fly' not found in skeleton 'test'"), 1);

    auto offTrack = r.state.SetAnimation(-1, "walk", true);
    EXPECT_EQ(offTrack->animation(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "track -1"), 1);
    r.Step(0.5f);
    EXPECT_NEAR(r.bone(kArm).rotation, 55, 1e-4);
}

TEST(AnimationState, StateAndEntryTimeScalesMultiply) {
    Rig r;
    auto walk = r.state.SetAnimation(0, "walk", true);
    r.state.setTimeScale(2);
    walk->setTimeScale(0.25f);
    // One second times 2 times 0.25 advances the entry by 0.5.
    r.state.Update(1);
    EXPECT_FLOAT_EQ(walk->trackTime(), 0.5f);
    r.state.setTimeScale(0);
    r.state.Update(1);
    EXPECT_FLOAT_EQ(walk->trackTime(), 0.5f);
    // Taken literally, -1 * 0.25 would wind the entry back from 0.5 to 0.25; it has to stand still
    // instead.
    r.state.setTimeScale(-1);
    r.state.Update(1);
    EXPECT_FLOAT_EQ(walk->trackTime(), 0.5f) << "negative counts as 0";
}
