#pragma once
// A screen-space layer of interface drawn over every camera. Canvases draw and take the
// pointer as units ordered by sortingOrder (higher on top; equal orders by hierarchy order,
// later on top). A canvas with no canvas above it (a root canvas) covers the screen: its
// rectangle is the screen size divided by the scale factor, so its content is laid out in
// reference pixels. A canvas under another canvas is laid out in the parent's rectangle
// like any element, but draws and takes the pointer as a unit of its own order.
// With a fit aspect (the canvas's own, else the project's "canvasAspect") a root canvas covers
// only the largest centred area of that width / height ratio, as a camera fitted to the same
// ratio draws: on a landscape window the interface stays in the world's upright column.
//
//   {"type": "Canvas", "sortingOrder": 600, "referenceResolution": [1080, 1920], "match": 0.5,
//    "fitAspect": 0.5625}
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/SafeList.h"
#include "engine/ui/RectTransform.h"

namespace eng {

enum class CanvasScaleMode {
    ScaleWithScreenSize,  // scale = width and height ratios to the reference, blended by `match`
    ConstantPixelSize,    // scale = constantScaleFactor
};

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{0, 0};  // 0: the project's reference resolution
    // 0 matches the width, 1 the height, between: blended logarithmically.
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1;
    // Width / height of the area a root canvas covers: 0 the project's "canvasAspect",
    // negative the whole screen.
    float fitAspect = 0;

    // Screen pixels per canvas unit (of the root canvas for a nested one); 1 for a zero-size
    // screen or reference.
    float scaleFactor() const;
    Vec2 effectiveReferenceResolution() const;
    // The ratio in force (0: the whole screen).
    float effectiveFitAspect() const;
    // Screen pixels a root canvas covers (of the root canvas for a nested one).
    Rect screenArea() const;
    bool isRootCanvas() const;
    // The root canvas this one lies in (itself for a root canvas).
    Canvas* rootCanvas() const;
    // Geometry of a root canvas: the whole screen.
    UiGeometry RootGeometry() const;

    // The nearest canvas at or above `obj` (inactive ones included), nullptr when none.
    static Canvas* Of(const SceneObject& obj);
    // Scale for a screen of `screen` pixels against `reference` (the formula above).
    static float ScaleFor(Vec2 screen, Vec2 reference, float match);
    // The largest centred rectangle of width / height `aspect` in a screen of `screen` pixels
    // (the whole screen for an aspect of 0 or less, or an empty screen).
    static Rect FitArea(Vec2 screen, float aspect);

    void Bind(Fields& f) override;

protected:
    void OnLiveChanged(bool live) override;
    void OnUnrealize() override;

private:
    friend class UISystem;
    ListSlot uiSlot_;  // place in the interface system's canvas list while live
};

}  // namespace eng

ENG_ENUM_NAMES(eng::CanvasScaleMode, {"ScaleWithScreenSize", eng::CanvasScaleMode::ScaleWithScreenSize},
               {"ConstantPixelSize", eng::CanvasScaleMode::ConstantPixelSize});
