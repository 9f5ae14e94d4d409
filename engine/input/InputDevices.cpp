/*
 * Turns SDL events and injected input into one shared state for keyboard, mouse, touches,
 * gamepads, joysticks and a virtual mouse, and samples controls from it. HandleSdlEvent translates
 * an SDL event into InputEvent records, shows each to the observer and passes it to Apply, which
 * routes it to an Inject method. These methods mark the device and its channel as changed and then
 * update the state that Sample and the held and value queries read. EndFrame must run once the
 * frame's readers are done: it advances the generation counters, closes the buttons touched in the
 * frame and clears deltas and tap pulses.
 */
#include "engine/input/InputDevices.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {
namespace {

// Key::Count is 104, so real key codes stay below the synthetic ones, which start at 200 (AnyKey).
// Code that tests against kKeyCount relies on that gap to tell the two apart.
constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);

// Devices that HandleSdlEvent opened, by SDL instance id, and SDL fingers by our finger ids.
struct SdlDevices {
    // Each pair holds the open SDL handle, which has to be closed when its entry goes, and the
    // slot number the device was given.
    std::map<SDL_JoystickID, std::pair<SDL_GameController*, int>> pads;
    std::map<SDL_JoystickID, std::pair<SDL_Joystick*, int>> joys;
    std::map<SDL_FingerID, int> fingers;
};
// One shared table for the whole process, built at the first call. HandleSdlEvent, CloseSdlDevices
// and Reset all work on it.
SdlDevices& Sdl() {
    static SdlDevices s;
    return s;
}

// The table is built once and then indexed directly by scancode. Value initialisation makes every
// entry Key::None, since None is 0, so a scancode not set below is ignored by HandleSdlEvent.
const std::array<Key, SDL_NUM_SCANCODES>& ScancodeKeys() {
    static const std::array<Key, SDL_NUM_SCANCODES> table = [] {
        std::array<Key, SDL_NUM_SCANCODES> t{};
        auto set = [&](SDL_Scancode s, Key k) { t[s] = k; };
        // The loops rely on both enums listing the range without gaps and in the same order:
        // SDL_SCANCODE_A + 2 is C and so is Key::A + 2. Inserting a Key inside one of these runs
        // would shift the mapping.
        for (int i = 0; i < 26; ++i) set(SDL_Scancode(SDL_SCANCODE_A + i), Key(int(Key::A) + i));
        // SDL orders the digit row 1..9, 0.
        for (int i = 0; i < 9; ++i) set(SDL_Scancode(SDL_SCANCODE_1 + i), Key(int(Key::Digit1) + i));
        set(SDL_SCANCODE_0, Key::Digit0);
        for (int i = 0; i < 12; ++i) set(SDL_Scancode(SDL_SCANCODE_F1 + i), Key(int(Key::F1) + i));
        set(SDL_SCANCODE_SPACE, Key::Space);
        set(SDL_SCANCODE_RETURN, Key::Enter);
        set(SDL_SCANCODE_TAB, Key::Tab);
        set(SDL_SCANCODE_ESCAPE, Key::Escape);
        set(SDL_SCANCODE_BACKSPACE, Key::Backspace);
        set(SDL_SCANCODE_GRAVE, Key::Backquote);
        set(SDL_SCANCODE_APOSTROPHE, Key::Quote);
        set(SDL_SCANCODE_SEMICOLON, Key::Semicolon);
        set(SDL_SCANCODE_COMMA, Key::Comma);
        set(SDL_SCANCODE_PERIOD, Key::Period);
        set(SDL_SCANCODE_SLASH, Key::Slash);
        set(SDL_SCANCODE_BACKSLASH, Key::Backslash);
        set(SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket);
        set(SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket);
        set(SDL_SCANCODE_MINUS, Key::Minus);
        set(SDL_SCANCODE_EQUALS, Key::Equals);
        set(SDL_SCANCODE_UP, Key::UpArrow);
        set(SDL_SCANCODE_DOWN, Key::DownArrow);
        set(SDL_SCANCODE_LEFT, Key::LeftArrow);
        set(SDL_SCANCODE_RIGHT, Key::RightArrow);
        set(SDL_SCANCODE_LSHIFT, Key::LeftShift);
        set(SDL_SCANCODE_RSHIFT, Key::RightShift);
        set(SDL_SCANCODE_LCTRL, Key::LeftCtrl);
        set(SDL_SCANCODE_RCTRL, Key::RightCtrl);
        set(SDL_SCANCODE_LALT, Key::LeftAlt);
        set(SDL_SCANCODE_RALT, Key::RightAlt);
        set(SDL_SCANCODE_LGUI, Key::LeftMeta);
        set(SDL_SCANCODE_RGUI, Key::RightMeta);
        set(SDL_SCANCODE_CAPSLOCK, Key::CapsLock);
        set(SDL_SCANCODE_INSERT, Key::Insert);
        set(SDL_SCANCODE_DELETE, Key::Delete);
        set(SDL_SCANCODE_HOME, Key::Home);
        set(SDL_SCANCODE_END, Key::End);
        set(SDL_SCANCODE_PAGEUP, Key::PageUp);
        set(SDL_SCANCODE_PAGEDOWN, Key::PageDown);
        set(SDL_SCANCODE_KP_0, Key::Numpad0);
        // The keypad has the same order as the digit row in SDL, 1 to 9 and then 0, while Key
        // starts at Numpad0. That is why 0 is set on its own.
        for (int i = 0; i < 9; ++i) set(SDL_Scancode(SDL_SCANCODE_KP_1 + i), Key(int(Key::Numpad1) + i));
        set(SDL_SCANCODE_KP_ENTER, Key::NumpadEnter);
        set(SDL_SCANCODE_KP_PLUS, Key::NumpadPlus);
        set(SDL_SCANCODE_KP_MINUS, Key::NumpadMinus);
        set(SDL_SCANCODE_KP_MULTIPLY, Key::NumpadMultiply);
        set(SDL_SCANCODE_KP_DIVIDE, Key::NumpadDivide);
        set(SDL_SCANCODE_KP_PERIOD, Key::NumpadPeriod);
        set(SDL_SCANCODE_PRINTSCREEN, Key::PrintScreen);
        set(SDL_SCANCODE_SCROLLLOCK, Key::ScrollLock);
        set(SDL_SCANCODE_PAUSE, Key::Pause);
        set(SDL_SCANCODE_APPLICATION, Key::ContextMenu);
        return t;
    }();
    return table;
}

