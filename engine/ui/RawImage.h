#pragma once
// A texture (a render target included) filling the element's rectangle.
//
//   {"type": "RawImage", "texture": {"asset": "Minimap/Target"}, "uvRect": [0, 0, 1, 1]}
#include <memory>

#include "engine/ui/Graphic.h"

namespace eng {

class Texture;

class RawImage : public Graphic {
public:
    RawImage();
    ~RawImage() override;

    std::shared_ptr<Texture> texture;  // nullptr: a flat rectangle in the colour
    Rect uvRect{0, 0, 1, 1};           // part of the texture shown, normalised (v up)

    void Draw(const GraphicDrawArgs& args) override;
    void Bind(Fields& f) override;
};

}  // namespace eng
