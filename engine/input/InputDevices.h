#pragma once
// Input device state: keyboard, mouse, touch screen, gamepads, the platform's joystick device and
// the virtual mouse. SDL events (HandleSdlEvent, during phase 1) and injected events (scripts,
// tests) take the same path, so both drive the same state.
//
// Screen points are pixels with the origin at the bottom left, y up. Sticks read with a radial
// dead zone, so a resting stick is exactly zero. Between two action evaluations each button keeps
// its highest and lowest value, so a press and release inside one frame is still seen.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputEvent.h"

namespace eng {

// A control's reading, as the action evaluation sees it.
struct ControlSample {
    Vec2 value{0, 0};     // scalar controls in x
    float magnitude = 0;  // |x| or the vector's length
    float high = 0;       // highest magnitude since the last evaluation
    float low = 0;        // lowest magnitude since the last evaluation
    uint64_t stamp = 0;   // position controls: when it last changed (0: never)
};

struct InputSettings {
    float pressPoint = 0.5f;     // a button or axis counts as pressed from here
    float releaseFactor = 0.75f; // ... and as released below pressPoint * releaseFactor
    float deadZoneMin = 0.125f;  // stick length below this reads zero
    float deadZoneMax = 0.925f;  // stick length above this reads one
    float tapTime = 0.2f;        // real seconds a touch may last and still be a tap
    float tapRadius = 10.0f;     // pixels a touch may stray and still be a tap
    float releasePoint() const { return pressPoint * releaseFactor; }
};

// One touch slot. A new finger takes the lowest free slot; a slot keeps its last position
// after the finger lifts.
struct TouchState {
    bool active = false;
    int touchId = 0;  // unique for each touch, from 1
    Vec2 position{0, 0}, startPosition{0, 0}, delta{0, 0};
    double startTime = 0;
};

class InputDevices {
public:
    static InputDevices& Get();

    InputSettings& settings() {  // for changing them: the actions look again
        ChangedAll();
        return settings_;
    }
    const InputSettings& settings() const { return settings_; }
    // Screen size in pixels, for touch positions and the y flip. SDL events keep it in step
    // with the window; until then (and headless) it is the default.
    static constexpr int kDefaultScreenWidth = 540, kDefaultScreenHeight = 960;
    void SetScreenSize(Vec2 size);
    Vec2 screenSize() const { return screen_; }

    // ---- injection: tests and scripts --------------------------------------------------------
    void InjectKey(Key key, bool down);
    void InjectMouseMove(Vec2 position);
    void InjectMouseButton(MouseButton button, bool down);
    void InjectMouseScroll(Vec2 delta);
    void InjectTouchDown(int finger, Vec2 position);
    void InjectTouchMove(int finger, Vec2 position);
    void InjectTouchUp(int finger);  // at its last position
    void InjectTouchUp(int finger, Vec2 position);
    // Gamepads and joysticks by slot (0 is the first); a slot that is not connected connects.
    void InjectGamepadConnect(int slot);
    void InjectGamepadDisconnect(int slot);
    void InjectGamepadButton(int slot, GamepadButton button, bool down);
    void InjectGamepadStick(int slot, GamepadStick stick, Vec2 raw);  // -1..1, y up, before the dead zone
    void InjectGamepadTrigger(int slot, GamepadTrigger trigger, float value);  // 0..1
    void InjectJoystickConnect(int slot);
    void InjectJoystickDisconnect(int slot);
    void InjectJoystickStick(int slot, Vec2 raw);
    void InjectJoystickButton(int slot, int button, bool down);
    // The virtual mouse exists from its first event until it is removed.
    void InjectVirtualMouseMove(Vec2 position);
    void InjectVirtualMouseButton(MouseButton button, bool down);
    void RemoveVirtualMouse();
    // Any device event; a tap presses and releases at once. Commands and frame deltas are ignored.
    void Apply(const InputEvent& e);
    // Releases every key, button and touch (focus lost).
    void ReleaseAll();

