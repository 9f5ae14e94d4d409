#pragma once
// Screenshots of one camera into a new texture or sprite, owned by the caller. The camera
// draws once into a temporary target of its pixel size and gets its own target back.
#include <memory>

#include "engine/render/Texture.h"

namespace eng {
class Camera;
class Sprite;
}  // namespace eng

namespace KRM {

class CameraExts {
public:
    CameraExts() = delete;

    static std::shared_ptr<eng::Texture> CameraScreenshotAsTexture(eng::Camera& camera, eng::TextureFormat textureFormat);
    static std::shared_ptr<eng::Texture> CameraScreenshotAsTextureRGB(eng::Camera& camera);
    static std::shared_ptr<eng::Texture> CameraScreenshotAsTextureRGBA(eng::Camera& camera);
    static std::shared_ptr<eng::Sprite> CameraScreenshotAsSprite(eng::Camera& camera, eng::TextureFormat textureFormat);
    static std::shared_ptr<eng::Sprite> CameraScreenshotAsSpriteRGB(eng::Camera& camera);
    static std::shared_ptr<eng::Sprite> CameraScreenshotAsSpriteRGBA(eng::Camera& camera);
};

}  // namespace KRM
