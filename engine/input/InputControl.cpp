/*
 * Translates between control paths such as "<Gamepad>/leftStick/x" and controls made of a device,
 * a code and a touch slot, and tells what type of value a control has. Resolve splits a path into
 * device and remainder and looks the remainder up in that device's tables; path() reads the same
 * tables the other way. Names match in any case, but path() writes them as the tables spell them.
 * A path that cannot be resolved gives an empty list and an error text, not an exception.
 */
#include "engine/input/InputControl.h"

#include <array>
#include <cctype>

namespace eng {
namespace {

// Names of Key values, in enum order (index 0 is Key::None).
constexpr std::array<const char*, static_cast<size_t>(Key::Count)> kKeyNames = {
    "",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t",
    "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "space", "enter", "tab", "escape", "backspace", "backquote", "quote", "semicolon", "comma", "period",
    "slash", "backslash", "leftBracket", "rightBracket", "minus", "equals",
    "upArrow", "downArrow", "leftArrow", "rightArrow",
    "leftShift", "rightShift", "leftCtrl", "rightCtrl", "leftAlt", "rightAlt", "leftMeta", "rightMeta",
    "capsLock", "insert", "delete", "home", "end", "pageUp", "pageDown",
    "numpad0", "numpad1", "numpad2", "numpad3", "numpad4", "numpad5", "numpad6", "numpad7", "numpad8",
    "numpad9", "numpadEnter", "numpadPlus", "numpadMinus", "numpadMultiply", "numpadDivide", "numpadPeriod",
    "printScreen", "scrollLock", "pause", "contextMenu",
};

// One row of a device's table: the text after "<Device>/" and the code it stands for. Codes have a
// meaning only together with their device.
struct Named {
    const char* name;
    uint16_t code;
};

// Keyboard controls that are not a single Key. Their codes must not fall below Key::Count, because
// path() takes smaller codes as an index into kKeyNames.
constexpr Named kKeyboardExtra[] = {
    {"anyKey", InputControl::AnyKey}, {"shift", InputControl::Shift},
    {"ctrl", InputControl::Ctrl},     {"alt", InputControl::Alt},
};

// Serves both Mouse and VirtualMouse, which differ only in the device kind.
constexpr Named kMouse[] = {
    {"position", InputControl::MousePosition},     {"delta", InputControl::MouseDelta},
    {"scroll", InputControl::MouseScroll},         {"leftButton", InputControl::MouseLeft},
    {"rightButton", InputControl::MouseRight},     {"middleButton", InputControl::MouseMiddle},
};

// Holds no touch number: which touch is meant goes into the control's slot, so one row covers them
// all.
constexpr Named kTouch[] = {
    {"position", InputControl::TouchPosition}, {"delta", InputControl::TouchDelta},
    {"startPosition", InputControl::TouchStartPosition}, {"press", InputControl::TouchPress},
    {"tap", InputControl::TouchTap},
};

// The position in the array is the GamepadButton value. Count fixes the size, so a new button
// without a name at its place would leave a null pointer at the end, which the name comparison
// cannot take.
constexpr std::array<const char*, static_cast<size_t>(GamepadButton::Count)> kPadButtonNames = {
    "buttonSouth", "buttonEast", "buttonWest", "buttonNorth", "leftShoulder", "rightShoulder", "start",
    "select", "leftStickPress", "rightStickPress", "dpad/up", "dpad/down", "dpad/left", "dpad/right",
};

// Names are compared whole, slash included, so "dpad" here does not clash with the button
// "dpad/up". The codes must start at GamepadButton::Count or above, since type() and path() treat
// lower ones as buttons.
constexpr Named kPadExtra[] = {
    {"leftTrigger", InputControl::PadLeftTrigger},
    {"rightTrigger", InputControl::PadRightTrigger},
    {"leftStick", InputControl::PadLeftStick},
    {"rightStick", InputControl::PadRightStick},
    {"dpad", InputControl::PadDpad},
    {"leftStick/up", InputControl::PadLeftStickUp},
    {"leftStick/down", InputControl::PadLeftStickDown},
    {"leftStick/left", InputControl::PadLeftStickLeft},
    {"leftStick/right", InputControl::PadLeftStickRight},
    {"leftStick/x", InputControl::PadLeftStickX},
    {"leftStick/y", InputControl::PadLeftStickY},
    {"rightStick/up", InputControl::PadRightStickUp},
    {"rightStick/down", InputControl::PadRightStickDown},
    {"rightStick/left", InputControl::PadRightStickLeft},
    {"rightStick/right", InputControl::PadRightStickRight},
    {"rightStick/x", InputControl::PadRightStickX},
    {"rightStick/y", InputControl::PadRightStickY},
};

// Numbered buttons have no rows; Resolve and path() compute them from JoyButton0.
constexpr Named kJoystick[] = {
    {"stick", InputControl::JoyStick},          {"stick/up", InputControl::JoyStickUp},
    {"stick/down", InputControl::JoyStickDown}, {"stick/left", InputControl::JoyStickLeft},
    {"stick/right", InputControl::JoyStickRight}, {"stick/x", InputControl::JoyStickX},
    {"stick/y", InputControl::JoyStickY},       {"trigger", InputControl::JoyTrigger},
};

// The casts matter: std::tolower is undefined for negative values, which a plain char can hold for
// bytes outside ASCII.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Returns a pointer into the static table, or null when no row has the name. Taking the array by
// reference lets the compiler supply N.
template <size_t N> const Named* FindNamed(const Named (&table)[N], std::string_view name) {
    for (const auto& n : table)
        if (EqualsNoCase(n.name, name)) return &n;
    return nullptr;
}

// An unknown code gives "?", so path() still returns a readable text, though one that Resolve will
// refuse.
template <size_t N> const char* NameOf(const Named (&table)[N], uint16_t code) {
    for (const auto& n : table)
        if (n.code == code) return n.name;
    return "?";
}

// Returns a narrower view of the same characters; a text of blanks alone becomes empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Accepts one or two digits below `limit`, so v stays at 99 or less and cannot overflow. "12" goes
// 1, then 1 * 10 + 2 = 12; "07" gives 7. `out` is written only on success.
bool ParseIndex(std::string_view s, int limit, int* out) {
    if (s.empty() || s.size() > 2) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v >= limit) return false;
    *out = v;
    return true;
}

// `error` may be null when the caller does not want the text. The result reads like: unknown key
// in control path "<Keyboard>/foo".
void Fail(std::string* error, std::string_view path, const char* why) {
    if (error) *error = std::string(why) + " in control path \"" + std::string(path) + "\"";
}

}  // namespace

