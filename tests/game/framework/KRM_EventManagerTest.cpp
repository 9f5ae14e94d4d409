// Event bus: order, failures, registration counts, changes during a trigger, destroyed
// listeners, key by the published type.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "FrameworkFixture.h"
#include "KRM/Scripts/Tools/KRM_EventManager.h"

namespace fwtest {

struct Ping {
    int value = 0;
};
// Derives from Ping so that a test can publish an object under its base type.
struct PingChild : Ping {};

// Handlers from different listeners write to one list, which makes their order visible. It
// outlives a single test, so SetUp has to clear it.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> c;
    return c;
}

class Listener : public eng::Script {
public:
    std::string label = "L";
    void F_OnPing(Ping p) { Calls().push_back(label + ":" + std::to_string(p.value)); }
    // Fails on purpose, to show what the bus does with an exception from a handler.
    void F_Throw(const Ping&) { throw std::runtime_error("boom"); }
};

}  // namespace fwtest

ENG_REGISTER(fwtest::Listener);

using namespace fwtest;
using eng::LogLevel;
using KRM::KRM_EventManager;
using KRM::KRM_Handler;

class EventBusTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        Calls().clear();
        bus = KRM_EventManager::Instance();
        ASSERT_NE(bus, nullptr);
        log.Clear();
    }
    Listener& MakeListener(const std::string& label) {
        Listener& l = eng::CreateObject(label).AddComponent<Listener>();
        l.label = label;
        return l;
    }
    // Makes a new handler on each call. Adding with one and removing with another works because
    // handlers are equal when target and method are equal.
    static KRM_Handler<Ping> OnPing(Listener& l) { return KRM_Handler<Ping>(&l, KRM_METHOD(&Listener::F_OnPing)); }

    KRM_EventManager* bus = nullptr;
};

TEST_F(EventBusTest, TriggerWithoutHandlersDoesNothing) {
    bus->Trigger<Ping>(Ping{1});
    EXPECT_TRUE(log.entries().empty());
    EXPECT_FALSE(bus->HasListener<Ping>());
}

// The throwing handler is registered first, so "B:7" proves that the exception did not end the
// round. The error names the event type, the listener with its method, and the exception with its
// text.
TEST_F(EventBusTest, FailingHandlerIsReportedAndTheNextStillRuns) {
    Listener& a = MakeListener("A");
    Listener& b = MakeListener("B");
    bus->AddListener<Ping>(&a, KRM_METHOD(&Listener::F_Throw));
    bus->AddListener(OnPing(b));
    bus->Trigger<Ping>(Ping{7});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"B:7"}));
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.entries().back().text,
              "事件执行异常: fwtest.Ping\n监听器: fwtest.Listener.F_Throw\nstd::runtime_error: boom");
}

// The same handler may be registered twice and then runs twice. From A, B, A one removal takes the
// last A and leaves A, B, so the order of the others is kept.
TEST_F(EventBusTest, RegistrationsCountAndRemoveOneAtATime) {
    Listener& a = MakeListener("A");
    Listener& b = MakeListener("B");
    bus->AddListener(OnPing(a));
    bus->AddListener(OnPing(b));
    bus->AddListener(OnPing(a));
    EXPECT_EQ(bus->GetListenerCount<Ping>(), 3);
    bus->Trigger<Ping>(Ping{1});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A:1", "B:1", "A:1"}));

    // The last equal registration goes; same method on another target is not equal.
    bus->RemoveListener(OnPing(a));
    Calls().clear();
    bus->Trigger<Ping>(Ping{2});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A:2", "B:2"}));

    bus->RemoveListener<Ping>(&a, KRM_METHOD(&Listener::F_Throw));  // not registered: no change
    EXPECT_EQ(bus->GetListenerCount<Ping>(), 2);
    // Added through KRM_METHOD, removed with a plain member pointer: the same handler.
    bus->RemoveListener<Ping>(&a, &Listener::F_OnPing);
    bus->RemoveListener(OnPing(b));
    EXPECT_FALSE(bus->HasListener<Ping>());
    EXPECT_EQ(bus->GetListenerCount<Ping>(), 0);
    EXPECT_TRUE(log.entries().empty());
}

