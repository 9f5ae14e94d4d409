// The input manager: key events, the movement merge, pointer values and the joystick reset.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "InputFixture.h"
#include "_02_Scripts/Manager/JoystickExts.h"
#include "_02_Scripts/Manager/Mgr_Input.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Window.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"

namespace {

using input_test::Apply;
using KeyHandler = Mgr_Input::KeyHandler;

// Runs the input manager inside the test world. A test queues device lines with Apply, advances
// with Frames, then reads either the key events collected by Listen or the static axis and pointer
// getters.
class InputManagerTest : public testing_support::WorldTest {
protected:
    void TearDown() override {
        // The pause test sets the time scale to 0. Restoring it here works even when a test stops
        // early on a failed ASSERT, so the scale can't leak into the next test.
        eng::Time::setTimeScale(1);
        WorldTest::TearDown();
    }

    // The manager after its first frame (set-up done, actions enabled).
    static Mgr_Input& Manager() {
        // The first frame runs the manager's set-up, which is what creates the object behind
        // _QXVInput(). Input applied before this call therefore counts as held at enable, while
        // input applied after it counts as fresh.
        Mgr_Input* m = Mgr_Input::Instance();
        EXPECT_NE(m, nullptr);
        Frames(1);
        EXPECT_NE(m->_QXVInput(), nullptr);
        return *m;
    }

    // Counts every event of the manager, and the order they came in.
    struct Events {
        // A name gets an entry only once its event fires, so comparing the whole map with an
        // expected one also proves that no other listened event was raised.
        std::map<std::string, int> count;
        std::vector<std::string> order;
        void Hit(const std::string& name) {
            ++count[name];
            order.push_back(name);
        }
        void Clear() {
            count.clear();
            order.clear();
        }
    };
    static void Listen(Mgr_Input& m, Events& ev) {
        // Pointers to the events, so that the loop below adds to the manager's own lists and not
        // to copies.
        const std::pair<const char*, Mgr_Input::KeyEvent*> all[] = {
            {"Down_ESC", &m._Key_Down_ESC}, {"Down_Tab", &m._Key_Down_Tab}, {"Down_E", &m._Key_Down_E},
            {"Up_E", &m._Key_Up_E},         {"Down_J", &m._Key_Down_J},     {"Up_J", &m._Key_Up_J},
            {"Down_K", &m._Key_Down_K},     {"Up_K", &m._Key_Up_K},         {"Down_L", &m._Key_Down_L},
            {"Up_L", &m._Key_Up_L},         {"Down_R", &m._Key_Down_R},     {"Up_R", &m._Key_Up_R},
            {"Down_F", &m._Key_Down_F},     {"Up_F", &m._Key_Up_F},         {"Down_Q", &m._Key_Down_Q},
            {"Up_Q", &m._Key_Up_Q},         {"Down_V", &m._Key_Down_V},     {"Up_V", &m._Key_Up_V},
        };
        // The name is copied into the handler, but ev is captured by reference. The Events object
        // has to outlive every frame or direct call that can still raise these events.
        for (auto [name, e] : all) *e += KeyHandler([&ev, n = std::string(name)] { ev.Hit(n); });
        // The interaction event has its own setter rather than a += list. It is recorded under its
        // own name because pressing Q raises it together with Down_Q.
        m.F_更新交互事件(KeyHandler([&ev] { ev.Hit("交互"); }));
    }

