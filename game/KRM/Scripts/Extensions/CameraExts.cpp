/*
 * Renders a camera off screen and copies the pixels into a new texture, optionally wrapped as a
 * sprite. The other methods all end in CameraScreenshotAsTexture, differing in pixel format and in
 * whether SpriteExts converts the result.
 */
#include "KRM/Scripts/Extensions/CameraExts.h"

#include "KRM/Scripts/Extensions/SpriteExts.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Sprite.h"

namespace KRM {

std::shared_ptr<eng::Texture> CameraExts::CameraScreenshotAsTexture(eng::Camera& camera,
                                                                   eng::TextureFormat textureFormat) {
    // Held by shared pointer so the camera's own target outlives the swap; null is put back as
    // well.
    std::shared_ptr<eng::RenderTarget> previous = camera.targetTexture;
    // The size is read before the swap, so it is that of the camera's usual output.
    const int w = camera.pixelWidth();
    const int h = camera.pixelHeight();
    auto target = eng::RenderTarget::Create(w, h);
    camera.targetTexture = target;
    camera.Render();
    auto texture = eng::Texture::Create(w, h, textureFormat);
    // The pixels must be copied after Render and before the temporary target is released.
    texture->ReadPixels(*target, eng::Rect(0, 0, float(w), float(h)), 0, 0);
    texture->Apply();
    camera.targetTexture = previous;
    return texture;  // the temporary target goes with the last reference to it
}

std::shared_ptr<eng::Texture> CameraExts::CameraScreenshotAsTextureRGB(eng::Camera& camera) {
    // RGB565 has 16 bits a pixel and no alpha, so transparency is lost.
    return CameraScreenshotAsTexture(camera, eng::TextureFormat::RGB565);
}

std::shared_ptr<eng::Texture> CameraExts::CameraScreenshotAsTextureRGBA(eng::Camera& camera) {
    return CameraScreenshotAsTexture(camera, eng::TextureFormat::RGBA32);
}

std::shared_ptr<eng::Sprite> CameraExts::CameraScreenshotAsSprite(eng::Camera& camera,
                                                                 eng::TextureFormat textureFormat) {
    return SpriteExts::ConvertToSprite(CameraScreenshotAsTexture(camera, textureFormat));
}

std::shared_ptr<eng::Sprite> CameraExts::CameraScreenshotAsSpriteRGB(eng::Camera& camera) {
    return CameraScreenshotAsSprite(camera, eng::TextureFormat::RGB565);
}

std::shared_ptr<eng::Sprite> CameraExts::CameraScreenshotAsSpriteRGBA(eng::Camera& camera) {
    return CameraScreenshotAsSprite(camera, eng::TextureFormat::RGBA32);
}

}  // namespace KRM