// Maps by position, A to South and B to East, which matches the pad only while SDL reports
// positions instead of labels; ConfigureSdlHints asks for that. Returns false and leaves *out
// alone for buttons without a GamepadButton, such as the guide button.
bool PadButtonFromSdl(int b, GamepadButton* out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: *out = GamepadButton::South; return true;
        case SDL_CONTROLLER_BUTTON_B: *out = GamepadButton::East; return true;
        case SDL_CONTROLLER_BUTTON_X: *out = GamepadButton::West; return true;
        case SDL_CONTROLLER_BUTTON_Y: *out = GamepadButton::North; return true;
        case SDL_CONTROLLER_BUTTON_BACK: *out = GamepadButton::Select; return true;
        case SDL_CONTROLLER_BUTTON_START: *out = GamepadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: *out = GamepadButton::LeftStickPress; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: *out = GamepadButton::RightStickPress; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: *out = GamepadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: *out = GamepadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: *out = GamepadButton::DpadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: *out = GamepadButton::DpadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: *out = GamepadButton::DpadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: *out = GamepadButton::DpadRight; return true;
        default: return false;
    }
}

// The 16-bit range is lopsided: 32767 gives exactly 1, but -32768 / 32767 is slightly below -1, so
// the clamp is needed to keep the result within -1 to 1.
float AxisFromSdl(int16_t v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }

// Extra buttons, such as the side buttons, give false, and the caller then drops the event.
bool MouseButtonFromSdl(uint8_t b, MouseButton* out) {
    switch (b) {
        case SDL_BUTTON_LEFT: *out = MouseButton::Left; return true;
        case SDL_BUTTON_RIGHT: *out = MouseButton::Right; return true;
        case SDL_BUTTON_MIDDLE: *out = MouseButton::Middle; return true;
        default: return false;
    }
}

// The pixel size of an event's window and its pixels per window point; false without one.
bool WindowScale(Uint32 windowId, Vec2* pixels, Vec2* scale) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) return false;
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetWindowSizeInPixels(w, &pw, &ph);
    SDL_GetWindowSize(w, &ww, &wh);
    // Also avoids dividing by zero for a window without an area. The outputs are written only on
    // success, so callers can keep a fallback in them, as the resize handling in HandleSdlEvent
    // does.
    if (pw <= 0 || ph <= 0 || ww <= 0 || wh <= 0) return false;
    *pixels = Vec2(float(pw), float(ph));
    *scale = Vec2(float(pw) / float(ww), float(ph) / float(wh));
    return true;
}

// Any-of for controls on several devices (gamepads, joysticks): the most actuated one.
void Merge(ControlSample& best, const ControlSample& s) {
    // Both maxima are taken before best may be overwritten, because high and low can come from
    // different devices than the value. With a held key (low 1) and another one that was up for
    // part of the frame (low 0), the merged low stays 1. On equal magnitude the earlier sample is
    // kept.
    float high = std::max(best.high, s.high), low = std::max(best.low, s.low);
    if (s.magnitude > best.magnitude) best = s;
    best.high = high;
    best.low = low;
}

}  // namespace

// Reserving MaxSlots up front means that the resize calls in PadAt and JoyAt never reallocate, as
// both refuse slots from MaxSlots on.
InputDevices::InputDevices() {
    // Slots never move: touched_ keeps pointers to their buttons.
    pads_.reserve(MaxSlots);
    joys_.reserve(MaxSlots);
    // This is only a starting capacity. The list may grow, since nothing here points into it.
    touched_.reserve(64);
}

// A function-local static, so the object is constructed at the first call and shared by all
// callers.
InputDevices& InputDevices::Get() {
    static InputDevices devices;
    return devices;
}

void InputDevices::SetScreenSize(Vec2 size) {
    // Sizes below one pixel are ignored and the last usable size stays in force.
    if (size.x >= 1 && size.y >= 1) screen_ = size;
}

// ---- injection -------------------------------------------------------------------------------

void InputDevices::InjectKey(Key key, bool down) {
    // Channel 0 is free for the any-key control because Key::None has no key state of its own;
    // GenerationCounters reads it for AnyKey.
    Changed(InputDeviceKind::Keyboard, 0);
    auto i = static_cast<size_t>(key);
    if (i == 0 || i >= kKeyCount) return;
    Btn& b = keys_[i];
    bool was = b.value > 0;
    // Repeated downs and stray ups must stop here, or keysHeld_ would drift. Two downs followed by
    // one up would leave the count at 1 and AnyKey held with no key pressed.
    if (was == down) return;
    Touch(static_cast<int>(i));
    Press(b, down ? 1.0f : 0.0f);
    keysHeld_ += down ? 1 : -1;
    // AnyKey follows the count and not the single key: with A and B held, releasing A leaves the
    // count at 1 and AnyKey stays down until B is released too.
    Press(anyKey_, keysHeld_ > 0 ? 1.0f : 0.0f);
}

// A stamp of 0 means that the pointer has had no position yet, so its first move gives no delta
// instead of a jump from the origin. Moves to (500,300) and then (510,300) give a delta of (10,0).
// Deltas add up until EndFrame, and the stamp advances only when the position changes or is first
// set.
void InputDevices::MovePointer(Pointer& p, Vec2 position) {
    p.present = true;
    if (p.stamp != 0) p.delta += position - p.position;
    // Pointers and touches draw from the same counter, so stamps can be compared across them: the
    // larger one moved more recently.
    if (p.stamp == 0 || position != p.position) p.stamp = ++stamp_;
    p.position = position;
}

void InputDevices::InjectMouseMove(Vec2 position) { Changed(InputDeviceKind::Mouse); MovePointer(mouse_, position); }

void InputDevices::InjectMouseButton(MouseButton button, bool down) {
    Changed(InputDeviceKind::Mouse);
    mouse_.present = true;
    Press(mouse_.buttons[static_cast<size_t>(button)], down ? 1.0f : 0.0f);
}

void InputDevices::InjectMouseScroll(Vec2 delta) {
    Changed(InputDeviceKind::Mouse);
    mouse_.present = true;
    // Scroll steps add up within a frame, so several wheel events between two EndFrame calls all
    // count.
    mouse_.scroll += delta;
}

// Only active slots match. A lifted touch keeps its last position in the slot but can no longer be
// found by its finger id.
InputDevices::TouchSlot* InputDevices::FindFinger(int finger) {
    for (auto& t : touches_)
        if (t.state.active && t.finger == finger) return &t;
    return nullptr;
}

void InputDevices::TouchMoveTo(TouchSlot& t, Vec2 position) {
    // The delta has to be taken before the position is overwritten.
    t.state.delta += position - t.state.position;
    if (position != t.state.position) t.stamp = ++stamp_;
    t.state.position = position;
    // Keeps the greatest distance from the start, not the current one. A finger that wanders 30
    // pixels away and comes back still has a stray of 30, so it does not pass as a tap with a
    // radius of 10.
    t.stray = std::max(t.stray, glm::length(position - t.state.startPosition));
}