    // The tolerance covers diagonals, whose components are rounded values such as 0.70710678.
    // Tests that need an exact zero compare the getters directly.
    static void ExpectAxes(eng::Vec2 want, const std::string& what, float tol = 1e-4f) {
        EXPECT_NEAR(Mgr_Input::Horizontal(), want.x, tol) << what;
        EXPECT_NEAR(Mgr_Input::Vertical(), want.y, tol) << what;
    }
};

// ---- key events ----------------------------------------------------------------------------------

TEST_F(InputManagerTest, EachPressAndReleaseRaisesItsEventsOnce) {
    // Rows run one after another on the same manager, so each must release what it pressed. A null
    // `up` means that the release raises nothing, as for ESC and Tab. An empty onPress marks a
    // control that has no event here at all, such as the key 1 or the mouse button.
    const struct {
        const char* press;
        const char* release;
        std::map<std::string, int> onPress;  // after the press; the release adds `up`
        const char* up;
    } rows[] = {
        {"key down j", "key up j", {{"Down_J", 1}}, "Up_J"},
        {"pad down buttonWest", "pad up buttonWest", {{"Down_J", 1}}, "Up_J"},
        {"key down e", "key up e", {{"Down_E", 1}}, "Up_E"},
        {"pad trigger right 1", "pad trigger right 0", {{"Down_E", 1}}, "Up_E"},
        {"key down r", "key up r", {{"Down_R", 1}}, "Up_R"},
        {"pad down leftShoulder", "pad up leftShoulder", {{"Down_R", 1}}, "Up_R"},
        {"key down k", "key up k", {{"Down_K", 1}}, "Up_K"},
        {"pad down buttonNorth", "pad up buttonNorth", {{"Down_K", 1}}, "Up_K"},
        {"key down l", "key up l", {{"Down_L", 1}}, "Up_L"},
        {"pad down buttonEast", "pad up buttonEast", {{"Down_L", 1}}, "Up_L"},
        {"key down f", "key up f", {{"Down_F", 1}}, "Up_F"},
        {"key down q", "key up q", {{"Down_Q", 1}, {"交互", 1}}, "Up_Q"},
        {"key down v", "key up v", {{"Down_V", 1}}, "Up_V"},
        {"key down escape", "key up escape", {{"Down_ESC", 1}}, nullptr},
        {"pad down start", "pad up start", {{"Down_ESC", 1}}, nullptr},
        {"key down tab", "key up tab", {{"Down_Tab", 1}}, nullptr},
        {"pad down dpad/left", "pad up dpad/left", {{"Down_Tab", 1}}, nullptr},
        {"pad down buttonSouth", "pad up buttonSouth", {}, nullptr},
        {"key down 1", "key up 1", {}, nullptr},
        {"mouse down", "mouse up", {}, nullptr},
    };
    Mgr_Input& m = Manager();
    Events ev;
    Listen(m, ev);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.press);
        ev.Clear();
        Apply({row.press});
        Frames(3);  // held: no repeats
        EXPECT_EQ(ev.count, row.onPress);
        Apply({row.release});
        Frames(1);
        // Starts from the press counts, so a press raised again on release fails too. For q the
        // result is Down_Q 1, 交互 1 and Up_Q 1.
        auto want = row.onPress;
        if (row.up) want[row.up] = 1;
        EXPECT_EQ(ev.count, want);
    }
}

// Applies the keys before the manager exists, so its actions are enabled while the controls are
// already down.
TEST_F(InputManagerTest, AHeldKeyIsReportedAtEnableOnlyWhereTheActionAsksForIt) {
    // Held before the manager's first frame. Of the key actions only ESC checks the initial
    // state; J, E and V wait for a fresh press. The movement and pointer actions check it too.
    Apply({"key down escape", "key down j", "key down e", "key down v", "key down d", "mouse move 70 80",
           "mouse down"});
    Mgr_Input& m = Manager();
    Events ev;
    // Subscribing after the set-up frame is early enough: that frame only enables the actions, and
    // the held ESC is reported by the evaluation in the next one.
    Listen(m, ev);
    Frames(1);  // the first evaluation since the set-up
    EXPECT_EQ(ev.count, (std::map<std::string, int>{{"Down_ESC", 1}}));
    EXPECT_TRUE(Mgr_Input::mouse0Down()) << "the held button, reported at enable";
    EXPECT_FLOAT_EQ(Mgr_Input::mouse0DTU(), 1);
    EXPECT_EQ(Mgr_Input::mousePosition(), eng::Vec2(70, 80));
    ExpectAxes({1, 0}, "held d");

    // J, E and V do have release events, but their presses were not reported, so the counts must
    // stay at the single Down_ESC.
    Apply({"key up j", "key up e", "key up v", "key up escape"});
    Frames(1);
    EXPECT_EQ(ev.count, (std::map<std::string, int>{{"Down_ESC", 1}})) << "no release of a press never reported";
    // J went up in the step before, so this is a real change from up to down and must raise Down_J
    // without an initial state check.
    Apply({"key down j"});
    Frames(1);
    EXPECT_EQ(ev.count["Down_J"], 1) << "a fresh press counts";
}

