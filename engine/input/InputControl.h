#pragma once
// Device kinds, keys, control codes and control paths ("<Keyboard>/w", "<Gamepad>/leftStick/up",
// "<Touchscreen>/touch*/press"). Paths are matched without regard to case.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class InputDeviceKind : uint8_t { Keyboard, Mouse, Touchscreen, Gamepad, Joystick, VirtualMouse };

// Physical keys (by position, independent of the keyboard layout).
enum class Key : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Space, Enter, Tab, Escape, Backspace, Backquote, Quote, Semicolon, Comma, Period, Slash,
    Backslash, LeftBracket, RightBracket, Minus, Equals,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt, LeftMeta, RightMeta,
    CapsLock, Insert, Delete, Home, End, PageUp, PageDown,
    Numpad0, Numpad1, Numpad2, Numpad3, Numpad4, Numpad5, Numpad6, Numpad7, Numpad8, Numpad9,
    NumpadEnter, NumpadPlus, NumpadMinus, NumpadMultiply, NumpadDivide, NumpadPeriod,
    PrintScreen, ScrollLock, Pause, ContextMenu,
    Count
};

enum class MouseButton : uint8_t { Left, Right, Middle };

// Face buttons by position: South is the bottom one, whatever its label.
enum class GamepadButton : uint8_t {
    South, East, West, North, LeftShoulder, RightShoulder, Start, Select,
    LeftStickPress, RightStickPress, DpadUp, DpadDown, DpadLeft, DpadRight,
    Count
};
enum class GamepadStick : uint8_t { Left, Right };
enum class GamepadTrigger : uint8_t { Left, Right };

// What a control yields. Position controls are screen points (pixels, origin bottom-left).
enum class ControlType : uint8_t { Button, Axis, Vector2, Position };

struct InputControl {
    // Keyboard codes: a Key value, or one of these synthetic keys.
    static constexpr uint16_t AnyKey = 200, Shift = 201, Ctrl = 202, Alt = 203;
    // Mouse and virtual mouse.
    enum MouseCode : uint16_t { MousePosition, MouseDelta, MouseScroll, MouseLeft, MouseRight, MouseMiddle };
    // One touch (`slot` says which).
    enum TouchCode : uint16_t { TouchPosition, TouchDelta, TouchStartPosition, TouchPress, TouchTap };
    // Gamepad: a GamepadButton value, or one of these.
    enum PadCode : uint16_t {
        PadLeftTrigger = 32, PadRightTrigger, PadLeftStick, PadRightStick, PadDpad,
        PadLeftStickUp, PadLeftStickDown, PadLeftStickLeft, PadLeftStickRight, PadLeftStickX, PadLeftStickY,
        PadRightStickUp, PadRightStickDown, PadRightStickLeft, PadRightStickRight, PadRightStickX, PadRightStickY,
    };
    // The platform's joystick device: its first two axes are the stick.
    enum JoyCode : uint16_t {
        JoyStick, JoyStickUp, JoyStickDown, JoyStickLeft, JoyStickRight, JoyStickX, JoyStickY,
        JoyTrigger, JoyButton0 = 16,  // JoyButton0 + n, n < JoyButtonCount
    };
    static constexpr int JoyButtonCount = 32;
    static constexpr int MaxTouches = 10;

    InputDeviceKind device = InputDeviceKind::Keyboard;
    uint16_t code = 0;
    uint8_t slot = 0;  // touch slot 0-9

    ControlType type() const;
    // Canonical path, e.g. "<Gamepad>/leftStick/up".
    std::string path() const;
    bool operator==(const InputControl&) const = default;

    // The controls a path names: one for most paths, every touch slot for "touch*", none for
    // an empty path. An unknown device or control gives none and sets *error.
    static std::vector<InputControl> Resolve(std::string_view path, std::string* error = nullptr);

    static Key KeyFromName(std::string_view name);  // Key::None when unknown
    static const char* KeyName(Key key);
    static bool GamepadButtonFromName(std::string_view name, GamepadButton* out);
    static const char* GamepadButtonName(GamepadButton button);
};

}  // namespace eng
