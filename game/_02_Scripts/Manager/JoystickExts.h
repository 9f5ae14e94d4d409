#pragma once
// The game's addition to the on-screen joystick.
namespace eng {
class Joystick;
}

class JoystickExts {
public:
    JoystickExts() = delete;

    // Input (0, 0) and the knob back in the centre, as when the pointer is lifted; the pointer
    // that holds the stick keeps it, so its next drag moves it again. A missing joystick is
    // left alone; one without a handle only has its input cleared.
    static void F_重置值(eng::Joystick* joystick);
};