TEST_F(InputManagerTest, HandlersRunInOrderAndUnsubscribeOneAtATime) {
    Mgr_Input& m = Manager();
    std::vector<std::string> order;
    // The handlers are kept in variables because -= needs the same handler again to find what to
    // remove.
    KeyHandler first([&] { order.push_back("Q1"); }, "Q1");
    KeyHandler twice([&] { order.push_back("Q2"); }, "Q2");
    m._Key_Down_Q += first;
    m._Key_Down_Q += twice;
    // Adding a handler a second time is not merged with the first: Q2 is expected twice in the
    // order below.
    m._Key_Down_Q += twice;
    m.F_更新交互事件(KeyHandler([&] { order.push_back("交互"); }));
    Apply({"key tap q"});
    Frames(2);
    EXPECT_THAT(order, testing::ElementsAre("Q1", "Q2", "Q2", "交互"));

    order.clear();
    // Removes one of the two Q2 entries and leaves the other. The direct call that follows raises
    // the event without a device or a frame, so the order can be checked at once.
    m._Key_Down_Q -= twice;
    m.F_Key_Down_Q();
    EXPECT_THAT(order, testing::ElementsAre("Q1", "Q2", "交互"));
    order.clear();
    m._Key_Down_Q -= twice;
    m._Key_Down_Q -= twice;  // not there any more: nothing
    // A null handler replaces the earlier one and must still be callable: Q goes on raising the
    // interaction event, now without effect.
    m.F_更新交互事件(nullptr);
    m.F_Key_Down_Q();
    EXPECT_THAT(order, testing::ElementsAre("Q1")) << "the interaction event now does nothing";
    EXPECT_EQ(m._Key_Down_Q.size(), 2u) << "its own no-op and Q1";
    // Raises the interaction event by itself, without Q's handlers. With the null handler in place
    // the order keeps its single Q1.
    m.F_触发交互事件();
    EXPECT_THAT(order, testing::ElementsAre("Q1"));
}

TEST_F(InputManagerTest, OnScreenButtonsRaiseOnlyThePresses) {
    Mgr_Input& m = Manager();
    Events ev;
    Listen(m, ev);
    // These calls reach the listeners immediately, with no frame in between. Comparing the whole
    // map shows that no matching Up event follows.
    m.F_Key_Down_J();
    m.F_Key_Down_K();
    EXPECT_EQ(ev.count, (std::map<std::string, int>{{"Down_J", 1}, {"Down_K", 1}}));
    // Scene controls reach them by name.
    EXPECT_TRUE(m.CallMethod("F_Key_Down_J"));
    EXPECT_EQ(ev.count["Down_J"], 2);
}

TEST_F(InputManagerTest, KeyEventsAndTheMergeGoOnWhilePaused) {
    Mgr_Input& m = Manager();
    Events ev;
    Listen(m, ev);
    // Only the time scale stops; frames still run. Both the key event and the movement merge must
    // therefore not depend on scaled time.
    eng::Time::setTimeScale(0);
    Apply({"key down j", "key down a"});
    Frames(1);
    EXPECT_EQ(ev.count["Down_J"], 1);
    ExpectAxes({-1, 0}, "a, paused");
}

// ---- movement --------------------------------------------------------------------------------------

// The release of everything a row pressed.
std::vector<std::string> Releases(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        // The prefix "key down " is 9 characters long, so "key down upArrow" becomes "key up
        // upArrow". Lines of a kind not handled here produce no release, so a new kind of row in
        // the movement test needs a branch of its own.
        if (l.starts_with("key down ")) out.push_back("key up " + l.substr(9));
        else if (l.starts_with("pad stick left")) out.push_back("pad stick left 0 0");
        else if (l.starts_with("joy stick")) out.push_back("joy stick 0 0");
    }
    return out;
}

