#pragma once
// Base of the controls the pointer works (buttons, toggles, sliders): the interactable flag,
// selection on press, and a colour transition of a target graphic (normal, pressed, selected,
// disabled). A control takes input only when it is interactable and every canvas group above
// it is; a control that does not is still a pointer target, so it keeps the pointer from
// what lies under it.
//
// Navigation: while selected, a move (arrow keys, d-pad, left stick) selects the nearest
// navigable control in that direction (EventSystem). "None" takes a control out of it: it is
// never chosen by a move, and a move while it is selected goes nowhere.
//
//   {"type": "Button", "interactable": true, "targetGraphic": {"ref": "."}, "transition": "ColorTint",
//    "navigation": "Automatic"}
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SafeList.h"
#include "engine/ui/PointerEvent.h"

namespace eng {

class Graphic;

enum class SelectableTransition { None, ColorTint };
enum class SelectableNavigation { None, Automatic };

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public MoveHandler {
public:
    Selectable();
    ~Selectable() override;

    bool interactable = true;
    Ref<Graphic> targetGraphic;  // unset: the graphic on this object
    SelectableTransition transition = SelectableTransition::ColorTint;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    SelectableNavigation navigation = SelectableNavigation::Automatic;

    // Own flag, live, and every canvas group above allows interaction.
    bool IsInteractable() const;
    bool IsPressed() const { return pressedBy_ != kNone; }
    bool IsSelected() const;
    Graphic* target() const;
    // Makes this the event system's selected object.
    void Select();
    // The tint the transition gives the target now.
    Color CurrentTint() const;

    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    void OnSelect() override {}
    void OnDeselect() override {}
    // Selects the nearest navigable control in that direction, if any (nothing with "None").
    void OnMove(MoveDirection dir) override;

    void Bind(Fields& f) override;

protected:
    void OnLiveChanged(bool live) override;
    void OnUnrealize() override;
    static constexpr int kNone = -1000;
    int pressedBy_ = kNone;  // pointer id holding the press

private:
    friend class UISystem;
    ListSlot uiSlot_;  // place in the interface system's list of controls while live
};

}  // namespace eng

ENG_ENUM_NAMES(eng::SelectableTransition, {"None", eng::SelectableTransition::None},
               {"ColorTint", eng::SelectableTransition::ColorTint});
ENG_ENUM_NAMES(eng::SelectableNavigation, {"None", eng::SelectableNavigation::None},
               {"Automatic", eng::SelectableNavigation::Automatic});
