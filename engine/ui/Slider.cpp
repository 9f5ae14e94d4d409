/*
 * Keeps a value within its limits and mirrors it in the anchors of the fill and handle. Presses
 * and drags become a share of the track, and moves along the axis become a step; both end in
 * Set(), which clamps, ignores a value that changes nothing, updates the anchors and only then
 * notifies, so listeners find the slider up to date. Changes to the limits pass through Set() as
 * well. Bound fields are written directly, so OnRealize clamps the value and places the anchors
 * without notifying.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace eng {

ENG_REGISTER(Slider);

Slider::Slider() = default;
Slider::~Slider() = default;

int Slider::axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}
bool Slider::reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

float Slider::Clamp(float v) const {
    // The limits may be crossed, for instance while minValue is already 10 and maxValue still 1,
    // and std::clamp needs them ordered. Not-a-number is replaced first because std::clamp would
    // pass it on, and it never equals value_ in Set().
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    if (std::isnan(v)) v = min_;
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    const float nv = Clamp(v);
    if (nv == value_) return;
    value_ = nv;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(nv);
}

void Slider::setValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::setMinValue(float v) {
    if (v == min_) return;
    min_ = v;
    Set(value_, true);
    // Set() returns early when the value stays put, yet its share has changed: 5 in 0 to 10 is
    // 0.5, but in 4 to 10 it is 1/6.
    UpdateVisuals();
}

void Slider::setMaxValue(float v) {
    if (v == max_) return;
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::setWholeNumbers(bool on) {
    if (on == whole_) return;
    whole_ = on;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (min_ == max_) return 0;
    // Crossed limits still work, as both differences change sign: 3 between 10 and 0 gives -7 /
    // -10 = 0.7.
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float n) {
    if (std::isnan(n)) n = 0;
    setValue(min_ + (max_ - min_) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const int ax = axis();
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        Vec2 amin(0, 0), amax(1, 1);
        // A reversed fill grows from the far end: a share of 0.25 spans 0.75 to 1 instead of 0 to
        // 0.25.
        if (reversed()) amin[ax] = 1 - n;
        else amax[ax] = n;
        fill->setAnchorMin(amin);
        fill->setAnchorMax(amax);
    }
    if (RectTransform* h = handleRect.get()) {
        Vec2 amin(0, 0), amax(1, 1);
        amin[ax] = amax[ax] = reversed() ? 1 - n : n;
        h->setAnchorMin(amin);
        h->setAnchorMax(amax);
    }
}

void Slider::OnRealize() {
    value_ = Clamp(value_);
    UpdateVisuals();
}

bool Slider::CanDrag(const PointerEvent& e) const { return e.button == PointerButton::Left && IsInteractable(); }

void Slider::UpdateDrag(const PointerEvent& e) {
    // The track: the handle's parent, else the fill's parent, else the slider itself.
    const Transform* track = &transform();
    // Anchors are shares of the parent's rectangle, so measuring the pointer there puts the
    // handle's anchors under it, and the track does not shift as the value changes.
    if (RectTransform* h = handleRect.get(); h && h->parent()) track = h->parent();
    else if (RectTransform* f = fillRect.get(); f && f->parent()) track = f->parent();
    UiGeometry g = RectTransform::GeometryOf(*track);
    Vec2 local;
    if (!ui::ToLocal(g.toScreen, e.position, &local)) return;
    const int ax = axis();
    const float size = ax == 0 ? g.rect.w : g.rect.h;
    if (size <= 0) return;
    // Local coordinates start at the pivot, so the rectangle's edge is subtracted: on a track 200
    // wide with a centred pivot, local x 50 gives (50 + 100) / 200 = 0.75, or 0.25 when reversed.
    float n = ((ax == 0 ? local.x - g.rect.x : local.y - g.rect.y)) / size;
    n = std::clamp(n, 0.0f, 1.0f);
    setNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (CanDrag(e)) UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEvent& e) { e.useDragThreshold = false; }

void Slider::OnDrag(PointerEvent& e) {
    if (CanDrag(e)) UpdateDrag(e);
}

void Slider::OnMove(MoveDirection dir) {
    const bool horizontal = dir == MoveDirection::Left || dir == MoveDirection::Right;
    // With navigation set to None the base ignores the move, so such a slider does not step
    // either.
    if (dir == MoveDirection::None || horizontal != (axis() == 0) || navigation == SelectableNavigation::None) {
        Selectable::OnMove(dir);
        return;
    }
    if (!IsInteractable()) return;
    // Towards the right or the top is towards maxValue unless the slider is reversed.
    const bool forward = dir == MoveDirection::Right || dir == MoveDirection::Up;
    const float step = whole_ ? 1.0f : (max_ - min_) * 0.1f;
    // Over 0 to 5, Right on a RightToLeft slider has both flags true and subtracts 0.5. At an end
    // the clamp gives back the same value and nobody is notified.
    setValue(value_ + (forward != reversed() ? step : -step));
}

void Slider::Bind(Fields& f) {
    Selectable::Bind(f);
    f("fillRect", fillRect)("handleRect", handleRect)("direction", direction)("minValue", min_)("maxValue", max_);
    f("wholeNumbers", whole_)("value", value_)("onValueChanged", onValueChanged);
}

}  // namespace eng