ControlType InputControl::type() const {
    switch (device) {
        case InputDeviceKind::Keyboard: return ControlType::Button;
        case InputDeviceKind::Mouse:
        case InputDeviceKind::VirtualMouse:
            if (code == MousePosition) return ControlType::Position;
            if (code == MouseDelta || code == MouseScroll) return ControlType::Vector2;
            return ControlType::Button;
        case InputDeviceKind::Touchscreen:
            if (code == TouchPosition || code == TouchStartPosition) return ControlType::Position;
            if (code == TouchDelta) return ControlType::Vector2;
            return ControlType::Button;
        case InputDeviceKind::Gamepad:
            // The order of tests matters: plain buttons go by range first, then the triggers and
            // the 2D controls by code. What is left, the stick directions and the x and y axes, is
            // an Axis.
            if (code < static_cast<uint16_t>(GamepadButton::Count)) return ControlType::Button;
            if (code == PadLeftTrigger || code == PadRightTrigger) return ControlType::Button;  // analog, with a press point
            if (code == PadLeftStick || code == PadRightStick || code == PadDpad) return ControlType::Vector2;
            return ControlType::Axis;
        case InputDeviceKind::Joystick:
            if (code == JoyStick) return ControlType::Vector2;
            // Relies on the codes from JoyStickUp to JoyStickY being consecutive, with no other
            // control among them. The trigger and the numbered buttons fall through to Button.
            if (code >= JoyStickUp && code <= JoyStickY) return ControlType::Axis;
            return ControlType::Button;
    }
    return ControlType::Button;
}

