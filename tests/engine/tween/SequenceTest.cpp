// Sequences: placement, callbacks, completion of members and of the whole, loops, kills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/Curve.h"
#include "engine/tween/Sequence.h"

using namespace eng;

using SequenceTest = TweenFixture;

namespace {
// Rises from 0 to 1 at mid time and comes back to 0: a hop that ends where it began.
Curve Hop() { return Curve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}); }
}  // namespace

// Plays sequences in chosen time steps and checks member values, the order of callbacks and the
// final state. Members and callbacks are placed on the timeline while the sequence is being built,
// and Step then moves it along. Several tests collect callback names in a vector, so that the
// whole order is compared at once. Tests that run through variants reset the TweenManager after
// each pass, because the tweens and lambdas refer to locals of that pass.
TEST_F(SequenceTest, ArcBounceArcRunsInTimeOrderAndReadsEachStartWhenReached) {
    // The second pass takes one step of 1 s, twice the sequence's length. It must give the same
    // events and end value as the small steps, so a long step has to play the members in turn.
    for (bool oneStep : {false, true}) {
        float h = 0;
        std::vector<std::string> ev;
        auto seq = Sequence::Create();
        seq.Append(Lerp(h, 1, 0.25f).OnComplete([&] { ev.push_back("arc1"); }))
            .AppendCallback([&] { ev.push_back("bounce"); })
            .Append(Lerp(h, 3, 0.25f).SetEase(Hop()).OnComplete([&] { ev.push_back("arc2"); }))
            .OnComplete([&] { ev.push_back("skid"); })
            .OnKill([&] { ev.push_back("end"); });
        EXPECT_FLOAT_EQ(seq.Duration(), 0.5f);
        if (oneStep) {
            Step(1);
        } else {
            Step(0.125f);
            // Half the time gives half the way, so these tweens are linear; the default OutQuad
            // would give 0.75.
            EXPECT_FLOAT_EQ(h, 0.5f);
            EXPECT_TRUE(ev.empty());
            Step(0.25f);  // 0.125 s into the second arc: the top of the hop from 1 toward 3
            // The peak would be 3 from any start, since the curve is 1 there. Only the return to 1
            // at the end shows that the start was read when the second arc began, as a start read
            // at build time would bring it back to 0.
            EXPECT_FLOAT_EQ(h, 3);
            EXPECT_EQ(ev, (std::vector<std::string>{"arc1", "bounce"}));
            Step(0.25f);
        }
        // The hop ends at its start value, which was the first arc's end.
        EXPECT_FLOAT_EQ(h, 1) << (oneStep ? "one step" : "small steps");
        // The sequence completes only after its last member has, and the kill callback comes last,
        // also after a normal end.
        EXPECT_EQ(ev, (std::vector<std::string>{"arc1", "bounce", "arc2", "skid", "end"}));
        EXPECT_TRUE(seq.IsComplete());
        TweenManager::Get().Reset();
    }
}

