// Singleton bases: lookup, creation, duplicates, scene lifetime, shutdown.
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/Registry.h"
#include "FrameworkFixture.h"
#include "KRM/Scripts/Tools/KRM_MonoSingleton.h"

namespace fwtest {

// Each records how often OnAwake ran and whether Instance already answered itself then.
class TestGlobal : public KRM::KRM_MonoSingleton<TestGlobal> {
public:
    // Static, so the count outlives the instances and can show how many were set up in one test.
    static inline int awakes = 0;
    static inline bool instanceWasSelf = false;

protected:
    void OnAwake() override {
        ++awakes;
        instanceWasSelf = Instance() == this;
    }
};

class TestCommon : public KRM::KRM_MonoSingleton_Common<TestCommon> {
public:
    static inline int awakes = 0;

protected:
    void OnAwake() override { ++awakes; }
};

// Unlike the two flavours above, this one is not created on access: Instance() warns and returns
// null when no instance exists.
class TestLow : public KRM::KRM_MonoSingleton_Low<TestLow> {
public:
    static inline int awakes = 0;

protected:
    void OnAwake() override { ++awakes; }
};

}  // namespace fwtest

ENG_REGISTER(fwtest::TestGlobal);
ENG_REGISTER(fwtest::TestCommon);
ENG_REGISTER(fwtest::TestLow);

using namespace fwtest;
using eng::LogLevel;

class SingletonTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // Statics keep their values from one test to the next, so without this reset the exact
        // counts below would depend on test order.
        TestGlobal::awakes = TestCommon::awakes = TestLow::awakes = 0;
        TestGlobal::instanceWasSelf = false;
    }
};

TEST_F(SingletonTest, GlobalFirstAccessMakesNamedObjectThatSurvivesLoads) {
    TestGlobal* g = TestGlobal::Instance();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name(), "TestGlobal");
    EXPECT_EQ(TestGlobal::awakes, 1);
    EXPECT_TRUE(TestGlobal::instanceWasSelf) << "OnAwake may already use Instance";
    EXPECT_EQ(log.Count(LogLevel::Info, "全局单例：TestGlobal"), 1);

    ASSERT_TRUE(eng::Scenes::LoadNow("Other"));
    Frames(1);
    EXPECT_EQ(TestGlobal::Instance(), g);
    // The equal pointer alone could be a new object at a reused address; the unchanged count shows
    // that the same instance lived on.
    EXPECT_EQ(TestGlobal::awakes, 1);
}

TEST_F(SingletonTest, SceneInstancesWinAndDuplicatesDestroyTheirObjects) {
    ASSERT_TRUE(eng::Scenes::LoadNow("Singletons"));
    Frames(1);
    // The first of each pair stays the instance; no object was made by Instance.
    EXPECT_EQ(&TestGlobal::Instance()->object(), eng::Scenes::Find("GlobalA"));
    EXPECT_EQ(&TestCommon::Instance()->object(), eng::Scenes::Find("CommonA"));
    EXPECT_EQ(&TestLow::Instance()->object(), eng::Scenes::Find("LowA"));
    // The first three are the duplicates. The last two are the names that Instance() gives to
    // objects it makes itself.
    for (const char* gone : {"GlobalB", "CommonB", "LowB", "TestGlobal", "TestCommon"})
        EXPECT_EQ(eng::Scenes::Find(gone), nullptr) << gone;
    // Two of each were in the scene, so a count of 1 means that a duplicate is turned away before
    // its OnAwake.
    EXPECT_EQ(TestGlobal::awakes, 1);
    EXPECT_EQ(TestCommon::awakes, 1);
    EXPECT_EQ(TestLow::awakes, 1);
    // Only the low flavour logs before its duplicate test.
    EXPECT_EQ(log.Count(LogLevel::Info, "全局单例："), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "单场景单例（可自动创建）："), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "单场单例（不可自动创建：LowA"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "单场单例（不可自动创建：LowB"), 1);
}

TEST_F(SingletonTest, DestroyedGlobalInstanceIsReplacedOnNextAccess) {
    TestGlobal* first = TestGlobal::Instance();
    const auto firstId = first->instanceId();  // a new instance may reuse the freed address
    eng::Destroy(first->object());
    // Lets a frame pass after Destroy, so the next access comes when the old object is gone.
    Frames(1);
    TestGlobal* second = TestGlobal::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->instanceId(), firstId);
    EXPECT_EQ(TestGlobal::awakes, 2);
}

TEST_F(SingletonTest, CommonInstanceEndsWithItsScene) {
    TestCommon* first = TestCommon::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Info, "单场景单例（可自动创建）：TestCommon"), 1);
    ASSERT_TRUE(eng::Scenes::LoadNow("Other"));
    // No frame runs between the load and this access, so the old instance must already be given up
    // when LoadNow returns.
    TestCommon* fresh = TestCommon::Instance();
    ASSERT_NE(fresh, nullptr);
    // Counts awakenings instead of comparing with `first`, whose address a new instance could
    // reuse.
    EXPECT_EQ(TestCommon::awakes, 2);
    EXPECT_EQ(fresh->object().scene(), eng::Scenes::Active());
}

TEST_F(SingletonTest, LowAccessWithoutInstanceWarnsWithFullNameAndMakesNothing) {
    EXPECT_EQ(TestLow::Instance(), nullptr);
    // The warning uses the name with its namespace, joined by a dot, while created objects carry
    // the bare class name.
    EXPECT_EQ(log.Count(LogLevel::Warning, "该单例为空<<fwtest.TestLow>>"), 1);
    EXPECT_EQ(eng::Scenes::Find("TestLow"), nullptr);
}

TEST_F(SingletonTest, NothingIsMadeWhileTheProgramShutsDown) {
    eng::App::SetQuitting(true);
    EXPECT_EQ(TestGlobal::Instance(), nullptr);
    EXPECT_EQ(TestCommon::Instance(), nullptr);
    // Switched back before the checks, since the flag belongs to the whole program and would stop
    // later tests from getting their singletons.
    eng::App::SetQuitting(false);
    EXPECT_EQ(eng::Scenes::Find("TestGlobal"), nullptr);
    EXPECT_EQ(eng::Scenes::Find("TestCommon"), nullptr);
    // Both counters start at 0 and only grow, so a sum of 0 means that neither class woke.
    EXPECT_EQ(TestGlobal::awakes + TestCommon::awakes, 0);
}