void InputDevices::InjectTouchDown(int finger, Vec2 position) {
    Changed(InputDeviceKind::Touchscreen);
    // Without this check a second down for the same finger would occupy another slot, and a single
    // up would release only one of them.
    if (TouchSlot* t = FindFinger(finger)) {  // a repeated down is a move
        TouchMoveTo(*t, position);
        return;
    }
    // Takes the lowest free slot, so a touch stays in its slot until it is lifted and the slot is
    // then reused. touchId tells successive touches in one slot apart, as it grows with each new
    // touch.
    for (auto& t : touches_) {
        if (t.state.active) continue;
        t.finger = finger;
        t.state.active = true;
        t.state.touchId = nextTouchId_++;
        t.state.position = t.state.startPosition = position;
        t.state.delta = Vec2(0, 0);
        t.state.startTime = Time::unscaledTime();
        t.stray = 0;
        // Position and start position get the same fresh stamp. Later moves advance only the
        // position's stamp.
        t.stamp = t.startStamp = ++stamp_;
        Press(t.press, 1);
        return;
    }
    Log::Warning("input: more than " + std::to_string(InputControl::MaxTouches) + " touches, one ignored");
}

void InputDevices::InjectTouchMove(int finger, Vec2 position) {
    Changed(InputDeviceKind::Touchscreen);
    if (TouchSlot* t = FindFinger(finger)) TouchMoveTo(*t, position);
}

void InputDevices::InjectTouchUp(int finger) {
    Changed(InputDeviceKind::Touchscreen);
    // Without a position the touch ends where it last was, so the lift adds neither movement nor
    // stray.
    if (TouchSlot* t = FindFinger(finger)) InjectTouchUp(finger, t->state.position);
}

void InputDevices::InjectTouchUp(int finger, Vec2 position) {
    Changed(InputDeviceKind::Touchscreen);
    TouchSlot* t = FindFinger(finger);
    if (!t) return;
    // The final move comes first, so that a lift far from the start adds to stray before the tap
    // test below reads it.
    TouchMoveTo(*t, position);
    Press(t->press, 0);
    t->state.active = false;
    t->finger = -1;
    double held = Time::unscaledTime() - t->state.startTime;
    // A tap needs both a short hold and little movement over the whole touch. The tiny margin
    // keeps a hold of exactly tapTime from failing through rounding in the time subtraction.
    if (held <= settings_.tapTime + 1e-6 && t->stray <= settings_.tapRadius) {
        Press(t->tap, 1);
        // Tells EndFrame to release the tap button again, as no further event will do so.
        t->tapPending = true;
    }
}

// Returns the pad in a slot, or null when the slot is out of range or is not connected and connect
// is false. With connect set, a button or stick event alone is enough to bring a pad into being.
// Slots below the requested one are created too but stay disconnected.
InputDevices::Pad* InputDevices::PadAt(int slot, bool connect) {
    if (slot < 0 || slot >= MaxSlots) return nullptr;
    if (static_cast<size_t>(slot) >= pads_.size()) {
        if (!connect) return nullptr;
        pads_.resize(slot + 1);
    }
    Pad& p = pads_[slot];
    if (!p.connected) {
        if (!connect) return nullptr;
        // A newly connected pad starts from a blank state, so nothing held by an earlier pad in
        // this slot carries over.
        p = Pad{};
        p.connected = true;
        // Callers may have marked just the stick channel or just the other one, while a new pad
        // concerns the whole device. JoyAt has no such call because joysticks share a single
        // channel.
        Changed(InputDeviceKind::Gamepad);
    }
    return &p;
}

// Works as PadAt does, for joysticks: null for a slot outside 0 to MaxSlots - 1 or, without
// connect, for one that is not connected.
InputDevices::Joy* InputDevices::JoyAt(int slot, bool connect) {
    if (slot < 0 || slot >= MaxSlots) return nullptr;
    if (static_cast<size_t>(slot) >= joys_.size()) {
        if (!connect) return nullptr;
        joys_.resize(slot + 1);
    }
    Joy& j = joys_[slot];
    if (!j.connected) {
        if (!connect) return nullptr;
        j = Joy{};
        j.connected = true;
    }
    return &j;
}

// Connecting a slot that is already connected keeps its current buttons and sticks.
void InputDevices::InjectGamepadConnect(int slot) { Changed(InputDeviceKind::Gamepad); PadAt(slot, true); }

void InputDevices::InjectGamepadDisconnect(int slot) {
    Changed(InputDeviceKind::Gamepad);
    // The slot is blanked but stays in the vector, so the other pads keep their slot numbers.
    if (Pad* p = PadAt(slot, false)) *p = Pad{};
}

void InputDevices::InjectGamepadButton(int slot, GamepadButton button, bool down) {
    Changed(InputDeviceKind::Gamepad, kChannelPadOther);
    if (button >= GamepadButton::Count) return;
    if (Pad* p = PadAt(slot, true)) Press(p->buttons[static_cast<size_t>(button)], down ? 1.0f : 0.0f);
}

void InputDevices::InjectGamepadStick(int slot, GamepadStick stick, Vec2 raw) {
    Changed(InputDeviceKind::Gamepad, kChannelPadSticks);
    // The stick is stored raw, limited on each axis. The dead zone is applied on reading, so
    // changed settings act at once, and HandleSdlEvent can combine a new axis value with the
    // untouched other one.
    if (Pad* p = PadAt(slot, true))
        p->sticks[static_cast<size_t>(stick) & 1] = glm::clamp(raw, Vec2(-1), Vec2(1));
}

void InputDevices::InjectGamepadTrigger(int slot, GamepadTrigger trigger, float value) {
    Changed(InputDeviceKind::Gamepad, kChannelPadOther);
    // Triggers are kept as buttons with an analog value, so they are pressed, closed and sampled
    // along the same path as real buttons.
    if (Pad* p = PadAt(slot, true)) Press(p->triggers[static_cast<size_t>(trigger) & 1], std::clamp(value, 0.0f, 1.0f));
}

void InputDevices::InjectJoystickConnect(int slot) { Changed(InputDeviceKind::Joystick); JoyAt(slot, true); }

void InputDevices::InjectJoystickDisconnect(int slot) {
    Changed(InputDeviceKind::Joystick);
    if (Joy* j = JoyAt(slot, false)) *j = Joy{};
}

void InputDevices::InjectJoystickStick(int slot, Vec2 raw) {
    Changed(InputDeviceKind::Joystick);
    if (Joy* j = JoyAt(slot, true)) j->stick = glm::clamp(raw, Vec2(-1), Vec2(1));
}

void InputDevices::InjectJoystickButton(int slot, int button, bool down) {
    Changed(InputDeviceKind::Joystick);
    if (button < 0 || button >= InputControl::JoyButtonCount) return;
    if (Joy* j = JoyAt(slot, true)) Press(j->buttons[button], down ? 1.0f : 0.0f);
}