TEST_F(InputManagerTest, MovementIsTheActionPlusTheJoystickCutToUnitLength) {
    const float r = 0.70710678f;
    // The cut happens after the sum and only above length 1. With s and a held the action gives
    // about (-0.707, -0.707); the stick's (-0.3, -0.3) makes that (-1.007, -1.007), which is cut
    // back to (-0.707, -0.707). With a held and the stick at (1, 0) the two cancel out.
    const struct {
        std::vector<std::string> lines;
        eng::Vec2 stick;  // the on-screen joystick's input
        eng::Vec2 want;
    } rows[] = {
        {{"key down w", "key down d"}, {0, 0}, {r, r}},
        {{"key down upArrow", "key down rightArrow"}, {0, 0}, {r, r}},
        {{"key down w"}, {1, 0}, {r, r}},  // (1, 1) before the cut
        {{"key down a"}, {1, 0}, {0, 0}},
        {{}, {0.5f, 0}, {0.5f, 0}},  // short vectors pass unchanged
        {{"key down d"}, {0, 0}, {1, 0}},  // length exactly 1: unchanged
        {{"key down w"}, {0, 0.5f}, {0, 1}},
        {{"key down s", "key down a"}, {-0.3f, -0.3f}, {-r, -r}},
        {{"pad stick left 0.5 0"}, {0, 0}, {0.46875f, 0}},  // after the dead zone, not lengthened
        {{"pad stick left 0 -1"}, {0, 0}, {0, -1}},
        {{"joy stick -1 0"}, {0, 0}, {-1, 0}},
        {{"key down d", "pad stick left 1 0"}, {0, 0}, {1, 0}},  // the stronger binding, not a sum
        // Resting sticks with drift: the devices' dead zone makes them exactly zero.
        {{"pad stick left 0.05 -0.04", "joy stick 0.1 0.02"}, {0, 0}, {0, 0}},
    };
    Mgr_Input& m = Manager();
    eng::Joystick& stick = eng::CreateObject("Joystick").AddComponent<eng::Joystick>();
    // The joystick is attached after the manager's set-up, so the merge has to pick up a reference
    // that is assigned later.
    m._Joystick = stick;
    for (const auto& row : rows) {
        const std::string what = testing::PrintToString(row.lines) + " + stick " + std::to_string(row.stick.x) +
                                 "," + std::to_string(row.stick.y);
        Apply(row.lines);
        stick.setInput(row.stick);
        Frames(1);
        ExpectAxes(row.want, what);
        // Let go of everything: exactly zero again, not nearly.
        Apply(Releases(row.lines));
        // The on-screen stick is not driven by the device lines, so Releases can't reset it and it
        // is set to zero separately.
        stick.setInput({0, 0});
        Frames(1);
        EXPECT_EQ(Mgr_Input::Horizontal(), 0.0f) << what << " released";
        EXPECT_EQ(Mgr_Input::Vertical(), 0.0f) << what << " released";
    }

    // A destroyed joystick counts as absent.
    stick.setInput({1, 0});
    Frames(1);
    ExpectAxes({1, 0}, "joystick right");
    // The manager's _Joystick is left as it is, so the merge itself must notice that the object is
    // gone. The local reference `stick` must not be used from here on.
    eng::Destroy(stick.object());
    Frames(2);
    ExpectAxes({0, 0}, "joystick destroyed");
}

// ---- pointer values --------------------------------------------------------------------------------

