#pragma once
// One device event, as SDL delivers it translated, as a script line states it, and as the
// recorder writes it. Its text form is the script command without the time stamp, e.g.
// "key down j", "touch move 0 540 960", "pad 1 stick left 0.5 -1".
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/InputControl.h"

namespace eng {

struct InputEvent {
    enum class Type : uint8_t {
        KeyDown, KeyUp, KeyTap,
        MouseMove, MouseDown, MouseUp, MouseScroll,
        TouchDown, TouchMove, TouchUp, TouchTap,
        PadConnect, PadDisconnect, PadDown, PadUp, PadTap, PadStick, PadTrigger,
        JoyConnect, JoyDisconnect, JoyStick, JoyDown, JoyUp,
        VMouseMove, VMouseDown, VMouseUp, VMouseRemove,
        Screen,      // screen size in pixels (value)
        FrameDelta,  // real seconds of the frame (value.x); recorded for replays
        Command,     // anything else: handed to the runner (text)
    };

    static constexpr int kMaxScreen = 8192;  // largest screen side a script may state, in pixels

    Type type = Type::Command;
    int device = 0;   // gamepad or joystick slot; touch finger id
    int code = 0;     // Key, MouseButton, GamepadButton, stick/trigger index, joystick button
    Vec2 value{0, 0}; // position, stick, scroll, trigger (x), screen size, frame delta (x)
    bool hasValue = true;  // TouchUp: false keeps the touch's last position
    std::string text; // Command: the whole command line

    // Taps are a press and, one frame later, the release (the script player splits them).
    bool isTap() const { return type == Type::KeyTap || type == Type::TouchTap || type == Type::PadTap; }

    std::string ToString() const;
    // Parses a command line (without its time stamp). A line whose first word is no device
    // word becomes a Command. False, with *error, on a malformed device command.
    static bool Parse(std::string_view line, InputEvent* out, std::string* error);
};

}  // namespace eng
