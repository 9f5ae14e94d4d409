#pragma once
// An on/off control: a click (or submit) flips it; its mark graphic shows while it is on.
// onValueChanged runs with the new state whenever the state changes, from the pointer or from
// code, and never when it is set to what it already is.
//
//   {"type": "Toggle", "isOn": false, "graphic": {"ref": "Checkmark"}}
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class Toggle : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    Toggle();
    ~Toggle() override;

    Ref<Graphic> graphic;  // the mark
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEvent& e) override;
    void OnSubmit() override;
    void Bind(Fields& f) override;

protected:
    void OnRealize() override;

private:
    void Set(bool on, bool notify);
    void UpdateMark();
    bool isOn_ = false;
};

}  // namespace eng