void InputDevices::InjectVirtualMouseMove(Vec2 position) { Changed(InputDeviceKind::VirtualMouse); MovePointer(vmouse_, position); }

void InputDevices::InjectVirtualMouseButton(MouseButton button, bool down) {
    Changed(InputDeviceKind::VirtualMouse);
    vmouse_.present = true;
    Press(vmouse_.buttons[static_cast<size_t>(button)], down ? 1.0f : 0.0f);
}

// Blanking the pointer also sets its stamp back to 0, so the first move of a later virtual mouse
// gives no delta.
void InputDevices::RemoveVirtualMouse() { Changed(InputDeviceKind::VirtualMouse); vmouse_ = Pointer{}; }

// The single route from a recorded or translated event to the state. The meaning of device depends
// on the type: a finger id for touches, a slot for pads and joysticks, and unused for keyboard and
// mouse.
void InputDevices::Apply(const InputEvent& e) {
    using T = InputEvent::Type;
    // The Inject methods for mouse buttons index their array without a check, so the code is
    // limited to the three buttons here; 7, for instance, becomes 2, the middle one.
    auto button = [&] { return static_cast<MouseButton>(std::clamp(e.code, 0, 2)); };
    switch (e.type) {
        case T::KeyDown: InjectKey(static_cast<Key>(e.code), true); break;
        case T::KeyUp: InjectKey(static_cast<Key>(e.code), false); break;
        case T::KeyTap:
            // Down and up both land in the same frame, so the key is already up again when readers
            // look at its current value.
            InjectKey(static_cast<Key>(e.code), true);
            InjectKey(static_cast<Key>(e.code), false);
            break;
        case T::MouseMove: InjectMouseMove(e.value); break;
        case T::MouseDown: InjectMouseButton(button(), true); break;
        case T::MouseUp: InjectMouseButton(button(), false); break;
        case T::MouseScroll: InjectMouseScroll(e.value); break;
        case T::TouchDown: InjectTouchDown(e.device, e.value); break;
        case T::TouchMove: InjectTouchMove(e.device, e.value); break;
        case T::TouchUp:
            if (e.hasValue) InjectTouchUp(e.device, e.value);
            else InjectTouchUp(e.device);
            break;
        case T::TouchTap:
            InjectTouchDown(e.device, e.value);
            InjectTouchUp(e.device, e.value);
            break;
        case T::PadConnect: InjectGamepadConnect(e.device); break;
        case T::PadDisconnect: InjectGamepadDisconnect(e.device); break;
        case T::PadDown: InjectGamepadButton(e.device, static_cast<GamepadButton>(e.code), true); break;
        case T::PadUp: InjectGamepadButton(e.device, static_cast<GamepadButton>(e.code), false); break;
        case T::PadTap:
            InjectGamepadButton(e.device, static_cast<GamepadButton>(e.code), true);
            InjectGamepadButton(e.device, static_cast<GamepadButton>(e.code), false);
            break;
        case T::PadStick: InjectGamepadStick(e.device, static_cast<GamepadStick>(e.code & 1), e.value); break;
        case T::PadTrigger: InjectGamepadTrigger(e.device, static_cast<GamepadTrigger>(e.code & 1), e.value.x); break;
        case T::JoyConnect: InjectJoystickConnect(e.device); break;
        case T::JoyDisconnect: InjectJoystickDisconnect(e.device); break;
        case T::JoyStick: InjectJoystickStick(e.device, e.value); break;
        case T::JoyDown: InjectJoystickButton(e.device, e.code, true); break;
        case T::JoyUp: InjectJoystickButton(e.device, e.code, false); break;
        case T::VMouseMove: InjectVirtualMouseMove(e.value); break;
        case T::VMouseDown: InjectVirtualMouseButton(button(), true); break;
        case T::VMouseUp: InjectVirtualMouseButton(button(), false); break;
        case T::VMouseRemove: RemoveVirtualMouse(); break;
        case T::Screen: SetScreenSize(e.value); break;
        // These two types carry no device state, so applying them changes nothing here.
        case T::FrameDelta:
        case T::Command: break;
    }
}

// Lists the events that would bring everything now held back to rest, without changing any state.
// The caller decides whether to apply them directly, as ReleaseAll does, or to show them to the
// observer first, as the focus loss handling does. Pointer positions and connections are left as
// they are.
std::vector<InputEvent> InputDevices::ReleaseEvents() const {
    using T = InputEvent::Type;
    std::vector<InputEvent> out;
    auto add = [&](T type, int device, int code) {
        InputEvent e;
        e.type = type;
        e.device = device;
        e.code = code;
        out.push_back(e);
    };
    // Starts at 1 to skip Key::None. AnyKey needs no event of its own, as InjectKey lowers it with
    // the last key.
    for (size_t k = 1; k < kKeyCount; ++k)
        if (keys_[k].value > 0) add(T::KeyUp, 0, static_cast<int>(k));
    for (int b = 0; b < 3; ++b) {
        if (mouse_.buttons[b].value > 0) add(T::MouseUp, 0, b);
        if (vmouse_.buttons[b].value > 0) add(T::VMouseUp, 0, b);
    }
    for (const auto& t : touches_) {
        if (!t.state.active) continue;
        add(T::TouchUp, t.finger, 0);
        // Makes Apply lift the finger at its last position instead of at the event's value.
        out.back().hasValue = false;
    }
    for (size_t s = 0; s < pads_.size(); ++s) {
        if (!pads_[s].connected) continue;
        for (size_t b = 0; b < pads_[s].buttons.size(); ++b)
            if (pads_[s].buttons[b].value > 0) add(T::PadUp, static_cast<int>(s), static_cast<int>(b));
        for (int i = 0; i < 2; ++i) {
            if (pads_[s].triggers[i].value > 0) add(T::PadTrigger, static_cast<int>(s), i);
            if (pads_[s].sticks[i] != Vec2(0, 0)) add(T::PadStick, static_cast<int>(s), i);
        }
    }
    for (size_t s = 0; s < joys_.size(); ++s) {
        if (!joys_[s].connected) continue;
        for (int b = 0; b < InputControl::JoyButtonCount; ++b)
            if (joys_[s].buttons[b].value > 0) add(T::JoyUp, static_cast<int>(s), b);
        if (joys_[s].stick != Vec2(0, 0)) add(T::JoyStick, static_cast<int>(s), 0);
    }
    return out;
}

void InputDevices::ReleaseAll() {
    // ReleaseEvents returns a finished list, so applying the events cannot disturb the loops that
    // look for held controls. The observer does not see these events.
    for (const auto& e : ReleaseEvents()) Apply(e);
}

// ---- queries ---------------------------------------------------------------------------------

bool InputDevices::KeyHeld(Key key) const {
    // Only physical keys are answered. Key::None and anything from Key::Count on give false;
    // Shift, Ctrl, Alt and AnyKey go through Sample.
    auto i = static_cast<size_t>(key);
    return i > 0 && i < kKeyCount && keys_[i].value > 0;
}