    // ---- platform ----------------------------------------------------------------------------
    // Sets SDL's hints: no mouse events from touches (a touch is not also a click), no touches
    // from the mouse, positional gamepad face buttons. Call before SDL_Init.
    static void ConfigureSdlHints();
    // ConfigureSdlHints, then starts SDL's game controller (and joystick) subsystem, so that
    // connected and plugged controllers arrive as events. The platform calls it before opening
    // the window; headless runs do not.
    static bool InitSdl();
    // Translates one SDL_Event (passed as a pointer to it); true when it was a device event.
    // Window events are looked at (size, focus lost releases everything) but answer false.
    // Pointer positions are converted from window points to the window's pixels, which also
    // become the screen size.
    bool HandleSdlEvent(const void* sdlEvent);
    // Closes the controllers and joysticks that HandleSdlEvent opened.
    void CloseSdlDevices();
    // Sees every translated SDL event before it applies (the recorder).
    using Observer = std::function<void(const InputEvent&)>;
    void SetSdlObserver(Observer observer) { observer_ = std::move(observer); }

    // ---- queries -----------------------------------------------------------------------------
    bool KeyHeld(Key key) const;
    bool anyKeyHeld() const { return keysHeld_ > 0; }
    bool mousePresent() const { return mouse_.present; }
    Vec2 mousePosition() const { return mouse_.position; }
    bool MouseButtonHeld(MouseButton button) const;
    bool virtualMousePresent() const { return vmouse_.present; }
    Vec2 virtualMousePosition() const { return vmouse_.position; }
    const TouchState& touch(int slot) const;
    int activeTouchCount() const;
    bool GamepadConnected(int slot) const;
    int gamepadCount() const;
    bool GamepadButtonHeld(int slot, GamepadButton button) const;
    Vec2 GamepadStickValue(int slot, GamepadStick stick) const;  // after the dead zone
    float GamepadTriggerValue(int slot, GamepadTrigger trigger) const;
    bool JoystickConnected(int slot) const;
    Vec2 JoystickStickValue(int slot) const;  // after the dead zone

    ControlSample Sample(const InputControl& control) const;
    // Grows whenever the state of a device kind in `mask` (bit per InputDeviceKind) changes, so an
    // action can skip an evaluation that cannot differ from the last.
    uint64_t generation(uint32_t mask) const {
        uint64_t sum = 0;
        for (int k = 0; k < kDeviceKinds; ++k)
            if (mask & (1u << k)) sum += generations_[k];
        return sum;
    }
    uint64_t generation(InputDeviceKind kind) const { return generations_[static_cast<int>(kind)]; }
    // Grows whenever Sample(control) may give something new: finer than the device kind's
    // generation (a key, the sticks or the buttons of the gamepads).
    uint64_t generation(const InputControl& control) const;
    // The counters behind it, for a caller that looks often: generation(control) == *a + *b.
    void GenerationCounters(const InputControl& control, const uint64_t** a, const uint64_t** b) const;
    static uint32_t Bit(InputDeviceKind kind) { return 1u << static_cast<int>(kind); }
    Vec2 ApplyDeadZone(Vec2 raw) const;

    // Engine side. Closes the window between two action evaluations (after phase 2).
    void EndFrame();
    // Drops all device state and restores the default settings and screen size.
    void Reset();

    static constexpr int MaxSlots = 8;  // gamepads, joysticks

private:
    struct Btn {
        float value = 0, high = 0, low = 0;
        bool listed = false;  // in touched_
        void Set(float v) {
            value = v;
            if (v > high) high = v;
            if (v < low) low = v;
        }
        void Close() { high = low = value; }
    };
    struct Pointer {
        bool present = false;
        Vec2 position{0, 0}, delta{0, 0}, scroll{0, 0};
        uint64_t stamp = 0;
        std::array<Btn, 3> buttons{};
    };
    struct TouchSlot {
        TouchState state;
        int finger = -1;
        Btn press, tap;
        bool tapPending = false;  // the tap pulse ends after this frame's evaluation
        float stray = 0;          // farthest distance from the start
        uint64_t stamp = 0, startStamp = 0;
    };
    struct Pad {
        bool connected = false;
        std::array<Btn, static_cast<size_t>(GamepadButton::Count)> buttons{};
        std::array<Btn, 2> triggers{};
        std::array<Vec2, 2> sticks{};  // raw
    };
    struct Joy {
        bool connected = false;
        Vec2 stick{0, 0};  // raw
        std::array<Btn, InputControl::JoyButtonCount> buttons{};
    };

