/*
 * Checks the device state that lies beneath the actions. Input enters as text lines, as injected
 * touches or as SDL events, is kept in the single InputDevices object, and is read back either
 * directly or by sampling a control path. The first tests cover dead zones, hot-plugging, touch
 * slots, taps and presses shorter than a frame. The later fixtures build on each other: one sends
 * hand-made SDL events and records the translated ones as text, the other uses a real window and
 * SDL's virtual joysticks.
 */
#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "InputTestUtil.h"

using eng::InputControl;
using eng::InputDevices;
using eng::Vec2;
using inputtest::Apply;
using inputtest::Frame;

namespace {

class Devices : public inputtest::InputTest {
protected:
    // A reference to the one shared instance, so whatever a test leaves behind is visible to the
    // next unless the state is reset in between.
    InputDevices& d = InputDevices::Get();
    eng::ControlSample Read(const char* path) {
        auto controls = InputControl::Resolve(path);
        EXPECT_EQ(controls.size(), 1u) << path;
        // at() throws when the path resolved to nothing, so a misspelt path fails the test and
        // cannot read past the end of the list.
        return d.Sample(controls.at(0));
    }
};

// The live range runs from 0.125 to 0.925, and the length, not each axis, is mapped onto 0 to 1.
// For (0.3, 0.4) the length is 0.5, which becomes (0.5 - 0.125) / 0.8 = 0.46875. Keeping the
// direction (0.6, 0.8) gives (0.28125, 0.375). Longer inputs are cut to length 1, so a stick
// pushed into a corner is no faster than one pushed straight.
TEST_F(Devices, RadialDeadZoneZeroesARestingStickAndRescalesTheRest) {
    const struct {
        Vec2 raw, expected;
    } cases[] = {
        {{0, 0}, {0, 0}},
        {{0.05f, -0.1f}, {0, 0}},     // drift of a resting stick
        {{0.125f, 0}, {0, 0}},        // at the inner edge
        {{0.525f, 0}, {0.5f, 0}},     // halfway through the live range
        {{0.3f, 0.4f}, {0.28125f, 0.375f}},  // length 0.5, direction kept
        {{0.925f, 0}, {1, 0}},        // at the outer edge
        {{0, -1}, {0, -1}},
        {{0.8f, 0.8f}, {0.7071068f, 0.7071068f}},  // beyond the outer edge: unit length
    };
    for (const auto& c : cases) {
        Vec2 v = d.ApplyDeadZone(c.raw);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5) << c.raw.x << "," << c.raw.y;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5) << c.raw.x << "," << c.raw.y;
    }
    // Sticks of both device kinds read through it; a resting one is exactly zero.
    Apply({"pad stick left 0.04 0.06", "joy stick 0.1 0"});
    EXPECT_EQ(Read("<Gamepad>/leftStick").value, Vec2(0, 0));
    EXPECT_EQ(Read("<Joystick>/stick").value, Vec2(0, 0));
    // The half axes are taken after the dead zone as well, so drift cannot leak through them.
    EXPECT_EQ(Read("<Gamepad>/leftStick/up").magnitude, 0.0f);
}

// Each half axis answers only for its own side and gives 0 for the other, while "x" keeps the
// sign. The dpad vector is not scaled on diagonals: up with right gives (1, 1), not length 1.
TEST_F(Devices, StickHalfAxesAndDpad) {
    Apply({"pad stick left -1 0", "pad stick right 0 1", "pad down dpadUp", "pad down dpadRight"});
    EXPECT_FLOAT_EQ(Read("<Gamepad>/leftStick/left").magnitude, 1);
    EXPECT_FLOAT_EQ(Read("<Gamepad>/leftStick/right").magnitude, 0);
    EXPECT_FLOAT_EQ(Read("<Gamepad>/leftStick/x").value.x, -1);
    EXPECT_FLOAT_EQ(Read("<Gamepad>/rightStick/up").magnitude, 1);
    EXPECT_FLOAT_EQ(Read("<Gamepad>/rightStick/down").magnitude, 0);
    EXPECT_EQ(Read("<Gamepad>/dpad").value, Vec2(1, 1));
    EXPECT_FLOAT_EQ(Read("<Gamepad>/dpad/up").magnitude, 1);
}

