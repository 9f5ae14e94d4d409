/*
 * Draws the chosen part of a texture over the element's rectangle in the colour its caller passes,
 * and draws nothing when that colour is fully transparent.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace eng {

ENG_REGISTER(RawImage);

RawImage::RawImage() = default;
RawImage::~RawImage() = default;

void RawImage::Draw(const GraphicDrawArgs& a) {
    if (a.color.a <= 0) return;
    DrawPiece(a, texture.get(), a.rect, uvRect, material.get());
}

void RawImage::Bind(Fields& f) {
    Graphic::Bind(f);
    f("texture", texture)("uvRect", uvRect);
}

}  // namespace eng
