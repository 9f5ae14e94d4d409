#pragma once
// A texture that cameras draw into; readable back as RGBA32 or RGB565.
//   {"type": "RenderTarget", "width": 256, "height": 256}
#include "engine/render/Texture.h"

namespace eng {

class RenderTarget : public Texture {
public:
    RenderTarget() = default;
    RenderTarget(int width, int height);
    ~RenderTarget() override;

    static std::shared_ptr<RenderTarget> Create(int width, int height);

    // Pixels of the rectangle (y up), bottom row first. Empty without a renderer.
    std::vector<uint8_t> ReadRGBA32(const Rect& r) const;
    std::vector<uint8_t> ReadRGBA32() const { return ReadRGBA32(Rect(0, 0, float(width_), float(height_))); }
    std::vector<uint16_t> ReadRGB565(const Rect& r) const;
    std::vector<uint16_t> ReadRGB565() const { return ReadRGB565(Rect(0, 0, float(width_), float(height_))); }
    // A new texture with the whole target's pixels.
    std::shared_ptr<Texture> ToTexture(TextureFormat format = TextureFormat::RGBA32) const;

    void Bind(Fields& f) override;
    void OnAfterLoad() override;

    SDL_Texture* Native() const override;
    // Engine side, software rasteriser: the target's pixels (cleared when first used with a
    // renderer), and the picture of them when the target is drawn as a texture.
    PixelCanvas SoftCanvas() const;
    const PixelImage& SoftImage() const override;

private:
    mutable std::vector<uint32_t> softPixels_;
    mutable uint32_t softGeneration_ = 0;
    mutable uint32_t softImageGeneration_ = 0;
};

// 5-6-5 packing used by the read-back and by RGB565 textures.
inline uint16_t PackRGB565(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

}  // namespace eng