TEST_F(Devices, HotPlugConnectsAndDropsAPadsState) {
    EXPECT_EQ(d.gamepadCount(), 0);
    Apply({"pad 1 connect"});
    EXPECT_TRUE(d.GamepadConnected(1));
    EXPECT_FALSE(d.GamepadConnected(0));
    Apply({"pad 1 down buttonSouth", "pad 1 trigger right 0.7"});
    EXPECT_FLOAT_EQ(Read("<Gamepad>/buttonSouth").magnitude, 1);
    EXPECT_FLOAT_EQ(Read("<Gamepad>/rightTrigger").magnitude, 0.7f);
    // Unplugging must clear the held button along with the connection, otherwise the button would
    // stay down with nothing left to release it.
    Apply({"pad 1 disconnect"});
    EXPECT_EQ(d.gamepadCount(), 0);
    EXPECT_EQ(Read("<Gamepad>/buttonSouth").magnitude, 0);
    // A second pad's press counts while the first is idle: any pad drives "<Gamepad>".
    Apply({"pad 0 connect", "pad 2 down buttonWest"});
    EXPECT_FLOAT_EQ(Read("<Gamepad>/buttonWest").magnitude, 1);
}

// Slots are handed out in order of arrival, whatever the finger's id: finger 7 gets slot 0 and
// finger 3 gets slot 1. Lifting finger 7 does not move finger 3. Finger 9 then reuses slot 0 but
// gets touchId 3, so code that remembers the id can tell the new touch from the old one in the
// same slot.
TEST_F(Devices, TouchesTakeTheLowestFreeSlotAndGetFreshIds) {
    Apply({"touch down 7 10 20", "touch down 3 30 40"});
    EXPECT_EQ(d.touch(0).touchId, 1);
    EXPECT_EQ(d.touch(1).touchId, 2);
    EXPECT_EQ(d.touch(1).position, Vec2(30, 40));
    Apply({"touch move 7 15 25", "touch up 7"});
    EXPECT_FALSE(d.touch(0).active);
    EXPECT_EQ(d.touch(0).position, Vec2(15, 25));  // kept after the lift
    EXPECT_EQ(d.activeTouchCount(), 1);
    Apply({"touch down 9 50 60"});
    EXPECT_TRUE(d.touch(0).active);
    EXPECT_EQ(d.touch(0).touchId, 3);
    EXPECT_EQ(d.touch(0).startPosition, Vec2(50, 60));
}

