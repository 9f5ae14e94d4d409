/*
 * Turns a left click or a submit into a run of the click listeners; both go through Press, which
 * does nothing unless the control is interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/Registry.h"

namespace eng {

ENG_REGISTER(Button);

Button::Button() = default;
Button::~Button() = default;

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEvent& e) {
    if (e.button != PointerButton::Left) return;
    Press();
}

void Button::OnSubmit() { Press(); }

void Button::Bind(Fields& f) {
    Selectable::Bind(f);
    f("onClick", onClick);
}

}  // namespace eng
