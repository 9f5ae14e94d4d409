#pragma once
// A sprite (or, without one, a flat rectangle) filling the element's rectangle, tinted by the
// colour and drawn with the material's shader.
//
//   {"type": "Image", "sprite": {"asset": "UI/Sprites/Bar"}, "color": "#ffffff",
//    "imageType": "Filled", "fillMethod": "Horizontal", "fillOrigin": 0, "fillAmount": 0.5}
//
// Types: Simple; Sliced (nine pieces from the sprite's border: corners keep their size,
// edges and centre stretch; a border pixel is one canvas unit for a sprite of 100 pixels per
// unit, divided by pixelsPerUnitMultiplier); Filled (only the fillAmount share shows).
// Fill methods: Horizontal (origin 0 left, 1 right), Vertical (0 bottom, 1 top), Radial360
// (origin 0 bottom, 1 right, 2 top, 3 left; clockwise or not). preserveAspect fits the sprite
// inside the rectangle at the sprite's aspect, placed by the pivot.
#include <memory>

#include "engine/ui/Graphic.h"

namespace eng {

class Sprite;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    Image();
    ~Image() override;

    std::shared_ptr<Sprite> sprite;
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;  // 0..1 (clamped when drawn)
    bool fillClockwise = true;
    bool preserveAspect = false;
    float pixelsPerUnitMultiplier = 1;

    // The part of `rect` the picture covers (preserveAspect applied).
    Rect DrawRect(const Rect& rect) const;

    void Draw(const GraphicDrawArgs& args) override;
    void Bind(Fields& f) override;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::ImageType, {"Simple", eng::ImageType::Simple}, {"Sliced", eng::ImageType::Sliced},
               {"Filled", eng::ImageType::Filled});
ENG_ENUM_NAMES(eng::FillMethod, {"Horizontal", eng::FillMethod::Horizontal}, {"Vertical", eng::FillMethod::Vertical},
               {"Radial360", eng::FillMethod::Radial360});