TEST_F(Devices, TapIsAShortStillTouchAndLastsOneEvaluation) {
    const struct {
        const char* name;
        float heldSeconds;
        // How far the finger wanders before it comes back, in the same units as the touch
        // position. A distance of 6 is still a tap, 60 is a drag.
        float stray;
        bool tap;
    } cases[] = {
        {"quick", 0.1f, 0, true},
        {"quick with a small wobble", 0.1f, 6, true},
        {"long press", 0.5f, 0, false},
        {"drag", 0.1f, 60, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the devices and the clock start afresh, so no touch or elapsed time from the
        // previous case affects the next.
        d.Reset();
        eng::Time::Reset();
        d.InjectTouchDown(0, Vec2(100, 100));
        Frame();
        d.InjectTouchMove(0, Vec2(100 + c.stray, 100));
        d.InjectTouchMove(0, Vec2(100, 100));  // back where it started: the stray still counts
        // Moves the clock on while the finger is down, so this is the time the touch counts as
        // held.
        Frame(c.heldSeconds);
        d.InjectTouchUp(0);
        // The tap is already up before any frame runs, so the next evaluation can see it. That
        // frame then clears it, since no device event would ever release a tap. The high mark
        // lasts one frame longer and is gone after the next.
        EXPECT_EQ(Read("<Touchscreen>/touch0/tap").magnitude, c.tap ? 1.0f : 0.0f);
        Frame();  // the evaluation that sees the tap
        EXPECT_EQ(Read("<Touchscreen>/touch0/tap").magnitude, 0.0f);
        EXPECT_EQ(Read("<Touchscreen>/touch0/tap").high, c.tap ? 1.0f : 0.0f);  // its release is seen next
        Frame();
        EXPECT_EQ(Read("<Touchscreen>/touch0/tap").high, 0.0f);
    }
}

// The high mark keeps the strongest value since the last EndFrame, here 1 although the key is
// already up again. Without it a press and release between two frames would leave no trace.
// EndFrame brings it back to the current value, so the same press is not seen twice.
TEST_F(Devices, ButtonsRememberAPressWithinOneFrame) {
    Apply({"key down j", "key up j"});
    auto s = Read("<Keyboard>/j");
    EXPECT_EQ(s.magnitude, 0);
    EXPECT_EQ(s.high, 1);
    d.EndFrame();
    EXPECT_EQ(Read("<Keyboard>/j").high, 0);
}

// anyKey stays down until the last held key is released: letting go of a while b is held changes
// nothing.
TEST_F(Devices, AnyKeyAndEitherShift) {
    Apply({"key down a", "key down b", "key up a"});
    EXPECT_EQ(Read("<Keyboard>/anyKey").magnitude, 1);
    Apply({"key up b"});
    EXPECT_EQ(Read("<Keyboard>/anyKey").magnitude, 0);
    Apply({"key down rightShift"});
    EXPECT_EQ(Read("<Keyboard>/shift").magnitude, 1);
}

// A stamp of 0 marks a position that no device has supplied. Removing the virtual mouse must bring
// the stamp back to 0 and also release its button, or its last position would still compete with
// the real mouse.
TEST_F(Devices, VirtualMouseExistsOnlyWhileDriven) {
    EXPECT_FALSE(d.virtualMousePresent());
    EXPECT_EQ(Read("<VirtualMouse>/position").stamp, 0u);
    Apply({"vmouse move 10 20", "vmouse down"});
    EXPECT_TRUE(d.virtualMousePresent());
    EXPECT_EQ(Read("<VirtualMouse>/position").value, Vec2(10, 20));
    EXPECT_EQ(Read("<VirtualMouse>/leftButton").magnitude, 1);
    Apply({"vmouse remove"});
    EXPECT_FALSE(d.virtualMousePresent());
    EXPECT_EQ(Read("<VirtualMouse>/leftButton").magnitude, 0);
    EXPECT_EQ(Read("<VirtualMouse>/position").stamp, 0u);
}

TEST_F(Devices, ResetDropsEverything) {
    Apply({"key down j", "mouse move 5 5", "mouse down", "touch down 0 1 1", "pad stick left 1 0", "joy 1 connect",
           "vmouse move 1 1"});
    d.Reset();
    EXPECT_FALSE(d.anyKeyHeld());
    EXPECT_FALSE(d.mousePresent());
    EXPECT_FALSE(d.MouseButtonHeld(eng::MouseButton::Left));
    EXPECT_EQ(d.activeTouchCount(), 0);
    EXPECT_EQ(d.gamepadCount(), 0);
    EXPECT_FALSE(d.JoystickConnected(1));
    EXPECT_FALSE(d.virtualMousePresent());
}

// ---- SDL translation -------------------------------------------------------------------------

class SdlEvents : public Devices {
protected:
    void SetUp() override {
        Devices::SetUp();
        // The y flip and the scaling of finger positions depend on the screen size, so a fixed one
        // makes the expected points computable by hand.
        d.SetScreenSize(Vec2(1000, 2000));
        d.SetSdlObserver([this](const eng::InputEvent& e) { seen.push_back(e.ToString()); });
    }
    void TearDown() override {
        // The observer captures this fixture, and the devices object outlives it. If it were left
        // in place, a later event would write into a destroyed vector.
        d.SetSdlObserver(nullptr);
        Devices::TearDown();
    }
    // The return value tells whether the input code has dealt with the event, which is also true
    // for events it deliberately ignores.
    bool Send(SDL_Event e) { return d.HandleSdlEvent(&e); }
    static SDL_Event Key(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat;
        return e;
    }
    std::vector<std::string> seen;
};

// The repeat is sent after the key up, so a press made from it by mistake would show as a held
// key. Both 1 and 0 are checked because SDL orders its digit scancodes from 1 to 9 with 0 at the
// end, so an offset counted from 0 would go wrong.
TEST_F(SdlEvents, KeysByPositionIgnoringRepeats) {
    EXPECT_TRUE(Send(Key(SDL_KEYDOWN, SDL_SCANCODE_J)));
    EXPECT_TRUE(d.KeyHeld(eng::Key::J));
    EXPECT_TRUE(Send(Key(SDL_KEYUP, SDL_SCANCODE_J)));
    EXPECT_TRUE(Send(Key(SDL_KEYDOWN, SDL_SCANCODE_J, 1)));  // a repeat does not press again
    EXPECT_FALSE(d.KeyHeld(eng::Key::J));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_1));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_0));
    EXPECT_TRUE(d.KeyHeld(eng::Key::Digit1));
    EXPECT_TRUE(d.KeyHeld(eng::Key::Digit0));
    EXPECT_THAT(seen, ::testing::ElementsAre("key down j", "key up j", "key down 1", "key down 0"));
}

