// The frame loop, time, routines, asynchronous methods, named calls and scene loads.
#include <gmock/gmock.h>

#include "Probe.h"
#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Registry.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "support/WorldFixture.h"

using namespace eng;

// Runs whole frames through the world fixture and checks what scripts see of time, waits, named
// calls, scene loads and focus. Counter holds the waiting bodies: its routines go through
// StartRoutine, its tasks start by a plain call, and both leave their progress in public members
// that a test reads after running frames. Loader does the same around an asynchronous scene load.
// Time::setTimeScale separates scaled from real time in the tests that need it.
class Counter : public Script {
public:
    int steps = 0, fixed = 0;
    bool realDone = false, scaledDone = false;
    Routine Cor_Count() {
        for (;;) {
            ++steps;
            co_await NextFrame();
        }
    }
    // The log is held by reference across the waits, so the caller's vector must outlive the
    // routine.
    Routine Cor_Inner(std::vector<std::string>& log) {
        log.push_back("inner start");
        // This Frames is something to wait on inside a script, unlike the fixture's Frames, which
        // runs the frames.
        co_await Frames(2);
        log.push_back("inner end");
    }
    Routine Cor_Outer(std::vector<std::string>& log) {
        log.push_back("outer start");
        // Waiting on another routine runs it up to its first wait at once, and this one goes on in
        // the same frame in which the inner one ends.
        co_await Cor_Inner(log);
        log.push_back("outer end");
    }
    Routine Cor_Fixed() {
        for (;;) {
            // The wait comes before the count, so starting the routine leaves fixed at 0 and each
            // increment stands for a step already made.
            co_await NextFixedStep();
            ++fixed;
        }
    }
    Routine Cor_Throws() {
        // Waiting first moves the throw out of StartRoutine and into a later frame, where the
        // resumed routine has no caller in the test to catch it.
        co_await NextFrame();
        throw std::runtime_error("step failed");
    }
    Task F_WaitReal() {
        co_await WaitRealSeconds(0.1f);
        realDone = true;
    }
    Task F_WaitScaled() {
        co_await WaitSeconds(0.1f);
        scaledDone = true;
    }
    void Bind(Fields& f) override { Script::Bind(f); }
};
ENG_REGISTER(Counter);

class LoopTest : public testing_support::WorldTest {
protected:
    std::string AssetsDir() const override { return testing_support::SourceDir() + "/tests/engine/core/fixture"; }
    void SetUp() override {
        WorldTest::SetUp();
        // The journal is one static list for the whole program, so entries from an earlier test
        // would otherwise still be in it.
        Journal().clear();
    }
};

TEST_F(LoopTest, FixedStepsFollowScaledTimeAndStopAtTimeScaleZero) {
    Probe& p = CreateObject("P").AddComponent<Probe>();
    // Ten frames of 0.02 s give ten fixed steps, one for each frame.
    Frames(10, 0.02f);
    EXPECT_EQ(p.fixedUpdates, 10);
    Time::setTimeScale(0);
    Frames(10, 0.02f);
    EXPECT_EQ(p.fixedUpdates, 10) << "no fixed step at time scale 0";
    EXPECT_EQ(p.updates, 20) << "frames still run";
    Time::setTimeScale(2);
    // Five frames of 0.02 s at scale 2 make 0.2 s of scaled time, which is ten more steps: 10 + 10
    // = 20.
    Frames(5, 0.02f);
    EXPECT_EQ(p.fixedUpdates, 20);
}

TEST_F(LoopTest, RealTimeWaitsGoOnAtTimeScaleZeroWhileScaledOnesStall) {
    Counter& c = CreateObject("C").AddComponent<Counter>();
    Time::setTimeScale(0);
    c.F_WaitReal();
    c.F_WaitScaled();
    // 0.2 s of real time passes, enough for the 0.1 s real wait, while scaled time does not move
    // at all.
    Frames(10, 0.02f);
    EXPECT_TRUE(c.realDone);
    EXPECT_FALSE(c.scaledDone);
    Time::setTimeScale(1);
    Frames(10, 0.02f);
    EXPECT_TRUE(c.scaledDone);
}