TEST_F(SequenceTest, JoinInsertIntervalsAndCallbacksArePlacedOnTheTimeline) {
    float a = 0, b = 0, c = 0;
    std::vector<std::string> ev;
    auto seq = Sequence::Create();
    seq.Append(Lerp(a, 1, 1))                 // 0 .. 1
        .Join(Lerp(b, 1, 0.5f))               // 0 .. 0.5
        .Insert(0.25f, Lerp(c, 1, 1))         // 0.25 .. 1.25
        .InsertCallback(0, [&] { ev.push_back("start"); })
        .InsertCallback(1, [&] { ev.push_back("at 1"); })
        .AppendInterval(0.75f)                // length 2
        .AppendCallback([&] { ev.push_back("last"); })
        .PrependInterval(0.5f)                // everything 0.5 s later; length 2.5
        .OnComplete([&] { ev.push_back("done"); });
    // Before the intervals the length is 1.25, set by the end of c and not of a. Adding 0.75 and
    // then 0.5 gives 2.5.
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);

    // The step ends exactly on the shifted start callback, which must fire now and not one step
    // later; a has only just begun.
    Step(0.5f);
    EXPECT_EQ(ev, (std::vector<std::string>{"start"}));
    EXPECT_FLOAT_EQ(a, 0);
    Step(0.5f);  // 1.0
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 1);
    // c was placed at 0.25 and moved to 0.75 by the prepended interval, so at 1.0 it has run for
    // 0.25.
    EXPECT_FLOAT_EQ(c, 0.25f);
    Step(0.5f);  // 1.5
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(c, 0.75f);
    EXPECT_EQ(ev, (std::vector<std::string>{"start", "at 1"}));
    Step(0.75f);  // 2.25
    EXPECT_FLOAT_EQ(c, 1);
    // The last member ended at 1.75, but the trailing interval keeps the sequence alive until 2.5.
    EXPECT_TRUE(seq.IsActive());
    EXPECT_EQ(ev.size(), 2u);
    Step(0.25f);
    EXPECT_EQ(ev, (std::vector<std::string>{"start", "at 1", "last", "done"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, LoopedSequencesReplayMembersAndCallbacks) {
    for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
        float v = 0;
        int starts = 0, ends = 0, memberDone = 0, done = 0;
        auto seq = Sequence::Create();
        seq.InsertCallback(0, [&] { ++starts; })
            .Append(Lerp(v, 1, 0.5f).OnComplete([&] { ++memberDone; }))
            .AppendCallback([&] { ++ends; })
            .SetLoops(2, type)
            .OnComplete([&] { ++done; });
        Step(0.75f);  // a quarter second into the second pass
        const bool yoyo = type == LoopType::Yoyo;
        // Both loop types stand at 0.5 here, one on its way up and the other on its way down, so
        // only the counts below tell them apart.
        EXPECT_FLOAT_EQ(v, 0.5f);
        // A restart has passed time 0 twice by now, while the yoyo is still on its way back to it.
        EXPECT_EQ(starts, yoyo ? 1 : 2);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(memberDone, 1);
        Step(0.25f);
        EXPECT_FLOAT_EQ(v, yoyo ? 0 : 1);
        EXPECT_EQ(starts, 2) << "a yoyo passes its start again on the way back";
        // Turning round at the end does not fire the end callback again, and a member completes
        // only when played forward. A restart repeats both.
        EXPECT_EQ(ends, yoyo ? 1 : 2);
        EXPECT_EQ(memberDone, yoyo ? 1 : 2);
        // The sequence's own completion counts once for all loops together.
        EXPECT_EQ(done, 1);
        TweenManager::Get().Reset();
    }
}

TEST_F(SequenceTest, KillFromInsideACallbackStopsOrFinishesTheRest) {
    for (bool complete : {false, true}) {
        float v = 0;
        std::vector<std::string> ev;
        auto seq = Sequence::Create();
        // The lambda holds seq by reference and uses it during Step, so the handle must outlive
        // the playback.
        seq.InsertCallback(0.25f, [&] {
               ev.push_back("first");
               // With true the rest is carried out at once: the second callback runs, v reaches 1,
               // then completion and kill are reported. With false the rest is dropped and only
               // the kill is reported.
               seq.Kill(complete);
           })
            .InsertCallback(0.5f, [&] { ev.push_back("second"); })
            .Insert(0.5f, Lerp(v, 1, 0.5f))
            .OnComplete([&] { ev.push_back("done"); })
            .OnKill([&] { ev.push_back("end"); });
        // Two seconds cover the whole 1 s timeline, so without the kill the second callback would
        // have run in this same step.
        Step(2);
        if (complete) {
            EXPECT_EQ(ev, (std::vector<std::string>{"first", "second", "done", "end"}));
            EXPECT_FLOAT_EQ(v, 1);
        } else {
            EXPECT_EQ(ev, (std::vector<std::string>{"first", "end"}));
            EXPECT_FLOAT_EQ(v, 0);
        }
        EXPECT_FALSE(seq.IsActive());
        TweenManager::Get().Reset();
    }
}

TEST_F(SequenceTest, RealTimeTransitionIsReplacedWithoutItsCompletion) {
    // A screen transition: two joined tweens in real time; a new request kills the running one.
    float radius = 1, thickness = 0;
    int firstDone = 0, secondDone = 0;
    // The lambda keeps a reference to the caller's counter, so each transition has its own and the
    // test can tell which one completed.
    auto transition = [&](float r, float th, int& done) {
        auto s = Sequence::Create();
        s.Append(Lerp(radius, r, 1).SetEase(Ease::InOutSine))
            .Join(Lerp(thickness, th, 1).SetEase(Ease::InOutSine))
            .SetUpdate(true)
            .OnComplete([&done] { ++done; });
        return s;
    };
    Sequence current = transition(0, 1, firstDone);
    Step(0, 0.5f);  // time scale 0
    EXPECT_FLOAT_EQ(radius, 0.5f);
    EXPECT_FLOAT_EQ(thickness, 0.5f);
    // A plain Kill leaves both values at 0.5 and skips the completion, so the next transition
    // starts from there without a jump.
    current.Kill();
    current = transition(1, 1, secondDone);
    Step(0, 0.25f);
    // A quarter of the way in, InOutSine gives about 0.146, so the radius is 0.5 + 0.5 * 0.146,
    // about 0.573.
    EXPECT_NEAR(radius, 0.5f + 0.5f * 0.14644661f, 1e-6);  // InOutSine(0.25), from where it stood
    Step(0, 1);
    EXPECT_FLOAT_EQ(radius, 1);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
    current.Kill();  // finished: nothing happens
    EXPECT_EQ(secondDone, 1);
}

TEST_F(SequenceTest, MisuseIsRefusedWithAWarning) {
    LogCapture log;
    float v = 0, w = 0;
    Tween running = Lerp(v, 1, 1);
    // Gets the first tween going before it is offered to the sequence, which is why it will be
    // refused.
    Step(0.25f);
    auto seq = Sequence::Create();
    Tween member = Lerp(w, 1, 1);
    seq.Append(running).Append(member).Append(member);
    EXPECT_FLOAT_EQ(seq.Duration(), 1) << "the running tween and the second copy were refused";
    member.Kill();
    EXPECT_TRUE(member.IsActive()) << "a member ends with its sequence";
    Step(0.5f);
    seq.AppendInterval(3);
    EXPECT_FLOAT_EQ(seq.Duration(), 1) << "a sequence that has begun is fixed";
    // The four are the running tween, the repeated member, the kill of a member and the interval
    // added after the start.
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);
    // Brings the sequence to its full 1 s and the refused tween to 1.25 s, past its end.
    Step(0.5f);
    EXPECT_FLOAT_EQ(w, 1);
    EXPECT_FALSE(member.IsActive());
    EXPECT_TRUE(member.IsComplete());
    EXPECT_FLOAT_EQ(v, 1) << "the refused tween kept running by itself";
}