TEST_F(SdlEvents, MouseIsFlippedToBottomLeftAndSynthesizedMouseIsIgnored) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 100;
    m.motion.y = 300;
    EXPECT_TRUE(Send(m));
    // SDL counts y downwards from the top, so 300 on a screen 2000 high becomes 2000 - 300 = 1700.
    EXPECT_EQ(d.mousePosition(), Vec2(100, 1700));
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.which = SDL_TOUCH_MOUSEID;  // what SDL makes from a touch
    b.button.button = SDL_BUTTON_LEFT;
    EXPECT_TRUE(Send(b));
    EXPECT_FALSE(d.MouseButtonHeld(eng::MouseButton::Left));
    b.button.which = 0;
    // The click lies where the mouse already is, and the recorded list holds a single move.
    b.button.x = 100;
    b.button.y = 300;
    Send(b);
    EXPECT_TRUE(d.MouseButtonHeld(eng::MouseButton::Left));
    EXPECT_THAT(seen, ::testing::ElementsAre("mouse move 100 1700", "mouse down left"));
}

TEST_F(SdlEvents, FingersMapToScreenPointsAndSmallIds) {
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.touchId = 1;
    f.tfinger.fingerId = 987654321;
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.75f;
    Send(f);
    // SDL gives finger positions as fractions of the window: x is 0.25 * 1000 = 250, and y is
    // flipped first, (1 - 0.75) * 2000 = 500.
    EXPECT_EQ(d.touch(0).position, Vec2(250, 500));
    f.type = SDL_FINGERUP;
    Send(f);
    EXPECT_FALSE(d.touch(0).active);
    // SDL can also make touches out of mouse input. Taking them in would count one click as both a
    // mouse press and a touch, so they leave no state and no recorded event.
    f.tfinger.touchId = SDL_MOUSE_TOUCHID;  // a touch made from the mouse
    f.type = SDL_FINGERDOWN;
    Send(f);
    EXPECT_EQ(d.activeTouchCount(), 0);
    EXPECT_THAT(seen, ::testing::ElementsAre("touch down 0 250 500", "touch up 0 250 500"));
}

// Once the window has lost focus, the key up goes elsewhere and never arrives, so everything held
// has to be released at that moment. Keys, pad buttons and touches are all covered.
TEST_F(SdlEvents, FocusLossReleasesHeldInput) {
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_D));
    Apply({"pad down buttonSouth", "touch down 4 1 1"});
    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_FALSE(Send(w));  // the platform handles window events too
    EXPECT_FALSE(d.anyKeyHeld());
    EXPECT_FALSE(d.GamepadButtonHeld(0, eng::GamepadButton::South));
    EXPECT_EQ(d.activeTouchCount(), 0);
    EXPECT_THAT(seen, ::testing::Contains("key up d"));  // recorded like any other event
}

// Real SDL: a window for the pixel size, SDL's virtual joysticks for hot-plugging.
class SdlLive : public SdlEvents {
protected:
    void SetUp() override {
        SdlEvents::SetUp();
        // The video subsystem is tried only if the first call succeeded. On a machine where either
        // is unavailable the tests are skipped with SDL's reason and not reported as failures.
        if (!InputDevices::InitSdl() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    }
    void TearDown() override {
        // Opened devices have to be closed while the controller subsystem is still running, so
        // this comes before the quit.
        d.CloseSdlDevices();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        SdlEvents::TearDown();
    }
    // Values set on a virtual joystick take effect only at the next joystick update, which then
    // queues the events that the loop drains. Without this call after each change the checks would
    // still see the old state.
    void Pump() {
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) d.HandleSdlEvent(&e);
    }
};

