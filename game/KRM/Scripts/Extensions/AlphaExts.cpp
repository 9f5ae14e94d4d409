/*
 * Sets the alpha of a sprite, image or text in place, through one overload per graphic type. The
 * value is stored as given, without clamping, and a null pointer makes the call do nothing.
 */
#include "KRM/Scripts/Extensions/AlphaExts.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace KRM {

void AlphaExts::SetAlpha(eng::SpriteRenderer* renderer, float alpha) {
    if (renderer) renderer->color.a = alpha;
}

void AlphaExts::SetAlpha(eng::Image* image, float alpha) {
    if (image) image->color.a = alpha;
}

void AlphaExts::SetAlpha(eng::RawImage* image, float alpha) {
    if (image) image->color.a = alpha;
}

void AlphaExts::SetAlpha(eng::Text* text, float alpha) {
    if (text) text->color.a = alpha;
}

}  // namespace KRM