    InputDevices();
    // Sets a button and lists it for the next EndFrame.
    void Press(Btn& b, float v) {
        if (!b.listed) {
            b.listed = true;
            touched_.push_back(&b);
        }
        b.Set(v);
    }
    // Channels of generation(control): one per key (0: any key), then these.
    static constexpr int kChannelMouse = static_cast<int>(Key::Count), kChannelTouch = kChannelMouse + 1,
                         kChannelPadSticks = kChannelMouse + 2, kChannelPadOther = kChannelMouse + 3,
                         kChannelJoystick = kChannelMouse + 4, kChannelVirtualMouse = kChannelMouse + 5,
                         kChannels = kChannelMouse + 6;
    // A change of the kind as a whole: every channel of it.
    void Changed(InputDeviceKind kind) {
        dirty_ |= Bit(kind);
        ++generations_[static_cast<int>(kind)];
        switch (kind) {
            case InputDeviceKind::Keyboard:
                for (int k = 0; k < kChannelMouse; ++k) Touch(k);
                break;
            case InputDeviceKind::Mouse: Touch(kChannelMouse); break;
            case InputDeviceKind::Touchscreen: Touch(kChannelTouch); break;
            case InputDeviceKind::Gamepad:
                Touch(kChannelPadSticks);
                Touch(kChannelPadOther);
                break;
            case InputDeviceKind::Joystick: Touch(kChannelJoystick); break;
            case InputDeviceKind::VirtualMouse: Touch(kChannelVirtualMouse); break;
        }
    }
    // A change of one channel of the kind.
    void Changed(InputDeviceKind kind, int channel) {
        dirty_ |= Bit(kind);
        ++generations_[static_cast<int>(kind)];
        Touch(channel);
    }
    void Touch(int channel) {
        channelDirty_[channel >> 6] |= uint64_t{1} << (channel & 63);
        ++channels_[channel];
    }
    void ChangedAll() {
        for (int k = 0; k < kDeviceKinds; ++k) Changed(static_cast<InputDeviceKind>(k));
    }
    static ControlSample FromBtn(const Btn& b);
    static ControlSample FromAxis(float v);
    static ControlSample FromVec(Vec2 v);
    ControlSample SamplePointer(const Pointer& p, uint16_t code) const;
    ControlSample SamplePad(const Pad& p, uint16_t code) const;
    ControlSample SampleJoy(const Joy& j, uint16_t code) const;
    Pad* PadAt(int slot, bool connect);
    Joy* JoyAt(int slot, bool connect);
    TouchSlot* FindFinger(int finger);
    void MovePointer(Pointer& p, Vec2 position);
    std::vector<InputEvent> ReleaseEvents() const;  // one event per held key, button and touch
    void TouchMoveTo(TouchSlot& t, Vec2 position);

    InputSettings settings_;
    Vec2 screen_{kDefaultScreenWidth, kDefaultScreenHeight};
    std::array<Btn, static_cast<size_t>(Key::Count)> keys_{};
    Btn anyKey_;
    int keysHeld_ = 0;
    Pointer mouse_, vmouse_;
    std::array<TouchSlot, InputControl::MaxTouches> touches_{};
    int nextTouchId_ = 1;
    std::vector<Pad> pads_;
    std::vector<Joy> joys_;
    uint64_t stamp_ = 0;
    static constexpr int kDeviceKinds = 6;
    std::array<uint64_t, kDeviceKinds> generations_{1, 1, 1, 1, 1, 1};
    uint32_t dirty_ = 0;  // device kinds changed since the last EndFrame
    std::array<uint64_t, kChannels> channels_{};              // generation of each channel
    std::array<uint64_t, (kChannels + 63) / 64> channelDirty_{};  // changed since the last EndFrame
    std::vector<Btn*> touched_;  // buttons set since the last EndFrame
    Observer observer_;
};

}  // namespace eng