// The event names its window, and that window's size replaces the 1000 by 2000 set by the fixture.
// The size has to be recorded before the move, because the flip uses it: 500 - 100 = 400.
TEST_F(SdlLive, PointerPositionsFollowTheWindowsPixels) {
    SDL_Window* w = SDL_CreateWindow("t", 0, 0, 300, 500, 0);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.windowID = SDL_GetWindowID(w);
    m.motion.x = 30;
    m.motion.y = 100;
    Send(m);
    EXPECT_EQ(d.screenSize(), Vec2(300, 500));
    EXPECT_EQ(d.mousePosition(), Vec2(30, 400));
    EXPECT_THAT(seen, ::testing::ElementsAre("screen 300 500", "mouse move 30 400"));
    SDL_DestroyWindow(w);
}

TEST_F(SdlLive, ControllersAndJoysticksComeAndGo) {
    int pad = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(pad, 0) << SDL_GetError();
    // The device is opened while its arrival event is handled. SDL finds a joystick by instance id
    // only once it is open, so the lookup below depends on this call.
    Pump();
    ASSERT_EQ(d.gamepadCount(), 1);
    SDL_Joystick* padHandle = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(pad));
    ASSERT_NE(padHandle, nullptr);
    // SDL's X button is the left one of the four by position, which is why West is expected below.
    SDL_JoystickSetVirtualButton(padHandle, SDL_CONTROLLER_BUTTON_X, 1);
    SDL_JoystickSetVirtualAxis(padHandle, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
    SDL_JoystickSetVirtualAxis(padHandle, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Pump();
    EXPECT_TRUE(d.GamepadButtonHeld(0, eng::GamepadButton::West));
    // SDL's stick axis is negative when pushed up, while the engine counts up as positive, so
    // -32768 has to come out as exactly 1.
    EXPECT_EQ(d.GamepadStickValue(0, eng::GamepadStick::Left), Vec2(0, 1));
    EXPECT_FLOAT_EQ(d.GamepadTriggerValue(0, eng::GamepadTrigger::Right), 1);

    // A joystick of unknown type is not a game controller and has to arrive as a plain joystick.
    // Its slots are counted apart from the pads, so it gets joystick 0 while pad 0 is connected.
    int joy = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 1, 0);
    ASSERT_GE(joy, 0) << SDL_GetError();
    Pump();
    ASSERT_TRUE(d.JoystickConnected(0));
    EXPECT_EQ(d.gamepadCount(), 1);  // the joystick is not a second pad
    SDL_Joystick* joyHandle = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(joy));
    ASSERT_NE(joyHandle, nullptr);
    SDL_JoystickSetVirtualAxis(joyHandle, 0, 32767);
    Pump();
    EXPECT_EQ(d.JoystickStickValue(0), Vec2(1, 0));

    SDL_JoystickDetachVirtual(joy);  // the later index first: detaching shifts the ones after it
    SDL_JoystickDetachVirtual(pad);
    Pump();
    EXPECT_EQ(d.gamepadCount(), 0);
    EXPECT_FALSE(d.JoystickConnected(0));
    // Only membership is checked, as stick and trigger movements are free to add further lines to
    // the record.
    EXPECT_THAT(seen, ::testing::IsSupersetOf({"pad 0 connect", "pad 0 down buttonWest", "joy 0 connect",
                                               "pad 0 disconnect", "joy 0 disconnect"}));
}

// With touch-to-mouse events off, SDL does not send a second, mouse-shaped copy of each touch.
// With button labels off, pad buttons are reported by position and not by what is printed on them,
// so West stays the left button on pads with a different lettering. The null check comes first
// because SDL answers null for a hint that was never set.
TEST_F(SdlEvents, HintsTurnOffTouchToMouseSynthesis) {
    InputDevices::ConfigureSdlHints();
    ASSERT_NE(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), nullptr);
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS), "0");
}

}  // namespace
