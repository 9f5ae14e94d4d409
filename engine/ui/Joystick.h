#pragma once
// The on-screen stick. Pressing its background and dragging moves the handle with the
// pointer; the input is the pointer's offset from the background's centre in units of its
// half size, kept in the unit disc (a dead zone below which it reads zero, optionally one
// axis only). Releasing the pointer recentres it. The stick follows the one pointer that
// pressed it; other pointers work other sticks at the same time. Under a canvas group that is
// not interactable a press does nothing.
//
//   {"type": "Joystick", "background": {"ref": "."}, "handle": {"ref": "Handle"},
//    "handleRange": 1, "deadZone": 0, "axisOptions": "Both"}
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvent.h"

namespace eng {

class RectTransform;

enum class JoystickAxis { Both, Horizontal, Vertical };

class Joystick : public Component, public PointerDownHandler, public DragHandler, public PointerUpHandler {
public:
    Joystick();
    ~Joystick() override;

    Ref<RectTransform> background;  // unset: this object's rectangle
    Ref<RectTransform> handle;      // the knob, a child of the background; may be unset
    float handleRange = 1;          // how far the knob travels, in background half sizes
    float deadZone = 0;             // input length below which it reads zero
    JoystickAxis axisOptions = JoystickAxis::Both;
    bool snapX = false;  // horizontal reads -1, 0 or 1 by the stick's angle
    bool snapY = false;

    float Horizontal() const;
    float Vertical() const;
    // (Horizontal, Vertical), in the unit disc.
    Vec2 Direction() const;

    // Raw input (before snapping) and the knob: setting it moves neither the knob nor
    // anything else.
    Vec2 input() const { return input_; }
    void setInput(Vec2 v) { input_ = v; }
    // Input zero, knob at the centre, and the pointer released.
    void Reset();
    // Whether a pointer holds the stick, and which one.
    bool pressed() const { return pointer_ != kNone; }
    int pointerId() const { return pointer_; }

    void OnPointerDown(PointerEvent& e) override;
    void OnInitializePotentialDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    void Bind(Fields& f) override;

protected:
    void OnLiveChanged(bool live) override;

private:
    static constexpr int kNone = -1000;
    float Snap(float value, JoystickAxis axis) const;
    void Follow(Vec2 screen);
    Vec2 input_{0, 0};
    int pointer_ = kNone;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::JoystickAxis, {"Both", eng::JoystickAxis::Both}, {"Horizontal", eng::JoystickAxis::Horizontal},
               {"Vertical", eng::JoystickAxis::Vertical});
