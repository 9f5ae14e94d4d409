// Single tweens: playing, delays, loops, killing, time modes, callbacks.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TweenFixture.h"

using namespace eng;

using TweenTest = TweenFixture;

TEST_F(TweenTest, PlaysToTheEndThenCompletesOnceAndStopsWriting) {
    float v = 0;
    std::vector<std::string> events;
    Tween t = Lerp(v, 10, 1).OnComplete([&] { events.push_back("complete"); }).OnKill([&] {
        events.push_back("kill");
    });
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsPlaying());
    Step(0.25f);
    EXPECT_FLOAT_EQ(v, 2.5f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 7.5f);
    EXPECT_TRUE(events.empty());
    Step(0.5f);  // past the end: lands exactly on it
    EXPECT_FLOAT_EQ(v, 10);
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "kill"}));
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsComplete());
    v = 3;
    Step(1);
    EXPECT_FLOAT_EQ(v, 3) << "an ended tween writes nothing";
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(TweenManager::Get().activeCount(), 0u);
}

TEST_F(TweenTest, DelayedTweenReadsItsStartValueWhenItBegins) {
    // Two tweens on one value: down at once, back up after a delay, from wherever it is then.
    float y = 1;
    Lerp(y, 0, 0.25f);
    Lerp(y, 1, 0.25f).SetDelay(0.5f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(y, 0);
    y = 0.2f;  // moved by something else during the delay
    Step(0.125f);
    EXPECT_FLOAT_EQ(y, 0.2f) << "nothing written during the delay";
    Step(0.25f);  // 0.125 s into the second tween
    EXPECT_FLOAT_EQ(y, 0.6f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(y, 1);
}

TEST_F(TweenTest, LoopsRestartOrYoyoAndEndlessOnesNeverComplete) {
    struct Case {
        int loops;
        LoopType type;
        float at;  // reached in one update
        float expected;
        bool active;
    };
    const Case cases[] = {
        {3, LoopType::Restart, 1.5f, 5, true},     {3, LoopType::Restart, 2.25f, 2.5f, true},
        {3, LoopType::Restart, 3, 10, false},      {3, LoopType::Restart, 7, 10, false},
        {2, LoopType::Yoyo, 0.75f, 7.5f, true},    {2, LoopType::Yoyo, 1.25f, 7.5f, true},
        {2, LoopType::Yoyo, 2, 0, false},          {3, LoopType::Yoyo, 3, 10, false},
        {-1, LoopType::Restart, 50.5f, 5, true},   {-1, LoopType::Yoyo, 101.25f, 7.5f, true},
        {0, LoopType::Restart, 1, 10, false},  // 0 counts as one pass
    };
    for (const auto& c : cases) {
        float v = 0;
        int completed = 0;
        Tween t = Lerp(v, 10, 1).SetLoops(c.loops, c.type).OnComplete([&] { ++completed; });
        Step(c.at);
        EXPECT_FLOAT_EQ(v, c.expected) << c.loops << " loops, type " << int(c.type) << ", at " << c.at;
        EXPECT_EQ(t.IsActive(), c.active) << c.loops << " loops at " << c.at;
        EXPECT_EQ(completed, c.active ? 0 : 1);
        TweenManager::Get().Reset();
    }

    // Completing an endless yoyo finishes the pass it is in: an odd pass ends at the start.
    float v = 0;
    Tween t = Lerp(v, 10, 1).SetLoops(-1, LoopType::Yoyo);
    Step(1.5f);
    EXPECT_FLOAT_EQ(v, 5);
    t.Kill(true);
    EXPECT_FLOAT_EQ(v, 0);
    EXPECT_TRUE(t.IsComplete());
}

TEST_F(TweenTest, KillStopsWhereItStandsOrCompletes) {
    int completed = 0, killed = 0;
    auto count = [&](Tween t) { return t.OnComplete([&] { ++completed; }).OnKill([&] { ++killed; }); };

    float a = 0;
    Tween ta = count(Lerp(a, 10, 1));
    Step(0.25f);
    ta.Kill();
    EXPECT_FLOAT_EQ(a, 2.5f);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(ta.IsComplete());
    Step(1);
    EXPECT_FLOAT_EQ(a, 2.5f);

    float b = 0;
    Tween tb = count(Lerp(b, 10, 1));
    Step(0.25f);
    tb.Kill(true);
    EXPECT_FLOAT_EQ(b, 10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 2);

    // Killing again, either way, does nothing to a tween that has ended.
    ta.Kill(true);
    tb.Kill();
    tb.Kill(true);
    EXPECT_FLOAT_EQ(a, 2.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 2);

    // Completing a tween still in its delay reads its start value and lands on the end.
    float c = 4;
    Tween tc = count(Lerp(c, 10, 1).SetDelay(5));
    Step(1);
    c = 6;
    tc.Kill(true);
    EXPECT_FLOAT_EQ(c, 10);
    EXPECT_EQ(completed, 2);

    Tween empty;
    empty.Kill(true);
    empty.SetDelay(1).OnComplete([&] { ++completed; });
    EXPECT_FALSE(empty.IsActive());
    EXPECT_EQ(completed, 2);
}

TEST_F(TweenTest, KillAllEndsTheTweensOfOneTargetOrId) {
    int camera = 0, model = 0;
    float a = 0, b = 0, c = 0, d = 0;
    Lerp(a, 10, 1).SetTarget(&camera);
    Lerp(b, 10, 1).SetTarget(&camera);
    Lerp(c, 10, 1).SetTarget(&model);
    Lerp(d, 10, 1).SetId("pulse");
    Step(0.5f);
    EXPECT_EQ(Tween::CountActive(&camera), 2);
    EXPECT_EQ(Tween::KillAll(&camera), 2);
    EXPECT_EQ(Tween::CountActive(&camera), 0);
    EXPECT_EQ(Tween::CountActive(&model), 1);
    EXPECT_EQ(Tween::KillAll(&model, true), 1);
    EXPECT_EQ(Tween::KillById("pulse"), 1);
    EXPECT_EQ(Tween::KillAll(&camera), 0);
    Step(0.25f);
    EXPECT_FLOAT_EQ(a, 5);
    EXPECT_FLOAT_EQ(b, 5);
    EXPECT_FLOAT_EQ(c, 10);
    EXPECT_FLOAT_EQ(d, 5);
}

TEST_F(TweenTest, RealTimeTweensAdvanceAtTimeScaleZeroScaledOnesWait) {
    float scaled = 0, real = 0;
    Lerp(scaled, 10, 1);
    Tween r = Lerp(real, 10, 1).SetUpdate(true);
    Step(0, 0.25f);  // paused game: no scaled time
    EXPECT_FLOAT_EQ(scaled, 0);
    EXPECT_FLOAT_EQ(real, 2.5f);
    Step(0.125f, 0.25f);  // slow motion
    EXPECT_FLOAT_EQ(scaled, 1.25f);
    EXPECT_FLOAT_EQ(real, 5);
}

TEST_F(TweenTest, PausedTweensHoldStill) {
    float v = 0;
    Tween t = Lerp(v, 10, 1);
    Step(0.25f);
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 2.5f);
    t.Play();
    Step(0.25f);
    EXPECT_FLOAT_EQ(v, 5);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndOnlyItStops) {
    LogCapture log;
    float a = 0, b = 0, c = 0;
    int killed = 0, bDone = 0;
    Lerp(a, 1, 0.5f).OnComplete([] { throw std::runtime_error("boom"); }).OnKill([&] { ++killed; });
    Lerp(b, 1, 0.5f).OnComplete([&] { ++bDone; });
    // A failing setter ends its own tween only.
    Tween bad = Tween::To([&] { return c; }, [&](float) { throw std::runtime_error("setter"); }, 1.0f, 1.0f);
    Step(0.5f);
    EXPECT_EQ(log.Count(LogLevel::Error, "boom"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "setter"), 1);
    EXPECT_EQ(killed, 1) << "OnKill still runs after a throwing OnComplete";
    EXPECT_EQ(bDone, 1);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_FALSE(bad.IsComplete());
}

TEST_F(TweenTest, TweensStartedFromACallbackBeginOnTheNextUpdate) {
    // The zoom pulse: out, then back in from the completion of the first tween.
    float size = 9;
    Tween back;
    Lerp(size, 8, 0.5f).OnComplete([&] { back = Lerp(size, 9, 0.5f); });
    Step(0.5f);
    EXPECT_FLOAT_EQ(size, 8);
    ASSERT_TRUE(back.IsActive());
    EXPECT_FLOAT_EQ(back.Elapsed(), 0);
    Step(0.25f);
    EXPECT_FLOAT_EQ(size, 8.5f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(size, 9);
}