TEST_F(LoopTest, RoutineEndsWithItsOwner) {
    SceneObject& o = CreateObject("C");
    Counter& c = o.AddComponent<Counter>();
    c.StartRoutine(c.Cor_Count());
    EXPECT_EQ(c.steps, 1) << "the first step runs inside StartRoutine";
    // One step ran at the start and one follows in each of three frames, so the count is 4.
    Frames(3);
    EXPECT_EQ(c.steps, 4);
    Destroy(o);
    Frames(3);  // must not resume into freed memory (sanitizers watch)
    EXPECT_EQ(World::Get().liveScriptCount(), 0u);
}

TEST_F(LoopTest, RoutinesNestStopAndEndOnDeactivation) {
    SceneObject& o = CreateObject("C");
    Counter& c = o.AddComponent<Counter>();
    std::vector<std::string> log;
    c.StartRoutine(c.Cor_Outer(log));
    EXPECT_THAT(log, ::testing::ElementsAre("outer start", "inner start"));
    // The inner two-frame wait ends in the second frame, and the outer routine finishes in that
    // frame too.
    Frames(2);
    EXPECT_THAT(log, ::testing::ElementsAre("outer start", "inner start", "inner end", "outer end"));

    RoutineHandle h = c.StartRoutine(c.Cor_Count());
    Frames(1);
    c.StopRoutine(h);
    EXPECT_FALSE(h.running());
    int steps = c.steps;
    Frames(2);
    EXPECT_EQ(c.steps, steps);

    c.StartRoutine(c.Cor_Count());
    c.StartRoutine(c.Cor_Fixed());
    // No frame runs between the two starts and this call, so the fixed-step routine is still at
    // its first wait and fixed must stay 0.
    o.SetActive(false);
    steps = c.steps;
    Frames(3);
    EXPECT_EQ(c.steps, steps) << "deactivation ends routines";
    EXPECT_EQ(c.fixed, 0);
}

TEST_F(LoopTest, FixedStepWaitsResumeAfterTheStepAndAThrowingRoutineStops) {
    Counter& c = CreateObject("C").AddComponent<Counter>();
    c.StartRoutine(c.Cor_Fixed());
    Frames(3, 0.02f);
    EXPECT_EQ(c.fixed, 3);
    LogCapture log;
    c.StartRoutine(c.Cor_Throws());
    // The throw comes at the first resume. The two frames after it would log again if the routine
    // were kept, so a count of 1 shows that it was dropped.
    Frames(3);
    EXPECT_EQ(log.Count(LogLevel::Error, "step failed"), 1);
}

TEST_F(LoopTest, NamedCallsRunDelayedRepeatAndCancel) {
    SceneObject& o = CreateObject("P");
    Probe& p = o.AddComponent<Probe>();
    // Due at 0.05 s: two frames reach only 0.04 s, and the third, at 0.06 s, makes the call.
    p.Invoke("F_Tick", 0.05f);
    EXPECT_TRUE(p.IsInvoking("F_Tick"));
    Frames(2, 0.02f);
    EXPECT_EQ(p.ticks, 0);
    Frames(1, 0.02f);
    EXPECT_EQ(p.ticks, 1);
    p.InvokeRepeating("F_Tick", 0, 0.04f);
    // The six calls fall due at 0, 0.04, 0.08, 0.12, 0.16 and 0.20 s.
    Frames(10, 0.02f);
    EXPECT_EQ(p.ticks, 1 + 6) << "at once, then every 0.04 s over 0.2 s";
    p.CancelInvoke("F_Tick");
    EXPECT_FALSE(p.IsInvoking());
    Frames(10, 0.02f);
    EXPECT_EQ(p.ticks, 7);
    LogCapture log;
    // Probe::Bind declares F_Tick but no F_Nope, and the unknown name is reported right at the
    // Invoke, with no frame run.
    p.Invoke("F_Nope", 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "F_Nope"), 1);
    // Cancelled with the owner: calling into it after removal would touch freed memory.
    Ref<Probe> r(p);
    p.InvokeRepeating("F_Tick", 0, 0.02f);
    Destroy(o);
    Frames(3);
    EXPECT_FALSE(r);
}

