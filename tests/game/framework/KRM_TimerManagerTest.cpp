// Timer manager: counting per mode, remainders, delays, removal, owners, ids, focus.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "FrameworkFixture.h"
#include "KRM/Scripts/Tools/KRM_TimerManager.h"

using KRM::KRM_TimerManager;
using KRM::KRM_UpdateTimeMode;
using eng::LogLevel;

// Feeds chosen frame lengths to the timer manager and records on which frames a shared counter
// grows. Run turns those frame lengths into a list of firing frames, which the tests compare with
// lists worked out by hand. Each test starts with a live owner, because a timer without one is
// dropped instead of called. Finished, removed and ownerless timers are then looked up by id to
// see when they leave the table.
class TimerTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        mgr = KRM_TimerManager::Instance();
        ASSERT_NE(mgr, nullptr);
        owner = &eng::CreateObject("Owner");
    }
    // Frame numbers (1-based) on which `calls` grew, over `dts`.
    std::vector<int> Run(const std::vector<float>& dts) {
        std::vector<int> firing;
        for (size_t i = 0; i < dts.size(); ++i) {
            int before = calls;
            Frames(1, dts[i]);
            // Adds the frame number once per call, so two calls within one frame would show up as
            // a repeated number.
            for (int k = before; k < calls; ++k) firing.push_back(static_cast<int>(i) + 1);
        }
        return firing;
    }
    std::function<void()> Count() {
        return [this] { ++calls; };
    }

    KRM_TimerManager* mgr = nullptr;
    eng::SceneObject* owner = nullptr;
    int calls = 0;
};

TEST_F(TimerTest, FiringFramesPerMode) {
    struct Case {
        const char* what;
        float period, delay, timeScale;
        KRM_UpdateTimeMode mode;
        int repeats;
        std::vector<float> dts;
        std::vector<int> firing;
    };
    // Fractions such as 0.25 add up exactly in binary, so due moments fall on the expected frame:
    // four frames of 0.25 make 1 s and fire on frame 4. In the last row frame 1 uses up the 0.5 s
    // delay, then 0.25 + 0.25 reaches the period on frame 3.
    const std::vector<Case> cases = {
        {"one-shot 1 s", 1, 0, 1, KRM_UpdateTimeMode::默认, 1, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 1}, {4}},
        {"scaled at time scale 0", 1, 0, 0, KRM_UpdateTimeMode::默认, 1, {1, 1, 1}, {}},
        {"real time at time scale 0", 1, 0, 0, KRM_UpdateTimeMode::未缩放时间, 1, {0.5f, 0.5f, 0.5f}, {2}},
        // 2.5 s: due once (1.5 left), then again next frame (0.5 + 0.25 left), then at 1 s.
        {"remainder carries over", 1, 0, 1, KRM_UpdateTimeMode::默认, 3, {2.5f, 0.25f, 0.125f, 0.125f, 1}, {1, 2, 4}},
        {"frames, period 3", 3, 0, 1, KRM_UpdateTimeMode::帧计算, 2, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, {3, 6}},
        // The delay runs out on frame 2; counting starts on frame 3.
        {"delay in scaled time, frames", 1, 0.5f, 1, KRM_UpdateTimeMode::帧计算, 1, {0.25f, 0.25f, 0.25f}, {3}},
        {"delay stands still at time scale 0", 1, 0.5f, 0, KRM_UpdateTimeMode::帧计算, 1, {1, 1, 1}, {}},
        {"delay then real seconds", 0.5f, 0.5f, 1, KRM_UpdateTimeMode::未缩放时间, 1, {0.5f, 0.25f, 0.25f}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls = 0;
        eng::Time::setTimeScale(c.timeScale);
        int id = mgr->AddTimer(owner, c.period, Count(), c.delay, c.mode, c.repeats);
        EXPECT_EQ(Run(c.dts), c.firing);
        // Only a timer that has used up its repeats must be gone by now; those held at time scale
        // 0 are still waiting.
        if (!c.firing.empty() && static_cast<int>(c.firing.size()) == c.repeats) {
            EXPECT_FALSE(mgr->HasActiveTimer(id));
        }
        // A removed timer leaves the table at its next due moment, without a call.
        int before = calls;
        // Also runs for timers that have already finished, so removing an id that is no longer in
        // the table must do no harm.
        mgr->RemoveTimer(id);
        // Timers held at time scale 0 need running time to reach the due moment at which they are
        // dropped. The delayed frame timer spends one frame on its delay and is due on the next,
        // well within the four frames.
        eng::Time::setTimeScale(1);
        Frames(4, 5);
        EXPECT_FALSE(mgr->HasActiveTimer(id));
        EXPECT_EQ(calls, before);
    }
}