// Gives the table's spelling, not the text that was resolved: a control made from
// "<Keyboard>/return" comes back as "<Keyboard>/enter", and one from "<AndroidJoystick>" as
// "<Joystick>".
std::string InputControl::path() const {
    switch (device) {
        case InputDeviceKind::Keyboard:
            if (code < static_cast<uint16_t>(Key::Count)) return std::string("<Keyboard>/") + kKeyNames[code];
            return std::string("<Keyboard>/") + NameOf(kKeyboardExtra, code);
        case InputDeviceKind::Mouse: return std::string("<Mouse>/") + NameOf(kMouse, code);
        case InputDeviceKind::VirtualMouse: return std::string("<VirtualMouse>/") + NameOf(kMouse, code);
        case InputDeviceKind::Touchscreen:
            return "<Touchscreen>/touch" + std::to_string(slot) + "/" + NameOf(kTouch, code);
        case InputDeviceKind::Gamepad:
            if (code < static_cast<uint16_t>(GamepadButton::Count)) return std::string("<Gamepad>/") + kPadButtonNames[code];
            return std::string("<Gamepad>/") + NameOf(kPadExtra, code);
        case InputDeviceKind::Joystick:
            // Tested before the table, so JoyButton0 has to lie above the stick and trigger codes.
            // JoyButton0 + 3 gives "button3".
            if (code >= JoyButton0) return "<Joystick>/button" + std::to_string(code - JoyButton0);
            return std::string("<Joystick>/") + NameOf(kJoystick, code);
    }
    return {};
}

// Gives one control, or one per touch for "touch*". An empty list means either a blank path, which
// is no error, or a failure described in `error`. On success `error` is left as it was, so callers
// should pass it in empty.
std::vector<InputControl> InputControl::Resolve(std::string_view raw, std::string* error) {
    std::string_view path = Trim(raw);
    if (path.empty()) return {};
    if (path.front() != '<') {
        Fail(error, raw, "missing <device>");
        return {};
    }
    size_t close = path.find('>');
    // In "<Mouse>/leftButton" the ">" is at 6, so the device is the 5 characters from 1 and the
    // remainder starts at 8. "<Mouse>" alone is refused here; "<Mouse>/" gets through with an
    // empty remainder and fails in the table lookup.
    if (close == std::string_view::npos || close + 1 >= path.size() || path[close + 1] != '/') {
        Fail(error, raw, "malformed device");
        return {};
    }
    std::string_view deviceName = path.substr(1, close - 1);
    std::string_view rest = path.substr(close + 2);
    InputControl c;

    if (EqualsNoCase(deviceName, "Keyboard")) {
        c.device = InputDeviceKind::Keyboard;
        // Single keys come first; the combined controls such as "shift" are tried only when no key
        // has the name.
        Key k = KeyFromName(rest);
        if (k != Key::None) {
            c.code = static_cast<uint16_t>(k);
        } else if (const Named* n = FindNamed(kKeyboardExtra, rest)) {
            c.code = n->code;
        } else {
            Fail(error, raw, "unknown key");
            return {};
        }
        return {c};
    }
    if (EqualsNoCase(deviceName, "Mouse") || EqualsNoCase(deviceName, "VirtualMouse")) {
        c.device = EqualsNoCase(deviceName, "Mouse") ? InputDeviceKind::Mouse : InputDeviceKind::VirtualMouse;
        const Named* n = FindNamed(kMouse, rest);
        if (!n) {
            Fail(error, raw, "unknown mouse control");
            return {};
        }
        c.code = n->code;
        return {c};
    }
    if (EqualsNoCase(deviceName, "Touchscreen")) {
        c.device = InputDeviceKind::Touchscreen;
        // "touchN/control", "touch*/control", "primaryTouch/control" or "control" (the first touch).
        std::string_view touch, control = rest;
        // In "touch3/press", `touch` becomes "touch3" and `control` "press". Without a slash,
        // `touch` stays empty and the whole remainder is the control.
        size_t slash = rest.find('/');
        if (slash != std::string_view::npos) {
            touch = rest.substr(0, slash);
            control = rest.substr(slash + 1);
        }
        const Named* n = FindNamed(kTouch, control);
        if (!n) {
            Fail(error, raw, "unknown touch control");
            return {};
        }
        c.code = n->code;
        if (touch.empty() || EqualsNoCase(touch, "primaryTouch")) return {c};
        // The length test keeps the prefix comparison meaningful; a bare "touch" passes it and is
        // refused below, where ParseIndex gets an empty text.
        if (touch.size() < 5 || !EqualsNoCase(touch.substr(0, 5), "touch")) {
            Fail(error, raw, "unknown touch");
            return {};
        }
        std::string_view index = touch.substr(5);
        if (index == "*") {
            std::vector<InputControl> all;
            // The same control is copied once per slot, so a binding to "touch*" listens to every
            // touch.
            for (int i = 0; i < MaxTouches; ++i) {
                c.slot = static_cast<uint8_t>(i);
                all.push_back(c);
            }
            return all;
        }
        int slot = 0;
        if (!ParseIndex(index, MaxTouches, &slot)) {
            Fail(error, raw, "unknown touch");
            return {};
        }
        c.slot = static_cast<uint8_t>(slot);
        return {c};
    }
    if (EqualsNoCase(deviceName, "Gamepad")) {
        c.device = InputDeviceKind::Gamepad;
        GamepadButton b;
        // Buttons are tried first, so "dpad/up" becomes a button, while "dpad" falls through to
        // the 2D control in the table.
        if (GamepadButtonFromName(rest, &b)) {
            c.code = static_cast<uint16_t>(b);
        } else if (const Named* n = FindNamed(kPadExtra, rest)) {
            c.code = n->code;
        } else {
            Fail(error, raw, "unknown gamepad control");
            return {};
        }
        return {c};
    }
    if (EqualsNoCase(deviceName, "Joystick") || EqualsNoCase(deviceName, "AndroidJoystick")) {
        c.device = InputDeviceKind::Joystick;
        if (const Named* n = FindNamed(kJoystick, rest)) {
            c.code = n->code;
            return {c};
        }
        int index = 0;
        // More than 6 characters means at least one follows "button". "button12" parses 12, which
        // must be below JoyButtonCount, and gets the code JoyButton0 + 12.
        if (rest.size() > 6 && EqualsNoCase(rest.substr(0, 6), "button") &&
            ParseIndex(rest.substr(6), JoyButtonCount, &index)) {
            c.code = static_cast<uint16_t>(JoyButton0 + index);
            return {c};
        }
        Fail(error, raw, "unknown joystick control");
        return {};
    }
    Fail(error, raw, "unknown device");
    return {};
}