bool InputDevices::MouseButtonHeld(MouseButton button) const {
    return mouse_.buttons[static_cast<size_t>(button) % 3].value > 0;
}

const TouchState& InputDevices::touch(int slot) const {
    // A slot out of range gets this shared inactive state, so the returned reference is valid for
    // any argument.
    static const TouchState none;
    if (slot < 0 || slot >= InputControl::MaxTouches) return none;
    // The slot may hold a lifted touch, which keeps its last position and id; check active before
    // treating it as a finger on the screen.
    return touches_[slot].state;
}

int InputDevices::activeTouchCount() const {
    int n = 0;
    for (const auto& t : touches_) n += t.state.active ? 1 : 0;
    return n;
}

// Accepts any slot number, including negative ones and slots never used. The other gamepad queries
// call it first and index pads_ only when it gives true.
bool InputDevices::GamepadConnected(int slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < pads_.size() && pads_[slot].connected;
}

int InputDevices::gamepadCount() const {
    int n = 0;
    for (const auto& p : pads_) n += p.connected ? 1 : 0;
    return n;
}

bool InputDevices::GamepadButtonHeld(int slot, GamepadButton button) const {
    return GamepadConnected(slot) && button < GamepadButton::Count &&
           pads_[slot].buttons[static_cast<size_t>(button)].value > 0;
}

Vec2 InputDevices::GamepadStickValue(int slot, GamepadStick stick) const {
    return GamepadConnected(slot) ? ApplyDeadZone(pads_[slot].sticks[static_cast<size_t>(stick) & 1]) : Vec2(0, 0);
}

float InputDevices::GamepadTriggerValue(int slot, GamepadTrigger trigger) const {
    return GamepadConnected(slot) ? pads_[slot].triggers[static_cast<size_t>(trigger) & 1].value : 0.0f;
}

bool InputDevices::JoystickConnected(int slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < joys_.size() && joys_[slot].connected;
}

Vec2 InputDevices::JoystickStickValue(int slot) const {
    return JoystickConnected(slot) ? ApplyDeadZone(joys_[slot].stick) : Vec2(0, 0);
}

// Rescales by the length of the whole vector, so the direction is kept. With limits 0.125 and
// 0.925, a length of 0.525 becomes (0.525 - 0.125) / 0.8 = 0.5, anything up to 0.125 gives zero
// and anything from 0.925 on gives length 1. If the limits are equal or reversed, every length
// above the lower limit gives 1.
Vec2 InputDevices::ApplyDeadZone(Vec2 raw) const {
    float len = glm::length(raw);
    float lo = settings_.deadZoneMin, hi = settings_.deadZoneMax;
    // The test for zero still matters when the lower limit is negative, as the last line divides
    // by len.
    if (len <= lo || len == 0) return Vec2(0, 0);
    float t = hi > lo ? (std::min(len, hi) - lo) / (hi - lo) : 1.0f;
    return raw * (t / len);
}

ControlSample InputDevices::FromBtn(const Btn& b) {
    ControlSample s;
    s.value = Vec2(b.value, 0);
    s.magnitude = std::fabs(b.value);
    s.high = b.high;
    s.low = b.low;
    return s;
}

// Axes and vectors keep no history within the frame, unlike buttons, so high and low are both just
// the current magnitude.
ControlSample InputDevices::FromAxis(float v) {
    ControlSample s;
    s.value = Vec2(v, 0);
    s.magnitude = s.high = s.low = std::fabs(v);
    return s;
}

ControlSample InputDevices::FromVec(Vec2 v) {
    ControlSample s;
    s.value = v;
    s.magnitude = s.high = s.low = glm::length(v);
    return s;
}

ControlSample InputDevices::SamplePointer(const Pointer& p, uint16_t code) const {
    switch (code) {
        case InputControl::MousePosition: {
            ControlSample s = FromVec(p.position);
            // Only positions carry a stamp. Their magnitude is merely the distance from the
            // screen's corner, so recency is the useful measure for them.
            s.stamp = p.stamp;
            return s;
        }
        case InputControl::MouseDelta: return FromVec(p.delta);
        case InputControl::MouseScroll: return FromVec(p.scroll);
        case InputControl::MouseLeft: return FromBtn(p.buttons[0]);
        case InputControl::MouseRight: return FromBtn(p.buttons[1]);
        case InputControl::MouseMiddle: return FromBtn(p.buttons[2]);
        default: return {};
    }
}

ControlSample InputDevices::SamplePad(const Pad& p, uint16_t code) const {
    // Button codes run from 0 to 13 and the PadCode values start at 32, so a code below Count can
    // index the button array directly.
    if (code < static_cast<uint16_t>(GamepadButton::Count)) return FromBtn(p.buttons[code]);
    // Turns a signed axis into a one-sided one. For a stick at y = -0.8, up gives 0 and down gives
    // 0.8.
    auto half = [](float v) { return std::max(0.0f, v); };
    switch (code) {
        case InputControl::PadLeftTrigger: return FromBtn(p.triggers[0]);
        case InputControl::PadRightTrigger: return FromBtn(p.triggers[1]);
        case InputControl::PadDpad: {
            auto v = [&](GamepadButton b) { return p.buttons[static_cast<size_t>(b)].value; };
            // Opposite directions cancel out. A diagonal gives (1,1), whose magnitude is about
            // 1.41, as the vector is not normalised.
            return FromVec(Vec2(v(GamepadButton::DpadRight) - v(GamepadButton::DpadLeft),
                                v(GamepadButton::DpadUp) - v(GamepadButton::DpadDown)));
        }
        default: break;
    }
    // Relies on the six left stick codes being contiguous in PadCode, from PadLeftStickUp to
    // PadLeftStickY. Other codes pick the right stick, and unknown ones still end in the empty
    // default below.
    bool left = code == InputControl::PadLeftStick ||
                (code >= InputControl::PadLeftStickUp && code <= InputControl::PadLeftStickY);
    // The dead zone acts on the whole stick before it is split into axes, so a small sideways part
    // of a long push is kept: x = 0.1 survives with y = 0.9 even if the lower limit is 0.125.
    Vec2 v = ApplyDeadZone(p.sticks[left ? 0 : 1]);
    switch (code) {
        case InputControl::PadLeftStick:
        case InputControl::PadRightStick: return FromVec(v);
        case InputControl::PadLeftStickUp:
        case InputControl::PadRightStickUp: return FromAxis(half(v.y));
        case InputControl::PadLeftStickDown:
        case InputControl::PadRightStickDown: return FromAxis(half(-v.y));
        case InputControl::PadLeftStickLeft:
        case InputControl::PadRightStickLeft: return FromAxis(half(-v.x));
        case InputControl::PadLeftStickRight:
        case InputControl::PadRightStickRight: return FromAxis(half(v.x));
        case InputControl::PadLeftStickX:
        case InputControl::PadRightStickX: return FromAxis(v.x);
        case InputControl::PadLeftStickY:
        case InputControl::PadRightStickY: return FromAxis(v.y);
        default: return {};
    }
}