TEST_F(SequenceTest, NestedSequencePlaysAsOneMember) {
    float a = 0, b = 0;
    std::vector<std::string> ev;
    auto inner = Sequence::Create();
    inner.Append(Lerp(a, 1, 0.5f)).AppendCallback([&] { ev.push_back("inner cb"); }).OnComplete([&] {
        ev.push_back("inner done");
    });
    auto outer = Sequence::Create();
    outer.Append(inner).Append(Lerp(b, 1, 0.5f)).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
        ev.push_back("outer done");
    });
    // Duration counts the loops: two passes of 0.5 + 0.5.
    EXPECT_FLOAT_EQ(outer.Duration(), 2);
    Step(0.75f);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_EQ(ev, (std::vector<std::string>{"inner cb", "inner done"}));
    // The total is now 1.625, which is 0.625 into the way back, so the timeline stands at 1 -
    // 0.625 = 0.375. That is before b begins and three quarters through a.
    Step(0.875f);  // back through the second half and into the first, past the inner callback
    EXPECT_FLOAT_EQ(b, 0);
    EXPECT_FLOAT_EQ(a, 0.75f);
    // On the way back the inner callback fires again, but the inner completion does not.
    EXPECT_EQ(ev, (std::vector<std::string>{"inner cb", "inner done", "inner cb"}));
    EXPECT_TRUE(inner.IsActive()) << "a member ends with its sequence";
    // Runs past the total of 2 s. The way back ends at the start, so a rests at 0 although the
    // inner sequence counts as complete.
    Step(1);
    EXPECT_FLOAT_EQ(a, 0);
    EXPECT_EQ(ev, (std::vector<std::string>{"inner cb", "inner done", "inner cb", "outer done"}));
    EXPECT_TRUE(inner.IsComplete());
}
