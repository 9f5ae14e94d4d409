/*
 * Clicks, submits and setIsOn all pass through Set, which returns early when nothing changes and
 * otherwise stores the state and updates the mark before any listener runs. Bind exposes the field
 * directly, bypassing Set, so OnRealize sets the mark from whatever isOn_ then holds.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Registry.h"
#include "engine/ui/Graphic.h"

namespace eng {

ENG_REGISTER(Toggle);

Toggle::Toggle() = default;
Toggle::~Toggle() = default;

void Toggle::setIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    isOn_ = on;
    UpdateMark();
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::UpdateMark() {
    if (Graphic* g = graphic.get()) g->setRendererAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::OnRealize() { UpdateMark(); }

void Toggle::OnPointerClick(PointerEvent& e) {
    if (e.button != PointerButton::Left) return;
    OnSubmit();
}

void Toggle::OnSubmit() {
    if (IsInteractable()) setIsOn(!isOn_);
}

void Toggle::Bind(Fields& f) {
    Selectable::Bind(f);
    f("isOn", isOn_)("graphic", graphic)("onValueChanged", onValueChanged);
}

}  // namespace eng
