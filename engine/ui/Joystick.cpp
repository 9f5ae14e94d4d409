/*
 * Turns one pointer's position over the background into a stick vector of length 0 to 1 and moves
 * the handle to match. A press claims the stick for that pointer, its drags update the vector, and
 * its release resets both. The getters read the stored vector and apply snapping on the way out,
 * so the handle itself never snaps.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace eng {

ENG_REGISTER(Joystick);

Joystick::Joystick() = default;
Joystick::~Joystick() = default;

// With both axes in use, the angle is split into eight 45-degree sectors. At 10 degrees from up,
// horizontal gives 0 and vertical 1; at 30 degrees both give 1.
float Joystick::Snap(float value, JoystickAxis axis) const {
    if (value == 0) return 0;
    const float sign = value > 0 ? 1.0f : -1.0f;
    if (axisOptions != JoystickAxis::Both) return sign;
    // Angle from straight up, 0..180 degrees.
    const float len = glm::length(input_);
    if (len <= 0) return 0;
    const float angle = glm::degrees(std::acos(std::clamp(input_.y / len, -1.0f, 1.0f)));
    if (axis == JoystickAxis::Horizontal) return angle < 22.5f || angle > 157.5f ? 0.0f : sign;
    return angle > 67.5f && angle < 112.5f ? 0.0f : sign;
}

float Joystick::Horizontal() const { return snapX ? Snap(input_.x, JoystickAxis::Horizontal) : input_.x; }
float Joystick::Vertical() const { return snapY ? Snap(input_.y, JoystickAxis::Vertical) : input_.y; }

// Snapped diagonals such as (1, 1) are longer than 1 and are scaled back to about (0.71, 0.71).
Vec2 Joystick::Direction() const {
    Vec2 d(Horizontal(), Vertical());
    const float len = glm::length(d);
    return len > 1 ? d / len : d;
}

void Joystick::Reset() {
    input_ = Vec2(0);
    if (RectTransform* h = handle.get()) h->setAnchoredPosition(Vec2(0));
    pointer_ = kNone;
}

void Joystick::Follow(Vec2 screen) {
    const Transform& bg = background ? static_cast<const Transform&>(*background) : transform();
    const UiGeometry g = RectTransform::GeometryOf(bg);
    Vec2 local;
    const Vec2 half = g.rect.size() * 0.5f;
    if (half.x <= 0 || half.y <= 0 || !ui::ToLocal(g.toScreen, screen, &local)) {
        input_ = Vec2(0);
        return;
    }
    // Each axis is divided by its own half size: with a half width of 50, a pointer 75 to the
    // right gives 1.5, later cut to 1.
    Vec2 in = (local - g.rect.center()) / half;
    if (axisOptions == JoystickAxis::Horizontal) in.y = 0;
    if (axisOptions == JoystickAxis::Vertical) in.x = 0;
    const float len = glm::length(in);
    // Input beyond the dead zone is not rescaled, so it jumps from 0 to just above deadZone.
    if (len > deadZone) {
        if (len > 1) in /= len;
    } else {
        in = Vec2(0);
    }
    input_ = in;
    if (RectTransform* h = handle.get()) h->setAnchoredPosition(in * half * handleRange);
}

void Joystick::OnPointerDown(PointerEvent& e) {
    if (e.button != PointerButton::Left) return;
    if (pressed() && pointer_ != e.pointerId) return;  // held by another pointer
    if (!CanvasGroup::StateOf(object()).interactable) return;
    pointer_ = e.pointerId;
    Follow(e.position);
}

// Without the threshold, small movements reach the stick at once.
void Joystick::OnInitializePotentialDrag(PointerEvent& e) { e.useDragThreshold = false; }

void Joystick::OnDrag(PointerEvent& e) {
    if (e.pointerId == pointer_) Follow(e.position);
}

void Joystick::OnPointerUp(PointerEvent& e) {
    if (e.pointerId == pointer_) Reset();
}

void Joystick::OnLiveChanged(bool live) {
    // Otherwise a stick switched off while held would keep its last input.
    if (!live) Reset();
}

void Joystick::Bind(Fields& f) {
    Component::Bind(f);
    f("background", background)("handle", handle)("handleRange", handleRange)("deadZone", deadZone);
    f("axisOptions", axisOptions)("snapX", snapX)("snapY", snapY);
}

}  // namespace eng