ControlSample InputDevices::SampleJoy(const Joy& j, uint16_t code) const {
    // Button codes start at 16, so code 18 reads buttons[2]. Codes past the last of the 32 buttons
    // give an empty sample instead of reading beyond the array.
    if (code >= InputControl::JoyButton0)
        return code - InputControl::JoyButton0 < InputControl::JoyButtonCount
                   ? FromBtn(j.buttons[code - InputControl::JoyButton0])
                   : ControlSample{};
    Vec2 v = ApplyDeadZone(j.stick);
    switch (code) {
        case InputControl::JoyStick: return FromVec(v);
        case InputControl::JoyStickUp: return FromAxis(std::max(0.0f, v.y));
        case InputControl::JoyStickDown: return FromAxis(std::max(0.0f, -v.y));
        case InputControl::JoyStickLeft: return FromAxis(std::max(0.0f, -v.x));
        case InputControl::JoyStickRight: return FromAxis(std::max(0.0f, v.x));
        case InputControl::JoyStickX: return FromAxis(v.x);
        case InputControl::JoyStickY: return FromAxis(v.y);
        // The trigger is another name for button 0, so both controls report the same press.
        case InputControl::JoyTrigger: return FromBtn(j.buttons[0]);
        default: return {};
    }
}

// Finds the counters whose sum tells whether a control may have changed. Most controls need one,
// and b then points to a constant zero; Shift, Ctrl and Alt need one for each side. The zero is
// static because its address outlives the call.
void InputDevices::GenerationCounters(const InputControl& c, const uint64_t** a, const uint64_t** b) const {
    static const uint64_t zero = 0;
    *b = &zero;
    switch (c.device) {
        case InputDeviceKind::Keyboard: {
            if (c.code > 0 && c.code < kKeyCount) {
                *a = &channels_[c.code];
                return;
            }
            auto either = [&](Key x, Key y) {
                *a = &channels_[static_cast<size_t>(x)];
                *b = &channels_[static_cast<size_t>(y)];
            };
            switch (c.code) {
                case InputControl::AnyKey: *a = &channels_[0]; return;
                case InputControl::Shift: either(Key::LeftShift, Key::RightShift); return;
                case InputControl::Ctrl: either(Key::LeftCtrl, Key::RightCtrl); return;
                case InputControl::Alt: either(Key::LeftAlt, Key::RightAlt); return;
                // A code that is no known key falls back to the counter for the whole keyboard,
                // which advances with any key event.
                default: *a = &generations_[static_cast<int>(InputDeviceKind::Keyboard)]; return;
            }
        }
        case InputDeviceKind::Mouse: *a = &channels_[kChannelMouse]; return;
        case InputDeviceKind::Touchscreen: *a = &channels_[kChannelTouch]; return;
        case InputDeviceKind::Gamepad: {
            // The two stick codes are tested by name and their parts as one range, because PadDpad
            // lies between them and belongs with the buttons and triggers.
            bool stick = c.code == InputControl::PadLeftStick || c.code == InputControl::PadRightStick ||
                         (c.code >= InputControl::PadLeftStickUp && c.code <= InputControl::PadRightStickY);
            *a = &channels_[stick ? kChannelPadSticks : kChannelPadOther];
            return;
        }
        case InputDeviceKind::Joystick: *a = &channels_[kChannelJoystick]; return;
        case InputDeviceKind::VirtualMouse: *a = &channels_[kChannelVirtualMouse]; return;
    }
    *a = &generations_[static_cast<int>(c.device) % kDeviceKinds];
}

uint64_t InputDevices::generation(const InputControl& c) const {
    const uint64_t *a, *b;
    GenerationCounters(c, &a, &b);
    // The counters only go up, so the sum differs as soon as either has advanced. It moves at
    // EndFrame and not at the moment of the event.
    return *a + *b;
}

// Reads the state of a control as it stands now. A control that has no source, such as an absent
// mouse, a bad slot or an unknown code, gives an empty sample.
ControlSample InputDevices::Sample(const InputControl& c) const {
    switch (c.device) {
        case InputDeviceKind::Keyboard: {
            if (c.code > 0 && c.code < kKeyCount) return FromBtn(keys_[c.code]);
            auto either = [&](Key a, Key b) {
                ControlSample s = FromBtn(keys_[static_cast<size_t>(a)]);
                // Holding either side is enough, and releasing one while the other is down leaves
                // the combined control held.
                Merge(s, FromBtn(keys_[static_cast<size_t>(b)]));
                return s;
            };
            switch (c.code) {
                case InputControl::AnyKey: return FromBtn(anyKey_);
                case InputControl::Shift: return either(Key::LeftShift, Key::RightShift);
                case InputControl::Ctrl: return either(Key::LeftCtrl, Key::RightCtrl);
                case InputControl::Alt: return either(Key::LeftAlt, Key::RightAlt);
                default: return {};
            }
        }
        case InputDeviceKind::Mouse: return mouse_.present ? SamplePointer(mouse_, c.code) : ControlSample{};
        case InputDeviceKind::VirtualMouse: return vmouse_.present ? SamplePointer(vmouse_, c.code) : ControlSample{};
        case InputDeviceKind::Touchscreen: {
            if (c.slot >= InputControl::MaxTouches) return {};
            // The slot is read whether or not a finger is on it, so the position of a lifted touch
            // can still be sampled; TouchPress tells if it is down.
            const TouchSlot& t = touches_[c.slot];
            ControlSample s;
            switch (c.code) {
                case InputControl::TouchPosition:
                    s = FromVec(t.state.position);
                    s.stamp = t.stamp;
                    return s;
                case InputControl::TouchStartPosition:
                    s = FromVec(t.state.startPosition);
                    s.stamp = t.startStamp;
                    return s;
                case InputControl::TouchDelta: return FromVec(t.state.delta);
                case InputControl::TouchPress: return FromBtn(t.press);
                case InputControl::TouchTap: return FromBtn(t.tap);
                default: return {};
            }
        }
        case InputDeviceKind::Gamepad: {
            ControlSample best;
            for (const Pad& p : pads_)
                if (p.connected) Merge(best, SamplePad(p, c.code));
            return best;
        }
        case InputDeviceKind::Joystick: {
            ControlSample best;
            for (const Joy& j : joys_)
                if (j.connected) Merge(best, SampleJoy(j, c.code));
            return best;
        }
    }
    return {};
}

// ---- frame -----------------------------------------------------------------------------------