TEST_F(InputManagerTest, PointerValuesAreEmptyBeforeTheFirstFrameAndFollowThePointerAfter) {
    Apply({"mouse move 120 340", "mouse down"});
    // The static getter creates the manager on demand, but its actions don't exist until a frame
    // has run. Until then the getters return zero and false although the mouse has already moved
    // and is down.
    EXPECT_EQ(Mgr_Input::mousePosition(), eng::Vec2(0, 0));  // makes the manager
    EXPECT_FALSE(Mgr_Input::mouse0Down());
    EXPECT_EQ(Mgr_Input::mouse0DTU(), 0.0f);
    ASSERT_NE(Mgr_Input::Instance(), nullptr);
    EXPECT_EQ(Mgr_Input::Instance()->_QXVInput(), nullptr);

    Frames(2);  // set-up, then the first evaluation
    EXPECT_EQ(Mgr_Input::mousePosition(), eng::Vec2(120, 340));
    EXPECT_TRUE(Mgr_Input::mouse0Down());
    EXPECT_EQ(Mgr_Input::mouse0DTU(), 1.0f);
    Apply({"mouse up", "mouse move 10 20"});
    Frames(1);
    EXPECT_EQ(Mgr_Input::mousePosition(), eng::Vec2(10, 20));
    EXPECT_FALSE(Mgr_Input::mouse0Down());
    EXPECT_EQ(Mgr_Input::mouse0DTU(), 0.0f);
}

TEST_F(InputManagerTest, AFirstTouchTapDrivesMouse0Down) {
    Manager();
    const struct {
        // `down` is applied first and held for framesHeld frames, then `up` is applied. In the
        // last row only touch 6 is lifted, while touch 5, the first one, stays down.
        std::vector<std::string> down, up;
        int framesHeld;
        bool fires;
        const char* what;
    } rows[] = {
        {{"touch down 5 50 60"}, {"touch up 5"}, 1, true, "a tap of the first touch"},
        {{"touch down 5 50 60"}, {"touch up 5"}, 30, false, "held half a second: no tap"},
        {{"touch down 5 50 60"}, {"touch move 5 90 60", "touch up 5"}, 1, false, "moved 40 px: no tap"},
        {{"touch down 5 50 60", "touch down 6 300 400"}, {"touch up 6"}, 1, false, "a tap of the second touch"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Rows may leave a touch down or moved. Releasing everything and running two frames lets
        // any leftover tap pass before the next row starts.
        eng::InputDevices::Get().ReleaseAll();
        Frames(2);
        Apply(row.down);
        Frames(row.framesHeld);
        // The touch binding of this action is the tap control, which is known only when the finger
        // lifts, unlike the mouse button, which counts from the press.
        EXPECT_FALSE(Mgr_Input::mouse0Down()) << "not on the touch itself";
        Apply(row.up);
        Frames(1);
        EXPECT_EQ(Mgr_Input::mouse0Down(), row.fires);
        EXPECT_EQ(Mgr_Input::mouse0DTU(), row.fires ? 1.0f : 0.0f);
        Frames(1);
        EXPECT_FALSE(Mgr_Input::mouse0Down()) << "one frame only";
    }
    // The first touch's position is the pointer.
    EXPECT_EQ(Mgr_Input::mousePosition(), eng::Vec2(50, 60));
}

// Either condition is enough: the left button with any pointer id, or pointer id 0 with any
// button. Left with id 3 passes by the first, Right with id 0 by the second. The check is static
// and needs no world.
TEST(InputManagerPointer, LeftButtonOrFirstTouch) {
    const struct {
        eng::PointerButton button;
        int pointerId;
        bool want;
    } rows[] = {
        {eng::PointerButton::Left, eng::PointerEvent::kMouseLeft, true},
        {eng::PointerButton::Right, eng::PointerEvent::kMouseRight, false},
        {eng::PointerButton::Middle, eng::PointerEvent::kMouseMiddle, false},
        {eng::PointerButton::Left, 3, true},
        {eng::PointerButton::Right, 0, true},
    };
    for (const auto& r : rows) {
        eng::PointerEvent e;
        e.button = r.button;
        e.pointerId = r.pointerId;
        EXPECT_EQ(Mgr_Input::F_是鼠标左键或者第一个Touch(e), r.want) << r.pointerId;
    }
}

// ---- the joystick reset ----------------------------------------------------------------------------

class JoystickResetTest : public InputManagerTest {
protected:
    void SetUp() override {
        InputManagerTest::SetUp();
        // The window has the same size as the canvas's reference resolution, so the canvas scale
        // is 1 and touch pixels can be read as canvas units. ASSERT stops the test when the window
        // can't be opened.
        ASSERT_TRUE(eng::Window::OpenHeadless(1080, 1920));
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the window closes before the world is torn down.
        eng::Window::Close();
        InputManagerTest::TearDown();
    }
};

// A 200 x 200 stick centred at (200, 200) on a 1080 x 1920 canvas, with its knob.
eng::SceneObject& SpawnStick() {
    // With both anchors at the parent's lower left corner and a centred pivot, anchoredPosition is
    // the centre. The stick at (200, 200) with size 200 covers 100 to 300 on both axes.
    auto rect = [](std::vector<float> pos, std::vector<float> size) {
        return eng::Json{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {0, 0}},
                         {"pivot", {0.5f, 0.5f}}, {"anchoredPosition", pos}, {"sizeDelta", size}};
    };
    const eng::Json image = {{"type", "Image"}, {"color", "#ffffff"}, {"raycastTarget", true}};
    // The refs "Stick" and "Stick/Handle" are paths below the canvas, the same ones the test
    // passes to Find. Renaming an object means changing both.
    const eng::Json j = {
        {"name", "Canvas"},
        {"transform", {{"type", "RectTransform"}}},
        {"components", {{{"type", "Canvas"}, {"referenceResolution", {1080, 1920}}, {"match", 0.5f}}}},
        {"children",
         {{{"name", "Stick"},
           {"transform", rect({200, 200}, {200, 200})},
           {"components",
            {image, {{"type", "Joystick"}, {"background", {{"ref", "Stick"}}}, {"handle", {{"ref", "Stick/Handle"}}}}}},
           {"children",
            {{{"name", "Handle"},
              {"transform", rect({0, 0}, {80, 80})},
              {"components", {image}}}}}}}}};
    std::vector<std::string> errors;
    eng::SceneObject* tpl =
        eng::ObjectBuilder::BuildTemplate(j, "stick.json", eng::World::Get().templateScene(), errors);
    EXPECT_THAT(errors, testing::IsEmpty());
    // A function that returns a value can't use ASSERT, so a missing template is reported by
    // throwing before the pointer is dereferenced.
    if (!tpl) throw std::runtime_error("template did not build");
    return eng::Instantiate(*tpl);
}

