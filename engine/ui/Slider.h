#pragma once
// A value between minValue and maxValue set by pressing or dragging along its track. The
// fill rectangle's anchors span the value's share and the handle's anchors sit at it (along
// the direction's axis; across it they span the parent).
//
// onValueChanged runs with the new value whenever the value changes, from the pointer or from
// code (a change of the limits that moves the value included), and only then: setting the
// current value again, or a value that clamps or rounds to it, runs nothing.
// SetValueWithoutNotify changes it silently. Not-a-number counts as minValue.
//
// Selected, a move along its axis (left/right, up/down for vertical ones) steps the value
// towards that end; a move across the axis navigates as any control does.
//
//   {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 1, "wholeNumbers": false,
//    "direction": "LeftToRight", "fillRect": {"ref": "Fill Area/Fill"}, "handleRect": {"ref": "Handle Slide Area/Handle"}}
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public DragHandler {
public:
    Slider();
    ~Slider() override;

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    float minValue() const { return min_; }
    void setMinValue(float v);
    float maxValue() const { return max_; }
    void setMaxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void setWholeNumbers(bool on);
    // Value as a share of the range (0 when the range is empty).
    float normalizedValue() const;
    void setNormalizedValue(float n);

    void OnPointerDown(PointerEvent& e) override;
    void OnInitializePotentialDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    // Along its axis a move steps the value (a tenth of the range, 1 with wholeNumbers);
    // across it, it navigates.
    void OnMove(MoveDirection dir) override;
    void Bind(Fields& f) override;

protected:
    void OnRealize() override;

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEvent& e);
    bool CanDrag(const PointerEvent& e) const;
    int axis() const;
    bool reversed() const;

    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::SliderDirection, {"LeftToRight", eng::SliderDirection::LeftToRight},
               {"RightToLeft", eng::SliderDirection::RightToLeft}, {"BottomToTop", eng::SliderDirection::BottomToTop},
               {"TopToBottom", eng::SliderDirection::TopToBottom});
