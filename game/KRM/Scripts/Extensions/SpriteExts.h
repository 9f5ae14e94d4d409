#pragma once
// A sprite over a whole texture.
#include <memory>

namespace eng {
class Sprite;
class Texture;
}  // namespace eng

namespace KRM {

class SpriteExts {
public:
    SpriteExts() = delete;

    // Rectangle (0, 0, width, height), pivot at the lower-left corner, the default pixels per
    // unit. nullptr for no texture.
    static std::shared_ptr<eng::Sprite> ConvertToSprite(const std::shared_ptr<eng::Texture>& texture);
};

}  // namespace KRM
