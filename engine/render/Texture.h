#pragma once
// A picture in memory: RGBA32 or RGB565 pixels, bottom row first (y up), uploaded to the
// renderer when drawn. As an asset it is described by shapes and colours (ShapeImage):
//
//   {"type": "Texture", "size": [64, 64], "shapes": [...], "filter": "bilinear"}
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Rect.h"
#include "engine/render/ShapeImage.h"

struct SDL_Texture;

namespace eng {

class RenderTarget;

enum class TextureFormat { RGBA32, RGB565 };
enum class FilterMode { Point, Bilinear };

class Texture : public Asset {
public:
    Texture();
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32);
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32);
    // From RGBA bytes, bottom row first.
    static std::shared_ptr<Texture> FromPixels(int width, int height, const uint8_t* rgba);
    static std::shared_ptr<Texture> FromShapes(const ShapeImage& image);
    // A shared 1x1 white texture.
    static const std::shared_ptr<Texture>& White();

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    FilterMode filterMode = FilterMode::Bilinear;

    // Pixels (x, y) from the lower-left corner; outside reads clear, writes are ignored.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    // RGBA bytes / 5-6-5 words (red in the high bits), bottom row first, converted from the format.
    std::vector<uint8_t> GetPixels32() const;
    std::vector<uint16_t> GetPixels565() const;
    void SetPixels32(const uint8_t* rgba);
    // Copies `src` (pixels of the target, y up) into this texture at (destX, destY), converting
    // to this texture's format. Reads back from the renderer; nothing without one.
    bool ReadPixels(RenderTarget& source, const Rect& src, int destX, int destY);
    // Marks the pixels changed; the next draw uploads them. SetPixel/SetPixels32 do this too.
    void Apply() { ++contentVersion_; }

    void Bind(Fields& f) override;
    void OnAfterLoad() override;

protected:
    // Prepares the pixels for the drawing path now (when there is a renderer) rather than at the
    // first draw: the renderer's texture, or the rasteriser's premultiplied picture.
    void OnPrepare() override { Upload(); }

public:

    // Engine side: the renderer's texture, uploaded on demand; nullptr without a renderer.
    virtual SDL_Texture* Native() const;
    // Engine side: the pixels premultiplied, top row first, for the software rasteriser; built on
    // demand after every change.
    virtual const PixelImage& SoftImage() const;
    // Prepares the pixels for the current drawing path now rather than at the first draw.
    void Upload() const;
    // Unique for the program's run (never reused, unlike an address).
    uint64_t serial() const { return serial_; }
    uint64_t contentVersion() const { return contentVersion_; }

protected:
    void ReleaseNative() const;
    int width_ = 0, height_ = 0;
    TextureFormat format_ = TextureFormat::RGBA32;
    std::vector<uint8_t> data_;  // 4 or 2 bytes a pixel
    uint64_t contentVersion_ = 1;
    mutable SDL_Texture* native_ = nullptr;
    mutable uint32_t nativeGeneration_ = 0;
    mutable uint64_t nativeVersion_ = 0;
    mutable FilterMode nativeFilter_ = FilterMode::Bilinear;
    mutable PixelImage soft_;
    mutable uint64_t softVersion_ = 0;
    const uint64_t serial_;

private:
    ShapeImage image_;  // asset description
    std::string filter_ = "bilinear";
};

}  // namespace eng
