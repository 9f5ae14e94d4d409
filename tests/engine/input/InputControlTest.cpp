/*
 * Checks the translation between binding paths and the controls they name. Resolve turns a path
 * into a list of controls, each with a device, code, slot and type, and a control can print itself
 * again in one canonical spelling. The table runs each path through both directions, so a change
 * to either side that breaks the round trip shows up. The remaining tests cover the touch
 * wildcard, blank paths, bad paths with their messages, and key names.
 */
#include <gtest/gtest.h>

#include "engine/input/InputControl.h"

using eng::ControlType;
using eng::InputControl;
using eng::InputDeviceKind;

namespace {

// One path with the control it must resolve to. The meaning of code depends on the device: an
// eng::Key for the keyboard, a GamepadButton or an InputControl constant for the pad. The slot is
// the touch number, so "touch3" gives 3, and it is 0 in the rows for other devices. The canonical
// text can differ from the input in more than case: "<AndroidJoystick>/stick" prints as
// "<Joystick>/stick", and blanks around a path are dropped.
struct PathCase {
    const char* path;
    InputDeviceKind device;
    uint16_t code;
    int slot;
    // The type follows the control and not the hardware behind it: a trigger counts as a Button
    // although its value is analog, one half of a stick is an Axis and the whole stick is a
    // Vector2.
    ControlType type;
    const char* canonical;
};

// Every path shape the game's action asset uses, plus case variants.
const PathCase kPaths[] = {
    {"<Keyboard>/w", InputDeviceKind::Keyboard, uint16_t(eng::Key::W), 0, ControlType::Button, "<Keyboard>/w"},
    {"<keyboard>/UPARROW", InputDeviceKind::Keyboard, uint16_t(eng::Key::UpArrow), 0, ControlType::Button, "<Keyboard>/upArrow"},
    {"<Keyboard>/1", InputDeviceKind::Keyboard, uint16_t(eng::Key::Digit1), 0, ControlType::Button, "<Keyboard>/1"},
    {"<Keyboard>/escape", InputDeviceKind::Keyboard, uint16_t(eng::Key::Escape), 0, ControlType::Button, "<Keyboard>/escape"},
    {"<Keyboard>/tab", InputDeviceKind::Keyboard, uint16_t(eng::Key::Tab), 0, ControlType::Button, "<Keyboard>/tab"},
    {"<Keyboard>/anyKey", InputDeviceKind::Keyboard, InputControl::AnyKey, 0, ControlType::Button, "<Keyboard>/anyKey"},
    {"<Mouse>/position", InputDeviceKind::Mouse, InputControl::MousePosition, 0, ControlType::Position, "<Mouse>/position"},
    {"<Mouse>/leftButton", InputDeviceKind::Mouse, InputControl::MouseLeft, 0, ControlType::Button, "<Mouse>/leftButton"},
    {"<VirtualMouse>/position", InputDeviceKind::VirtualMouse, InputControl::MousePosition, 0, ControlType::Position, "<VirtualMouse>/position"},
    {"<VirtualMouse>/leftButton", InputDeviceKind::VirtualMouse, InputControl::MouseLeft, 0, ControlType::Button, "<VirtualMouse>/leftButton"},
    {"<Touchscreen>/touch0/position", InputDeviceKind::Touchscreen, InputControl::TouchPosition, 0, ControlType::Position, "<Touchscreen>/touch0/position"},
    {"<Touchscreen>/touch0/tap", InputDeviceKind::Touchscreen, InputControl::TouchTap, 0, ControlType::Button, "<Touchscreen>/touch0/tap"},
    {"<Touchscreen>/touch3/Press", InputDeviceKind::Touchscreen, InputControl::TouchPress, 3, ControlType::Button, "<Touchscreen>/touch3/press"},
    {"<Gamepad>/buttonWest", InputDeviceKind::Gamepad, uint16_t(eng::GamepadButton::West), 0, ControlType::Button, "<Gamepad>/buttonWest"},
    {"<Gamepad>/BUTTONSOUTH", InputDeviceKind::Gamepad, uint16_t(eng::GamepadButton::South), 0, ControlType::Button, "<Gamepad>/buttonSouth"},
    {"<Gamepad>/select", InputDeviceKind::Gamepad, uint16_t(eng::GamepadButton::Select), 0, ControlType::Button, "<Gamepad>/select"},
    {"<Gamepad>/dpad/left", InputDeviceKind::Gamepad, uint16_t(eng::GamepadButton::DpadLeft), 0, ControlType::Button, "<Gamepad>/dpad/left"},
    {"<Gamepad>/rightTrigger", InputDeviceKind::Gamepad, InputControl::PadRightTrigger, 0, ControlType::Button, "<Gamepad>/rightTrigger"},
    {"<Gamepad>/leftShoulder", InputDeviceKind::Gamepad, uint16_t(eng::GamepadButton::LeftShoulder), 0, ControlType::Button, "<Gamepad>/leftShoulder"},
    {"<Gamepad>/leftStick", InputDeviceKind::Gamepad, InputControl::PadLeftStick, 0, ControlType::Vector2, "<Gamepad>/leftStick"},
    {"<Gamepad>/leftStick/up", InputDeviceKind::Gamepad, InputControl::PadLeftStickUp, 0, ControlType::Axis, "<Gamepad>/leftStick/up"},
    {"<Gamepad>/rightStick/Down", InputDeviceKind::Gamepad, InputControl::PadRightStickDown, 0, ControlType::Axis, "<Gamepad>/rightStick/down"},
    {"<AndroidJoystick>/stick", InputDeviceKind::Joystick, InputControl::JoyStick, 0, ControlType::Vector2, "<Joystick>/stick"},
    {"<Joystick>/button3", InputDeviceKind::Joystick, uint16_t(InputControl::JoyButton0 + 3), 0, ControlType::Button, "<Joystick>/button3"},
    {"  <Keyboard>/j  ", InputDeviceKind::Keyboard, uint16_t(eng::Key::J), 0, ControlType::Button, "<Keyboard>/j"},
};

TEST(InputControl, ResolvesEveryPathShape) {
    for (const auto& c : kPaths) {
        std::string error;
        auto controls = InputControl::Resolve(c.path, &error);
        // An assertion and not an expectation, because the lines below index the first element. On
        // failure the resolver's own message is printed with the path.
        ASSERT_EQ(controls.size(), 1u) << c.path << ": " << error;
        EXPECT_EQ(controls[0].device, c.device) << c.path;
        EXPECT_EQ(controls[0].code, c.code) << c.path;
        EXPECT_EQ(controls[0].slot, c.slot) << c.path;
        EXPECT_EQ(controls[0].type(), c.type) << c.path;
        EXPECT_EQ(controls[0].path(), c.canonical) << c.path;
        EXPECT_TRUE(error.empty()) << c.path;
        // The canonical form resolves back to the same control.
        auto again = InputControl::Resolve(controls[0].path());
        ASSERT_EQ(again.size(), 1u) << c.canonical;
        EXPECT_EQ(again[0], controls[0]) << c.canonical;
    }
}

// A star in place of the touch number yields one control for each slot, in slot order, so the
// index in the list equals the slot.
TEST(InputControl, TouchWildcardNamesEveryTouch) {
    auto controls = InputControl::Resolve("<Touchscreen>/touch*/Press");
    ASSERT_EQ(controls.size(), size_t(InputControl::MaxTouches));
    for (int i = 0; i < InputControl::MaxTouches; ++i) {
        EXPECT_EQ(controls[i].slot, i);
        EXPECT_EQ(controls[i].code, InputControl::TouchPress);
    }
}

// A binding that was left blank is legal, so a caller can tell it from a mistake: both give an
// empty list, but only a mistake fills the error text.
TEST(InputControl, EmptyPathBindsNothingWithoutError) {
    for (const char* p : {"", "   "}) {
        std::string error;
        EXPECT_TRUE(InputControl::Resolve(p, &error).empty());
        EXPECT_TRUE(error.empty()) << '"' << p << '"';
    }
}

// The message must hold both the reason and the path as it was written, so that a warning can be
// traced to its binding. Several rows sit right next to valid input: "pressure" begins with the
// valid "press", so a prefix match is not enough, and touch10 and button32 are numbers that must
// be refused instead of giving a slot or code out of range. "<Keyboard>w" lacks only the slash.
TEST(InputControl, BadPathsBindNothingAndSayWhy) {
    const struct {
        const char* path;
        const char* why;
    } cases[] = {
        {"w", "missing <device>"},
        {"<Keyboard", "malformed device"},
        {"<Keyboard>w", "malformed device"},
        {"<Keyboard>/notAKey", "unknown key"},
        {"<Gamepad>/buttonMiddle", "unknown gamepad control"},
        {"<Touchscreen>/touch10/press", "unknown touch"},
        {"<Touchscreen>/touch0/pressure", "unknown touch control"},
        {"<Touchscreen>/finger0/press", "unknown touch"},
        {"<Mouse>/wheel", "unknown mouse control"},
        {"<Joystick>/button32", "unknown joystick control"},
        {"<Pen>/tip", "unknown device"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_TRUE(InputControl::Resolve(c.path, &error).empty()) << c.path;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.path << " -> " << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
}

// Walks the enum from 1 up to Count, so a newly added key is covered without touching the test. It
// fails for a key without a usable name, and also when two keys share one, since a name can lead
// back to only one of them.
TEST(InputControl, KeyNamesRoundTrip) {
    for (int k = 1; k < int(eng::Key::Count); ++k) {
        auto key = eng::Key(k);
        EXPECT_EQ(InputControl::KeyFromName(InputControl::KeyName(key)), key) << InputControl::KeyName(key);
    }
    // The spelled-out digit name is accepted besides the bare digit that the paths use. An unknown
    // name gives Key::None and does not throw.
    EXPECT_EQ(InputControl::KeyFromName("digit7"), eng::Key::Digit7);
    EXPECT_EQ(InputControl::KeyFromName("nope"), eng::Key::None);
}

}  // namespace