TEST_F(TimerTest, RemovedFromItsOwnCallbackItNeverFiresAgain) {
    // Declared ahead of the lambda, which captures it by reference. It holds the real id by the
    // time a frame runs the callback.
    int id = 0;
    id = mgr->AddTimer(owner, 0.5f, [&] {
        ++calls;
        mgr->RemoveTimer(id);
    }, 0, KRM_UpdateTimeMode::默认, 5);
    EXPECT_EQ(Run({0.5f, 0.5f, 0.5f}), (std::vector<int>{1}));
    EXPECT_FALSE(mgr->HasActiveTimer(id));
}

TEST_F(TimerTest, TimerWithoutLiveOwnerIsDroppedAtItsFirstDueMomentWithoutCalling) {
    int unowned = mgr->AddTimer(nullptr, 0.5f, Count());
    int doomed = mgr->AddTimer(owner, 0.5f, Count());
    Frames(1, 0.25f);
    eng::Destroy(*owner);
    // Having no owner does not end a timer at once: it stays listed until it falls due, here at
    // 0.25 + 0.25 s.
    EXPECT_TRUE(mgr->HasActiveTimer(unowned));
    EXPECT_EQ(Run({0.25f, 0.25f}), (std::vector<int>{}));
    EXPECT_FALSE(mgr->HasActiveTimer(unowned));
    EXPECT_FALSE(mgr->HasActiveTimer(doomed));
}

TEST_F(TimerTest, ExplicitIdReplacesTheStagedTimer) {
    int first = 0, second = 0;
    mgr->AddTimer(owner, 42, 0.5f, [&] { ++first; });
    // No frame has run since the first call, so the first timer is still staged and is replaced
    // before it can count.
    mgr->AddTimer(owner, 42, 0.5f, [&] { ++second; });
    EXPECT_EQ(log.Count(LogLevel::Info, "AddTimes>>添加>>ID>>42"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "AddTimes>>修改>>ID>>42"), 1);
    Frames(2, 0.5f);
    EXPECT_EQ(first, 0);
    // Two periods have passed but there is one call, so a timer added without a repeat count fires
    // once.
    EXPECT_EQ(second, 1);
}

TEST_F(TimerTest, WithoutFocusTimersAreMergedButDoNotAdvance) {
    eng::App::SetFocus(false);
    int id = mgr->AddTimer(owner, 1, Count());
    Frames(3, 1);
    EXPECT_TRUE(mgr->HasActiveTimer(id));
    EXPECT_EQ(calls, 0);
    eng::App::SetFocus(true);
    // Fires after one full second with focus, so the three seconds spent without it left nothing
    // on the count.
    EXPECT_EQ(Run({0.5f, 0.5f}), (std::vector<int>{2}));
}

TEST_F(TimerTest, FailingCallbackIsLoggedAndTheOtherTimersStillRun) {
    int bad = mgr->AddTimer(owner, 0.5f, [] { throw std::runtime_error("timer boom"); });
    mgr->AddTimer(owner, 0.5f, Count());
    Frames(1, 0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "timer boom"), 1);
    Frames(1, 0.5f);
    EXPECT_FALSE(mgr->HasActiveTimer(bad));
    // Still one error after a second period: the failed call used up the timer's only run and is
    // not tried again.
    EXPECT_EQ(log.Count(LogLevel::Error, "timer boom"), 1);
}
