/*
 * Wraps a whole texture in a sprite whose rectangle comes from the texture's own size: 64 x 32
 * pixels give (0, 0, 64, 32).
 */
#include "KRM/Scripts/Extensions/SpriteExts.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace KRM {

std::shared_ptr<eng::Sprite> SpriteExts::ConvertToSprite(const std::shared_ptr<eng::Texture>& texture) {
    if (!texture) return nullptr;
    return eng::Sprite::Create(texture, eng::Rect(0, 0, float(texture->width()), float(texture->height())), {0, 0},
                               eng::Sprite::kDefaultPixelsPerUnit);
}

}  // namespace KRM
