/*
 * Remembers which pointer holds a control and combines that with the interactable state and the
 * event system's selection into one tint. The selection lives in EventSystem; this code only
 * queries and sets it. Going live puts the control in UISystem's list, while leaving the live
 * state, unrealizing and destruction each ask for its removal, so removal may be requested
 * repeatedly.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace eng {

ENG_REGISTER(Selectable);

Selectable::Selectable() = default;
Selectable::~Selectable() { UISystem::Get().RemoveSelectable(this); }

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::StateOf(object()).interactable;
}

bool Selectable::IsSelected() const { return EventSystem::current().currentSelectedGameObject() == &object(); }

Graphic* Selectable::target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::Select() { EventSystem::current().SetSelectedGameObject(&object()); }

Color Selectable::CurrentTint() const {
    if (transition == SelectableTransition::None) return Color::White();
    // The order is the priority: a disabled control shows as disabled even while pressed, and a
    // pressed one hides its selection.
    if (!IsInteractable()) return disabledColor;
    if (IsPressed()) return pressedColor;
    if (IsSelected()) return selectedColor;
    return normalColor;
}

void Selectable::OnPointerDown(PointerEvent& e) {
    if (e.button != PointerButton::Left) return;
    if (IsInteractable()) Select();
    // The press is recorded even when the control is not interactable, so IsPressed() can be true
    // while the tint stays disabled.
    pressedBy_ = e.pointerId;
}

void Selectable::OnPointerUp(PointerEvent& e) {
    if (e.button != PointerButton::Left) return;
    // A later press by another pointer takes over the hold, and the first pointer's release then
    // changes nothing.
    if (pressedBy_ == e.pointerId) pressedBy_ = kNone;
}

void Selectable::OnMove(MoveDirection dir) {
    if (navigation == SelectableNavigation::None) return;
    if (Selectable* next = EventSystem::current().FindSelectable(*this, dir)) next->Select();
}

void Selectable::OnLiveChanged(bool live) {
    if (live) {
        UISystem::Get().AddSelectable(this);
        return;
    }
    UISystem::Get().RemoveSelectable(this);
    // Dropped here so that the control does not come back pressed if the release never reached it.
    pressedBy_ = kNone;
    if (Graphic* g = target()) g->setStateTint(Color::White());
}

void Selectable::OnUnrealize() { UISystem::Get().RemoveSelectable(this); }

void Selectable::Bind(Fields& f) {
    Component::Bind(f);
    f("interactable", interactable)("targetGraphic", targetGraphic)("transition", transition);
    f("normalColor", normalColor)("pressedColor", pressedColor)("selectedColor", selectedColor);
    f("disabledColor", disabledColor)("navigation", navigation);
}

}  // namespace eng
