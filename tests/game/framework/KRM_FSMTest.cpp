// State machine: the order of a change, what a change callback sees, refused names and states.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "KRM/Scripts/FSM/KRM_FSM.h"
#include "KRM/Scripts/FSM/KRM_State.h"

namespace fwtest {

// Walks a state machine through its changes with states that write every hook into a journal, so
// one vector comparison proves which hooks ran and in what order. The fixture gives both states
// the same Data and lets the change callback write to that journal too, which places the callback
// between exit and enter. Only Idle and Run are registered; Hit stays free for the refusal tests.
// Log capture covers the warnings that go with a refused name or an absent state.
enum class Mode { Idle = 0, Run = 1, Hit = 2 };

struct Data : KRM::IStateData {
    std::vector<std::string> journal;
};

class StateBase : public KRM::KRM_State<StateBase, Data> {
public:
    explicit StateBase(std::string n) : name(std::move(n)) {}
    void OnEnter() override { _Data->journal.push_back(name + ".enter"); }
    void OnExit() override { _Data->journal.push_back(name + ".exit"); }
    void OnUpdate() override { _Data->journal.push_back(name + ".update"); }
    std::string name;
};

using Fsm = KRM::KRM_FSM<Mode, StateBase>;

}  // namespace fwtest

// The journal lines and the warning texts compared below contain these names, so a renamed entry
// breaks those comparisons.
ENG_ENUM_NAMES(fwtest::Mode, {"Idle", fwtest::Mode::Idle}, {"Run", fwtest::Mode::Run}, {"Hit", fwtest::Mode::Hit});

using namespace fwtest;
using eng::LogLevel;

class FsmTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = std::make_shared<Data>();
        fsm.AddState(Mode::Idle, std::make_shared<StateBase>("idle")->Init(data));
        fsm.AddState(Mode::Run, std::make_shared<StateBase>("run")->Init(data));
        // Reads the machine's three name fields while a change is still under way, which shows
        // what a subscriber sees halfway through.
        fsm.OnStateChange += KRM::FSMDelegate<Mode>(
            [this](Mode o, Mode n) {
                data->journal.push_back("change " + eng::EnumName(o) + "->" + eng::EnumName(n) + " curr=" +
                                        eng::EnumName(fsm.currStateName) + " last=" + eng::EnumName(fsm.lastStateName) +
                                        " next=" + eng::EnumName(fsm.nextStateName));
            },
            "F_OnChange");
    }
    std::vector<std::string>& J() { return data->journal; }

    std::shared_ptr<Data> data;
    Fsm fsm;
    eng::LogCapture log;
};

TEST_F(FsmTest, FirstChangeHasNoExitAndReportsTheZeroNameAsBothOldAndNew) {
    fsm.OnUpdate();  // no current state: nothing
    EXPECT_TRUE(J().empty());
    EXPECT_TRUE(fsm.ChangeState(Mode::Idle));
    // Idle has the value 0, so the name fields not yet written read Idle as well. Only the missing
    // "idle.exit" tells this first change from a change of Idle to itself.
    EXPECT_EQ(J(), (std::vector<std::string>{"change Idle->Idle curr=Idle last=Idle next=Idle", "idle.enter"}));
    fsm.OnUpdate();
    EXPECT_EQ(J().back(), "idle.update");
}

TEST_F(FsmTest, ChangeRunsExitThenCallbackWithOldStateStillCurrentThenEnter) {
    fsm.ChangeState(Mode::Idle);
    J().clear();
    EXPECT_TRUE(fsm.ChangeState(Mode::Run));
    // nextStateName already holds Run in the callback, while currStateName moves on only after it.
    EXPECT_EQ(J(), (std::vector<std::string>{"idle.exit", "change Idle->Run curr=Idle last=Idle next=Run", "run.enter"}));
    EXPECT_EQ(fsm.currStateName, Mode::Run);
    EXPECT_EQ(fsm.lastStateName, Mode::Idle);

    // A change to the current state runs in full.
    J().clear();
    EXPECT_TRUE(fsm.ChangeState(Mode::Run));
    // lastStateName was Idle before this call and reads Run in the callback, so it is written
    // before the callback runs.
    EXPECT_EQ(J(), (std::vector<std::string>{"run.exit", "change Run->Run curr=Run last=Run next=Run", "run.enter"}));
}

TEST_F(FsmTest, UnregisteredNameWarnsAndChangesNothing) {
    fsm.ChangeState(Mode::Run);
    J().clear();
    EXPECT_FALSE(fsm.ChangeState(Mode::Hit));
    EXPECT_EQ(log.Count(LogLevel::Warning, "不存在状态--Hit--无法切换。"), 1);
    EXPECT_TRUE(J().empty());
    EXPECT_EQ(fsm.currStateName, Mode::Run);
    // Still Run and not Hit: the name is looked up before any of the three fields is written.
    EXPECT_EQ(fsm.nextStateName, Mode::Run);
    EXPECT_EQ(fsm.lastStateName, Mode::Idle);
}

TEST_F(FsmTest, AddStateKeepsTheFirstAndRefusesAnAbsentState) {
    auto first = fsm.states.at(Mode::Idle);
    EXPECT_FALSE(fsm.AddState(Mode::Idle, std::make_shared<StateBase>("other")->Init(data)));
    EXPECT_EQ(fsm.states.at(Mode::Idle), first);

    // A state not owned by a shared_ptr cannot hand itself out: Init gives none, which is refused.
    StateBase loose("loose");
    EXPECT_EQ(loose.Init(data), nullptr);
    EXPECT_FALSE(fsm.AddState(Mode::Hit, loose.Init(data)));
    EXPECT_FALSE(fsm.AddState(Mode::Hit, nullptr));
    // One warning for the null that Init gave and one for the literal nullptr.
    EXPECT_EQ(log.Count(LogLevel::Warning, "状态为空--Hit--无法添加。"), 2);
    EXPECT_EQ(fsm.states.count(Mode::Hit), 0u);
    EXPECT_FALSE(fsm.ChangeState(Mode::Hit));
}
