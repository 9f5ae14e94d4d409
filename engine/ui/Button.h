#pragma once
// A control that runs its click listeners, in order, when clicked with the left button (or a
// touch) or submitted while selected, if it is interactable at that moment.
//
//   {"type": "Button", "onClick": [{"target": {"ref": "."}, "component": "UI_Pause", "method": "F_Btn_继续游戏"}]}
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    Button();
    ~Button() override;

    UiEvent<> onClick;

    // Clicks it as the pointer would (interactable or nothing).
    void Press();

    void OnPointerClick(PointerEvent& e) override;
    void OnSubmit() override;
    void Bind(Fields& f) override;
};

}  // namespace eng