class Loader : public Script {
public:
    bool loaded = false, failed = false;
    // The name is taken by value because the task outlives the call: a reference to the temporary
    // string made from a literal would dangle after the first wait.
    Task F_Load(std::string name) {
        auto op = Scenes::LoadAsync(name);
        co_await op;
        failed = op->failed();
        // Set after a failed load as well, so loaded means that the wait is over and failed tells
        // how it ended.
        loaded = true;
    }
};
ENG_REGISTER(Loader);

TEST_F(LoopTest, SceneLoadHoldsAtNinetyPercentKeepsKeptObjectsAndReplacesTheRest) {
    ASSERT_TRUE(Scenes::LoadNow("A"));
    SceneObject& keep = CreateObject("Keeper");
    Loader& loader = keep.AddComponent<Loader>();
    Scenes::KeepAcrossLoads(keep);
    SceneObject* child = Scenes::Find("Root/Child");
    ASSERT_NE(child, nullptr);
    // The reference stays usable through the load of B only because the object is kept; the other
    // objects of scene A go away with it.
    SceneObject& kidnapped = *child;
    Scenes::KeepAcrossLoads(kidnapped);  // a child is detached to the root first
    EXPECT_EQ(kidnapped.parent(), nullptr);
    // Detaching keeps the world position: y is still 2 without the parent.
    EXPECT_NEAR(kidnapped.transform().position().y, 2, 1e-5);

    Ref<SceneObject> root(Scenes::Find("Root"));
    auto op = Scenes::LoadAsync("B");
    // Has to be set before the first frame runs, or the load could activate the scene before the
    // test looks at it.
    op->allowSceneActivation = false;
    Frames(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    // While activation is held back, the old scene stays whole.
    EXPECT_TRUE(root);
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(root);
    EXPECT_EQ(Scenes::Active()->name(), "B");
    EXPECT_NE(Scenes::Find("InB"), nullptr);
    EXPECT_NE(Scenes::Find("Keeper"), nullptr);
    EXPECT_NE(Scenes::Find("Child"), nullptr);

    // The loader sits on the kept object, so its task lives through the scene change it asked for
    // and can set its flags afterwards.
    loader.F_Load("A");
    Frames(5);
    EXPECT_TRUE(loader.loaded);
    EXPECT_FALSE(loader.failed);
    EXPECT_NE(Scenes::Find("Keeper"), nullptr);
}

TEST_F(LoopTest, LoadingANameOutsideTheBuildFailsVisibly) {
    LogCapture log;
    Loader& loader = CreateObject("L").AddComponent<Loader>();
    loader.F_Load("Nowhere");
    // An unknown scene still completes the operation, so a waiting task is not left hanging.
    Frames(2);
    EXPECT_TRUE(loader.loaded);
    EXPECT_TRUE(loader.failed);
    EXPECT_EQ(log.Count(LogLevel::Error, "Nowhere"), 1);
    EXPECT_FALSE(Scenes::LoadNow("Nowhere"));
}

TEST_F(LoopTest, TaskBoundToADestroyedOwnerNeverResumes) {
    SceneObject& o = CreateObject("C");
    Counter& c = o.AddComponent<Counter>();
    c.F_WaitReal();
    Destroy(o);
    // The frames add up to 0.4 s, well past the 0.1 s wait, so a task that was still alive would
    // have resumed by now.
    Frames(20, 0.02f);  // resuming would write into freed memory
    SUCCEED();
}

TEST_F(LoopTest, FocusReachesScripts) {
    // A script type local to the test works without ENG_REGISTER because AddComponent is given the
    // type itself and not a name.
    struct Focus : Script {
        std::vector<bool> seen;
        void OnApplicationFocus(bool f) override { seen.push_back(f); }
    };
    Focus& f = CreateObject("F").AddComponent<Focus>();
    // Both changes reach the script inside the call, since no frame runs before the check.
    App::SetFocus(false);
    App::SetFocus(true);
    EXPECT_EQ(f.seen, (std::vector<bool>{false, true}));
}