void InputDevices::EndFrame() {
    // This shortcut depends on every Inject method calling Changed before it alters anything; a
    // change left unmarked would never be closed here.
    if (!dirty_) return;  // nothing happened since the last close
    for (int k = 0; k < kDeviceKinds; ++k)
        if (dirty_ & (1u << k)) ++generations_[k];
    dirty_ = 0;
    for (size_t w = 0; w < channelDirty_.size(); ++w) {
        // Visits only the set bits: ctzll finds the lowest one and bits & (bits - 1) clears it. In
        // word 1, bits 0 and 2 stand for channels 64 and 66.
        for (uint64_t bits = channelDirty_[w]; bits; bits &= bits - 1)
            ++channels_[w * 64 + static_cast<size_t>(__builtin_ctzll(bits))];
        channelDirty_[w] = 0;
    }
    for (Btn* b : touched_) {
        b->Close();
        // Cleared along with the list, so that the button can be entered again in the next frame.
        b->listed = false;
    }
    touched_.clear();
    mouse_.delta = mouse_.scroll = vmouse_.delta = vmouse_.scroll = Vec2(0, 0);
    for (auto& t : touches_) {
        t.state.delta = Vec2(0, 0);
        if (t.tapPending) {  // the tap pulse lasts one evaluation
            // Comes after the touched buttons have been closed, so the release counts for the
            // frame that begins now and readers had the full frame to see the tap.
            Press(t.tap, 0);
            t.tapPending = false;
            // dirty_ was reset above, so it has to be marked again. Otherwise the next EndFrame
            // could return early and leave the released tap unclosed.
            Changed(InputDeviceKind::Touchscreen);
        }
    }
}

void InputDevices::Reset() {
    // Marks everything as changed instead of resetting the generation counters, so anyone
    // comparing generations notices the reset.
    ChangedAll();
    // The list points into keys_, touches_, pads_ and joys_, so it has to be emptied before those
    // are replaced or cleared.
    touched_.clear();
    settings_ = InputSettings{};
    screen_ = Vec2(kDefaultScreenWidth, kDefaultScreenHeight);
    keys_ = {};
    anyKey_ = Btn{};
    keysHeld_ = 0;
    mouse_ = vmouse_ = Pointer{};
    touches_ = {};
    nextTouchId_ = 1;
    // Clearing a vector keeps its capacity, so the room reserved in the constructor still holds.
    pads_.clear();
    joys_.clear();
    stamp_ = 0;
    // The touches are gone, so their finger ids go too; a finger still on the screen is ignored
    // until it goes down again. Open SDL pads and joysticks stay open with their slots.
    Sdl().fingers.clear();
}

// ---- SDL -------------------------------------------------------------------------------------

void InputDevices::ConfigureSdlHints() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
}

bool InputDevices::InitSdl() {
    // The hints are set before the subsystem starts, and also when it is already running.
    ConfigureSdlHints();
    // SDL starts the joystick subsystem along with game controllers, so plain joysticks need no
    // call of their own.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("input: no game controllers: ") + SDL_GetError());
        return false;
    }
    return true;
}

void InputDevices::CloseSdlDevices() {
    auto& sdl = Sdl();
    // Handles are closed only while their subsystem is running, as SDL frees them itself when it
    // shuts down. The maps are emptied either way, so no stale handle remains.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (auto& [id, p] : sdl.pads) SDL_GameControllerClose(p.first);
    if (SDL_WasInit(SDL_INIT_JOYSTICK))
        for (auto& [id, j] : sdl.joys) SDL_JoystickClose(j.first);
    sdl.pads.clear();
    sdl.joys.clear();
}

