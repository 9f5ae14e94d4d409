// The example's input manager: movement from WSAD alone, key events in their order, the
// interaction event, the pointer values and rule, and its wrapper apart from the game's.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ExampleFixture.h"
#include "KRM/KRM_Example/_02_Scripts/Manager/Mgr_Input.h"
#include "_02_Scripts/Manager/Mgr_Input.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputDevices.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEvent.h"
#include "support/InputSupport.h"

using input_support::Apply;
using ExampleInput = KRM::Example::Mgr_Input;
using KeyHandler = ExampleInput::KeyHandler;

namespace {

// Two helpers carry the suite: one hands out a manager that has already run a frame, the other
// hooks a recorder to its key events so that a test can compare their order with a list. Tests
// drive it by applying device text such as "key down w" and then running frames, since values and
// events appear when a frame runs.
class ExampleInputTest : public ExampleTest {
protected:
    // The manager after its first frame (set-up done, actions enabled).
    static ExampleInput& Manager() {
        ExampleInput* m = ExampleInput::Instance();
        EXPECT_NE(m, nullptr);
        // Instance() gives the manager at once, but its wrapper is asked for after a frame,
        // because the set-up happens in that frame. A test that skipped it would press keys before
        // the actions are enabled.
        Frames(1);
        EXPECT_NE(m->_QXVInput(), nullptr);
        return *m;
    }

    // Every event of the manager in the order raised.
    static void Listen(ExampleInput& m, std::vector<std::string>& order) {
        // Names are paired with the addresses of the events so that one loop can hook all 18: a
        // press and a release for eight letters, and a press alone for ESC and Tab.
        const std::pair<const char*, ExampleInput::KeyEvent*> all[] = {
            {"Down_ESC", &m._Key_Down_ESC}, {"Down_Tab", &m._Key_Down_Tab}, {"Down_E", &m._Key_Down_E},
            {"Up_E", &m._Key_Up_E},         {"Down_J", &m._Key_Down_J},     {"Up_J", &m._Key_Up_J},
            {"Down_K", &m._Key_Down_K},     {"Up_K", &m._Key_Up_K},         {"Down_L", &m._Key_Down_L},
            {"Up_L", &m._Key_Up_L},         {"Down_R", &m._Key_Down_R},     {"Up_R", &m._Key_Up_R},
            {"Down_F", &m._Key_Down_F},     {"Up_F", &m._Key_Up_F},         {"Down_Q", &m._Key_Down_Q},
            {"Up_Q", &m._Key_Up_Q},         {"Down_V", &m._Key_Down_V},     {"Up_V", &m._Key_Up_V},
        };
        // The name is copied into the handler as its own string, while the list is held by
        // reference, so the caller's vector must live for as long as the manager can raise events.
        for (auto [name, e] : all) *e += KeyHandler([&order, n = std::string(name)] { order.push_back(n); });
    }
};

// A row presses, runs one frame, compares both axes, then releases and expects zero after one more
// frame. The release keeps a row from leaking into the next one.
TEST_F(ExampleInputTest, MovementIsTheWsadActionAloneCutToUnitLength) {
    // 1 / sqrt(2): W and D together give (1, 1) with length 1.414, and cutting that to length 1
    // leaves 0.7071 on both axes. The half-tilted stick is shorter than 1, so its 0.46875 is not
    // stretched.
    const float r = 0.70710678f;
    const struct {
        std::vector<std::string> press, release;
        eng::Vec2 want;
    } rows[] = {
        {{"key down w", "key down d"}, {"key up w", "key up d"}, {r, r}},  // (1, 1)
        {{"key down w"}, {"key up w"}, {0, 1}},
        {{"key down leftArrow"}, {"key up leftArrow"}, {-1, 0}},
        {{"pad stick left 0.5 0"}, {"pad stick left 0 0"}, {0.46875f, 0}},  // a partly tilted stick: unchanged
        {{"pad stick left -1 -1"}, {"pad stick left 0 0"}, {-r, -r}},
        {{"joy stick 0 1"}, {"joy stick 0 0"}, {0, 1}},
    };
    ExampleInput& m = Manager();
    eng::Joystick& stick = eng::CreateObject("Joystick").AddComponent<eng::Joystick>();
    m._Joystick = stick;
    // If the manager mixed this stick in, the row with W alone would show a horizontal value
    // instead of 0, and the zero checks after a release would fail too.
    stick.setInput({1, 0});  // held fully right: never read
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.press));
        Apply(row.press);
        Frames(1);
        EXPECT_NEAR(ExampleInput::Horizontal(), row.want.x, 1e-4f);
        EXPECT_NEAR(ExampleInput::Vertical(), row.want.y, 1e-4f);
        Apply(row.release);
        Frames(1);
        EXPECT_EQ(ExampleInput::Horizontal(), 0.0f);
        EXPECT_EQ(ExampleInput::Vertical(), 0.0f);
    }
}