// A trigger works on the handlers registered when it began. In the first round C still runs
// although the adder has just removed it, and B, added in that round, waits for the second.
TEST_F(EventBusTest, ChangesDuringATriggerApplyFromTheNextTrigger) {
    Listener& b = MakeListener("B");
    Listener& c = MakeListener("C");
    KRM_Handler<Ping> adder(
        [&](const Ping&) {
            Calls().push_back("adder");
            bus->AddListener(OnPing(b));
            bus->RemoveListener(OnPing(c));
        },
        "adder");
    bus->AddListener(adder);
    bus->AddListener(OnPing(c));
    bus->Trigger<Ping>(Ping{1});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"adder", "C:1"}));

    // Without this the adder would run again in the second round and register B once more.
    bus->RemoveListener(adder);
    Calls().clear();
    bus->Trigger<Ping>(Ping{2});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"B:2"}));
}

// A handler with no function and one with a null target are both refused, and so is the removal of
// an empty one. That makes three errors, and nothing is registered.
TEST_F(EventBusTest, EmptyHandlerIsRefused) {
    bus->AddListener(KRM_Handler<Ping>());
    bus->AddListener(KRM_Handler<Ping>(static_cast<Listener*>(nullptr), &Listener::F_OnPing));
    bus->RemoveListener(KRM_Handler<Ping>());
    EXPECT_EQ(log.Count(LogLevel::Error, "事件内容是空的"), 3);
    EXPECT_FALSE(bus->HasListener<Ping>());
}

TEST_F(EventBusTest, KeyIsThePublishedTypeNotTheRecordsOwn) {
    Listener& a = MakeListener("A");
    int childCalls = 0;
    bus->AddListener(OnPing(a));
    bus->AddListener(KRM_Handler<PingChild>([&](const PingChild&) { ++childCalls; }));
    PingChild child;
    child.value = 5;
    // The record is a PingChild but is published as Ping, so the type given to Trigger picks the
    // handlers: A receives the value 5 and the handler for the child type stays silent.
    bus->Trigger<Ping>(child);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A:5"}));
    EXPECT_EQ(childCalls, 0);

    // Clears the handlers of both types, so the two triggers that follow leave one call and a
    // child count of 0.
    bus->RemoveAll();
    bus->Trigger<Ping>(child);
    bus->Trigger<PingChild>(child);
    EXPECT_EQ(Calls().size(), 1u);
    EXPECT_EQ(childCalls, 0);
}

// A is fully gone when the event is sent, while C's component is merely marked for removal; the
// bus must skip both. The lambda has no target method but names C as its owner, which ties it to
// C's life.
TEST_F(EventBusTest, HandlersOfDestroyedListenersAreSkippedButCounted) {
    Listener& a = MakeListener("A");
    Listener& b = MakeListener("B");
    Listener& c = MakeListener("C");
    bus->AddListener(OnPing(a));
    bus->AddListener(OnPing(b));
    bus->AddListener(OnPing(c));
    // A lambda owned by a listener goes with it too.
    bus->AddListener(KRM_Handler<Ping>([](const Ping&) { Calls().push_back("owned"); }, "owned", &c));

    eng::Destroy(a.object());  // removed at the end of the frame
    Frames(1);
    eng::Destroy(c);  // the component only, still waiting for its removal
    bus->Trigger<Ping>(Ping{3});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"B:3"}));
    // The count still includes the skipped ones: A, B, C and the owned lambda make 4. It therefore
    // tells how many are registered, not how many would run.
    EXPECT_EQ(bus->GetListenerCount<Ping>(), 4);
    EXPECT_TRUE(log.entries().empty());
}