// Returns true for events of input devices, even if they change nothing, and false for null, for
// window events and for types it does not handle. Window events are still acted on. The cases only
// collect events in out; the state is changed at the very end.
bool InputDevices::HandleSdlEvent(const void* sdlEvent) {
    using T = InputEvent::Type;
    if (!sdlEvent) return false;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    auto& sdl = Sdl();
    std::vector<InputEvent> out;
    auto emit = [&](T type, int device = 0, int code = 0, Vec2 value = Vec2(0, 0)) {
        InputEvent ev;
        ev.type = type;
        ev.device = device;
        ev.code = code;
        ev.value = value;
        out.push_back(ev);
    };
    // Window points to screen pixels (a high-density display has more pixels than points).
    Vec2 screen = screen_, scale(1, 1);
    auto syncWindow = [&](Uint32 windowId) {
        Vec2 pixels;
        if (!WindowScale(windowId, &pixels, &scale)) return;
        // The size event is queued ahead of the position that depends on it, so it is also applied
        // first.
        if (pixels != screen_) emit(T::Screen, 0, 0, pixels);
        screen = pixels;
    };
    // SDL counts y downwards from the top. In an 800x600 point window with 1600x1200 pixels, point
    // (100,50) becomes (200, 1200 - 100) = (200,1100).
    auto toScreen = [&](float x, float y) { return Vec2(x * scale.x, screen.y - y * scale.y); };
    // Returns the lowest slot free in both records, or -1 if none is. Both must be checked:
    // injected devices have no SDL handle, and after Reset an open SDL device is no longer marked
    // as connected but still owns its slot.
    auto freeSlot = [&](bool pad) {
        for (int s = 0; s < MaxSlots; ++s) {
            bool used = pad ? GamepadConnected(s) : JoystickConnected(s);
            if (pad) {
                for (auto& [id, p] : sdl.pads) used = used || p.second == s;
            } else {
                for (auto& [id, j] : sdl.joys) used = used || j.second == s;
            }
            if (!used) return s;
        }
        return -1;
    };
    bool device = true;

    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, since a held key is already down.
            if (e.key.repeat) return true;
            Key k = ScancodeKeys()[e.key.keysym.scancode % SDL_NUM_SCANCODES];
            if (k == Key::None) return true;
            emit(e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp, 0, static_cast<int>(k));
            break;
        }
        case SDL_MOUSEMOTION:
            // Mouse events that SDL makes out of touches are dropped here too, in case the hints
            // did not take effect.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            syncWindow(e.motion.windowID);
            emit(T::MouseMove, 0, 0, toScreen(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            MouseButton b;
            if (!MouseButtonFromSdl(e.button.button, &b)) return true;
            syncWindow(e.button.windowID);
            Vec2 at = toScreen(float(e.button.x), float(e.button.y));
            // The move is queued ahead of the button, so whoever handles the press finds the
            // pointer where the click happened, even if no motion event came before it.
            if (!mouse_.present || at != mouse_.position) emit(T::MouseMove, 0, 0, at);
            emit(e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp, 0, static_cast<int>(b));
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            // With flipped (natural) scrolling SDL reports the opposite sign, so it is turned back
            // to one common direction.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            emit(T::MouseScroll, 0, 0, Vec2(e.wheel.preciseX, e.wheel.preciseY) * flip);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            syncWindow(e.tfinger.windowID);
            // Finger coordinates are fractions of the window from its top left: y = 0.25 on a 1200
            // pixel high screen becomes 0.75 * 1200 = 900.
            Vec2 at(e.tfinger.x * screen.x, (1.0f - e.tfinger.y) * screen.y);
            auto it = sdl.fingers.find(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN && it == sdl.fingers.end()) {
                // SDL finger ids can be any large number, so small ones are handed out. With 0, 1
                // and 2 down, lifting 1 makes 1 the id of the next finger.
                auto taken = [&](int n) {
                    for (auto& [f, id] : sdl.fingers)
                        if (id == n) return true;
                    return false;
                };
                int id = 0;  // the lowest finger id not in use
                while (taken(id)) ++id;
                it = sdl.fingers.emplace(e.tfinger.fingerId, id).first;
            }
            // A motion or lift of a finger without a recorded down, for example after a focus
            // loss, is ignored.
            if (it == sdl.fingers.end()) return true;
            int id = it->second;
            // The id was copied out just before, because erasing makes the iterator invalid.
            if (e.type == SDL_FINGERUP) sdl.fingers.erase(it);
            emit(e.type == SDL_FINGERDOWN ? T::TouchDown : e.type == SDL_FINGERUP ? T::TouchUp : T::TouchMove, id, 0, at);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // In the added event which is a device index, while in all later events it is the
            // instance id. The pad is therefore opened first and its id read from the handle.
            SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
            if (!gc) {
                Log::Warning(std::string("input: cannot open game controller: ") + SDL_GetError());
                return true;
            }
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
            int slot = freeSlot(true);
            // SDL counts how often a device is opened, so a pad that is already known, or has no
            // slot left, must be closed once to balance the open above.
            if (sdl.pads.count(id) || slot < 0) {
                SDL_GameControllerClose(gc);
                return true;
            }
            sdl.pads[id] = {gc, slot};
            emit(T::PadConnect, slot);
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = sdl.pads.find(e.cdevice.which);
            if (it == sdl.pads.end()) return true;
            int slot = it->second.second;
            SDL_GameControllerClose(it->second.first);
            sdl.pads.erase(it);
            emit(T::PadDisconnect, slot);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = sdl.pads.find(e.cbutton.which);
            GamepadButton b;
            if (it == sdl.pads.end() || !PadButtonFromSdl(e.cbutton.button, &b)) return true;
            emit(e.type == SDL_CONTROLLERBUTTONDOWN ? T::PadDown : T::PadUp, it->second.second, static_cast<int>(b));
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = sdl.pads.find(e.caxis.which);
            if (it == sdl.pads.end()) return true;
            int slot = it->second.second;
            float v = AxisFromSdl(e.caxis.value);
            Pad* p = PadAt(slot, false);
            // SDL reports one axis at a time, while a stick event carries both. The other axis is
            // taken from the stored raw value, or 0 if the pad is not connected in the state.
            auto stick = [&](int s) { return p ? p->sticks[s] : Vec2(0, 0); };
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: emit(T::PadStick, slot, 0, Vec2(v, stick(0).y)); break;
                // SDL's y axis is positive downwards, so it is negated to make up positive, in
                // line with the screen coordinates.
                case SDL_CONTROLLER_AXIS_LEFTY: emit(T::PadStick, slot, 0, Vec2(stick(0).x, -v)); break;
                case SDL_CONTROLLER_AXIS_RIGHTX: emit(T::PadStick, slot, 1, Vec2(v, stick(1).y)); break;
                case SDL_CONTROLLER_AXIS_RIGHTY: emit(T::PadStick, slot, 1, Vec2(stick(1).x, -v)); break;
                // Triggers use only the positive half of the axis, from 0 at rest to 1 fully
                // pulled.
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: emit(T::PadTrigger, slot, 0, Vec2(std::max(0.0f, v), 0)); break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: emit(T::PadTrigger, slot, 1, Vec2(std::max(0.0f, v), 0)); break;
                default: return true;
            }
            break;
        }
        case SDL_JOYDEVICEADDED: {
            // Devices that SDL knows as game controllers send joystick events as well, and opening
            // them here would report each one twice.
            if (SDL_IsGameController(e.jdevice.which)) return true;  // the controller events cover it
            SDL_Joystick* js = SDL_JoystickOpen(e.jdevice.which);
            if (!js) return true;
            SDL_JoystickID id = SDL_JoystickInstanceID(js);
            int slot = freeSlot(false);
            if (sdl.joys.count(id) || slot < 0) {
                SDL_JoystickClose(js);
                return true;
            }
            sdl.joys[id] = {js, slot};
            emit(T::JoyConnect, slot);
            break;
        }
        case SDL_JOYDEVICEREMOVED: {
            auto it = sdl.joys.find(e.jdevice.which);
            if (it == sdl.joys.end()) return true;
            int slot = it->second.second;
            SDL_JoystickClose(it->second.first);
            sdl.joys.erase(it);
            emit(T::JoyDisconnect, slot);
            break;
        }
        case SDL_JOYAXISMOTION: {
            auto it = sdl.joys.find(e.jaxis.which);
            // Only the first two axes form the stick; throttles, twists and further axes are
            // ignored.
            if (it == sdl.joys.end() || e.jaxis.axis > 1) return true;
            int slot = it->second.second;
            Joy* j = JoyAt(slot, false);
            Vec2 s = j ? j->stick : Vec2(0, 0);
            float v = AxisFromSdl(e.jaxis.value);
            if (e.jaxis.axis == 0) s.x = v;
            else s.y = -v;
            emit(T::JoyStick, slot, 0, s);
            break;
        }
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: {
            auto it = sdl.joys.find(e.jbutton.which);
            if (it == sdl.joys.end() || e.jbutton.button >= InputControl::JoyButtonCount) return true;
            emit(e.type == SDL_JOYBUTTONDOWN ? T::JoyDown : T::JoyUp, it->second.second, e.jbutton.button);
            break;
        }
        case SDL_WINDOWEVENT:
            device = false;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                Vec2 pixels(float(e.window.data1), float(e.window.data2));
                // The event's own size is in window points, so it is replaced by the pixel size
                // where the window can be queried and serves as the fallback otherwise.
                WindowScale(e.window.windowID, &pixels, &scale);
                if (pixels != screen_) emit(T::Screen, 0, 0, pixels);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Without focus the matching up events may never arrive, so everything held is
                // released now. The finger ids are dropped too, so later motion from those touches
                // has no effect.
                out = ReleaseEvents();
                sdl.fingers.clear();
            }
            break;
        default: return false;
    }
    for (const InputEvent& ev : out) {
        // The observer is called before the event is applied, so during the call the queries still
        // show the state from before it.
        if (observer_) observer_(ev);
        Apply(ev);
    }
    return device;
}

}  // namespace eng