// The table covers keyboard and pad: start on the pad raises the same event as escape, and
// buttonNorth the same as K. An empty release list means that letting go raises nothing.
TEST_F(ExampleInputTest, KeyEventsComeInTheirOrderAndEscAndTabHaveNoRelease) {
    const struct {
        const char* press;
        const char* release;
        std::vector<std::string> onPress, onRelease;
    } rows[] = {
        {"key down q", "key up q", {"Down_Q", "交互"}, {"Up_Q"}},
        {"key down escape", "key up escape", {"Down_ESC"}, {}},
        {"key down tab", "key up tab", {"Down_Tab"}, {}},
        {"pad down start", "pad up start", {"Down_ESC"}, {}},
        {"key down j", "key up j", {"Down_J"}, {"Up_J"}},
        {"pad down buttonNorth", "pad up buttonNorth", {"Down_K"}, {"Up_K"}},
        {"key down e", "key up e", {"Down_E"}, {"Up_E"}},
        {"key down v", "key up v", {"Down_V"}, {"Up_V"}},
    };
    ExampleInput& m = Manager();
    std::vector<std::string> order;
    Listen(m, order);
    // The interaction handler writes into the same list as the key events, so the Q row can show
    // that it runs after Down_Q.
    m.F_更新交互事件(KeyHandler([&order] { order.push_back("交互"); }));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.press);
        order.clear();
        Apply({row.press});
        // The key stays down for two frames, yet the expected list holds its events once: holding
        // a key must not raise the press again.
        Frames(2);
        EXPECT_EQ(order, row.onPress);
        order.clear();
        Apply({row.release});
        Frames(1);
        EXPECT_EQ(order, row.onRelease);
    }
}

// The plain Q event adds handlers with +=, while F_更新交互事件 replaces the one it had. One press of Q
// therefore gives q = 1, before = 0 and after = 1.
TEST_F(ExampleInputTest, TheInteractionEventKeepsOnlyItsLastHandler) {
    ExampleInput& m = Manager();
    int before = 0, after = 0, q = 0;
    m._Key_Down_Q += KeyHandler([&q] { ++q; });
    m.F_更新交互事件(KeyHandler([&before] { ++before; }));
    m.F_更新交互事件(KeyHandler([&after] { ++after; }));
    Apply({"key down q"});
    Frames(1);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 1);
    // Passing null must leave something callable behind, since the next line triggers the
    // interaction event directly. The count staying at 1 shows that the old handler is gone.
    m.F_更新交互事件(nullptr);
    m.F_触发交互事件();
    EXPECT_EQ(after, 1) << "only the shared no-op is left";
    // Called without a key, this takes the same route as a press: q goes from 1 to 2, unaffected
    // by the cleared interaction handler.
    m.F_Key_Down_Q();
    EXPECT_EQ(q, 2) << "the Q press is still raised";
}

TEST_F(ExampleInputTest, PointerValuesBeforeAndAfterTheFirstFrame) {
    // The input is applied before a manager exists, so the static getters have to answer with zero
    // and false rather than with the device's state.
    Apply({"mouse move 120 340", "mouse down"});
    EXPECT_EQ(ExampleInput::mousePosition(), eng::Vec2(0, 0));  // makes the manager
    EXPECT_FALSE(ExampleInput::mouse0Down());
    ASSERT_NE(ExampleInput::Instance(), nullptr);
    EXPECT_EQ(ExampleInput::Instance()->object().name(), "Mgr_Input");
    // The first frame sets the manager up and enables its actions, so position and press are
    // checked after the second. The third frame then shows that the press lasts for one frame
    // while the position check needs no such limit.
    Frames(2);
    EXPECT_EQ(ExampleInput::mousePosition(), eng::Vec2(120, 340));
    EXPECT_TRUE(ExampleInput::mouse0Down());
    Frames(1);
    EXPECT_FALSE(ExampleInput::mouse0Down()) << "only in the frame it fired";
}

// Two classes share the name Mgr_Input in different namespaces, so the game's is written with a
// leading "::". The test shows separate objects, separate action assets and separate static
// values.
TEST_F(ExampleInputTest, ItsWrapperIsApartFromTheGames) {
    ExampleInput& m = Manager();
    ::Mgr_Input* game = ::Mgr_Input::Instance();
    ASSERT_NE(game, nullptr);
    // The game's manager was made after Manager() ran its frame, so it needs a frame of its own
    // before its wrapper can be used.
    Frames(1);
    ASSERT_NE(game->_QXVInput(), nullptr);
    EXPECT_NE(&game->object(), &m.object());
    EXPECT_NE(&game->_QXVInput()->asset(), &m._QXVInput()->asset());

    int exampleJ = 0, gameJ = 0;
    m._Key_Down_J += KeyHandler([&exampleJ] { ++exampleJ; });
    game->_Key_Down_J += ::Mgr_Input::KeyHandler([&gameJ] { ++gameJ; });
    // Only the game's wrapper is switched off. With a shared asset this would silence the example
    // as well, but J and D still reach the example: one event and a horizontal value of 1, against
    // 0 and 0 for the game.
    game->_QXVInput()->Disable();
    Apply({"key down j", "key down d"});
    Frames(1);
    EXPECT_EQ(exampleJ, 1);
    EXPECT_EQ(gameJ, 0);
    EXPECT_FLOAT_EQ(ExampleInput::Horizontal(), 1);
    EXPECT_FLOAT_EQ(::Mgr_Input::Horizontal(), 0) << "the statics are apart too";
}

// The rule depends on the event alone, so no world is set up. A left button passes with any id in
// the table, such as 3; another button passes with id 0 and fails with id 1.
TEST(ExampleInputPointer, LeftButtonOrElsePointerIdZero) {
    const struct {
        eng::PointerButton button;
        int pointerId;
        bool want;
    } rows[] = {
        {eng::PointerButton::Left, eng::PointerEvent::kMouseLeft, true},
        {eng::PointerButton::Left, 3, true},
        {eng::PointerButton::Right, 0, true},  // the first touch
        {eng::PointerButton::Right, 1, false},
        {eng::PointerButton::Right, eng::PointerEvent::kMouseRight, false},
    };
    for (const auto& r : rows) {
        eng::PointerEvent e;
        e.button = r.button;
        e.pointerId = r.pointerId;
        EXPECT_EQ(ExampleInput::F_是鼠标左键或者第一个Touch(e), r.want) << r.pointerId;
    }
}

}  // namespace