TEST_F(JoystickResetTest, AResetInTheMiddleOfADragZeroesTheJoystickUntilTheNextDrag) {
    Mgr_Input& m = Manager();
    eng::SceneObject& canvas = SpawnStick();
    eng::Joystick& stick = *canvas.Find("Stick")->GetComponent<eng::Joystick>();
    eng::RectTransform& handle = *canvas.Find("Stick/Handle")->GetComponent<eng::RectTransform>();
    m._Joystick = stick;

    // The touch lands 50 units right of the centre at (200, 200). Against the stick's half width
    // of 100 that gives 0.5 on the horizontal axis.
    Apply({"touch down 1 250 200"});
    Frames(2);
    ExpectAxes({0.5f, 0}, "dragged right");
    EXPECT_NE(handle.anchoredPosition(), eng::Vec2(0, 0));

    // Direction and knob are checked straight after the call, without a frame. The two frames that
    // follow show that a finger resting at the old place doesn't bring the value back.
    JoystickExts::F_重置值(&stick);
    EXPECT_EQ(stick.Direction(), eng::Vec2(0, 0));
    EXPECT_EQ(handle.anchoredPosition(), eng::Vec2(0, 0));
    Frames(2);
    ExpectAxes({0, 0}, "reset while still held");

    // The same touch goes on without being lifted. It is now 100 units above the centre, a full
    // deflection, so the axes become (0, 1).
    Apply({"touch move 1 200 300"});
    Frames(2);
    ExpectAxes({0, 1}, "the next drag");

    // No joystick, or one without a knob: nothing breaks.
    JoystickExts::F_重置值(nullptr);
    stick.handle = nullptr;
    JoystickExts::F_重置值(&stick);
    EXPECT_EQ(stick.Direction(), eng::Vec2(0, 0));
}

}  // namespace