// Table names come before the aliases "digit0" to "digit9", "return" and "esc". "digit7" is Digit0
// + 7, which needs the digit keys to be consecutive in Key. An unknown or empty name gives
// Key::None.
Key InputControl::KeyFromName(std::string_view name) {
    for (size_t i = 1; i < kKeyNames.size(); ++i)
        if (EqualsNoCase(kKeyNames[i], name)) return static_cast<Key>(i);
    if (name.size() == 6 && EqualsNoCase(name.substr(0, 5), "digit") && name[5] >= '0' && name[5] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (name[5] - '0'));
    if (EqualsNoCase(name, "return")) return Key::Enter;
    if (EqualsNoCase(name, "esc")) return Key::Escape;
    return Key::None;
}

// A value out of range gives an empty string, not null, as Key::None does. The text is static, so
// the pointer stays valid.
const char* InputControl::KeyName(Key key) {
    auto i = static_cast<size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : "";
}

bool InputControl::GamepadButtonFromName(std::string_view name, GamepadButton* out) {
    for (size_t i = 0; i < kPadButtonNames.size(); ++i) {
        if (EqualsNoCase(kPadButtonNames[i], name)) {
            *out = static_cast<GamepadButton>(i);
            return true;
        }
    }
    // Scripts may also write the d-pad buttons without the slash.
    constexpr const char* kDpad[] = {"dpadUp", "dpadDown", "dpadLeft", "dpadRight"};
    // Needs the four d-pad values in the enum in the order of kDpad: "dpadLeft" is at 2, so it
    // becomes DpadUp + 2. `out` is left untouched when nothing matches.
    for (int i = 0; i < 4; ++i) {
        if (EqualsNoCase(kDpad[i], name)) {
            *out = static_cast<GamepadButton>(static_cast<int>(GamepadButton::DpadUp) + i);
            return true;
        }
    }
    return false;
}

// Returns the spelling with the slash for the d-pad, such as "dpad/up", and an empty string for
// Count or anything beyond it.
const char* InputControl::GamepadButtonName(GamepadButton button) {
    auto i = static_cast<size_t>(button);
    return i < kPadButtonNames.size() ? kPadButtonNames[i] : "";
}

}  // namespace eng
