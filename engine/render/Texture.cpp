/*
 * Keeps a picture's pixels in data_, bottom row first, and builds from them on demand the copy
 * that the current drawing path needs. Writers change data_ and then call Apply, which raises
 * contentVersion_. Native and SoftImage compare that number with the one they last built from and
 * rebuild when it differs. Native's copy is an SDL texture that lives only as long as its
 * renderer, so it is also tied to the renderer's generation. SoftImage's copy is a plain picture
 * for the rasteriser. Code that touches data_ without Apply leaves both copies showing old pixels.
 */
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer2D.h"

namespace eng {

ENG_REGISTER(Texture);

namespace {
// Clamps first, so colours outside 0 to 1 cannot wrap round in a byte; 0.5 gives 127.5, which
// rounds to 128.
uint8_t To8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
// Atomic, so textures made on different threads still get different serials. Counting starts at 1.
uint64_t NextSerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

Texture::Texture() : serial_(NextSerial()) {}

// Negative sides become 0, which leaves data_ empty. Otherwise the pixels start as zeros:
// transparent black in RGBA32, black in RGB565.
Texture::Texture(int width, int height, TextureFormat format)
    : width_(std::max(0, width)), height_(std::max(0, height)), format_(format), serial_(NextSerial()) {
    // Widened to size_t before multiplying, so a large picture does not overflow int.
    data_.assign(static_cast<size_t>(width_) * height_ * (format_ == TextureFormat::RGBA32 ? 4 : 2), 0);
}

Texture::~Texture() { ReleaseNative(); }

std::shared_ptr<Texture> Texture::Create(int width, int height, TextureFormat format) {
    return std::make_shared<Texture>(width, height, format);
}

// `rgba` must hold width * height * 4 bytes; they are copied, so the caller keeps its buffer.
std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const uint8_t* rgba) {
    auto t = Create(width, height);
    t->SetPixels32(rgba);
    return t;
}

std::shared_ptr<Texture> Texture::FromShapes(const ShapeImage& image) {
    auto t = Create(image.size.x, image.size.y);
    std::vector<uint8_t> px = image.RasterizeKept();
    t->SetPixels32(px.data());
    return t;
}

const std::shared_ptr<Texture>& Texture::White() {
    // Built once, on the first call. Everyone shares this one object, so a change to its pixels or
    // filter shows wherever it is used.
    static const std::shared_ptr<Texture> white = [] {
        const uint8_t px[4] = {255, 255, 255, 255};
        auto t = FromPixels(1, 1, px);
        t->filterMode = FilterMode::Point;
        return t;
    }();
    return white;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || data_.empty()) return Color::Clear();
    size_t i = static_cast<size_t>(y) * width_ + x;
    if (format_ == TextureFormat::RGBA32) {
        const uint8_t* p = &data_[i * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
    // RGB565 words are stored low byte first whatever the machine's byte order: pure red, 0xF800,
    // is the bytes 00 F8. Such pixels read back with alpha 1.
    uint16_t v = static_cast<uint16_t>(data_[i * 2] | (data_[i * 2 + 1] << 8));
    return {((v >> 11) & 31) / 31.0f, ((v >> 5) & 63) / 63.0f, (v & 31) / 31.0f, 1.0f};
}

void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || data_.empty()) return;
    size_t i = static_cast<size_t>(y) * width_ + x;
    if (format_ == TextureFormat::RGBA32) {
        uint8_t* p = &data_[i * 4];
        p[0] = To8(c.r);
        p[1] = To8(c.g);
        p[2] = To8(c.b);
        p[3] = To8(c.a);
    } else {
        uint16_t v = PackRGB565(To8(c.r), To8(c.g), To8(c.b));
        data_[i * 2] = static_cast<uint8_t>(v);
        data_[i * 2 + 1] = static_cast<uint8_t>(v >> 8);
    }
    // Only raises the version, so many SetPixel calls before a draw cost one upload, not one each.
    Apply();
}

std::vector<uint8_t> Texture::GetPixels32() const {
    if (format_ == TextureFormat::RGBA32) return data_;
    std::vector<uint8_t> out(static_cast<size_t>(width_) * height_ * 4);
    for (size_t i = 0; i < out.size() / 4; ++i) {
        uint16_t v = static_cast<uint16_t>(data_[i * 2] | (data_[i * 2 + 1] << 8));
        uint8_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        // Repeats the high bits in the low ones so the full range is reached: 31 gives 248 | 7 =
        // 255, and 16 gives 128 | 4 = 132. A plain shift would stop white at 248.
        out[i * 4 + 0] = static_cast<uint8_t>((r << 3) | (r >> 2));
        out[i * 4 + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
        out[i * 4 + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
        out[i * 4 + 3] = 255;
    }
    return out;
}

std::vector<uint16_t> Texture::GetPixels565() const {
    std::vector<uint16_t> out(static_cast<size_t>(width_) * height_);
    for (size_t i = 0; i < out.size(); ++i) {
        if (format_ == TextureFormat::RGB565) out[i] = static_cast<uint16_t>(data_[i * 2] | (data_[i * 2 + 1] << 8));
        else out[i] = PackRGB565(data_[i * 4], data_[i * 4 + 1], data_[i * 4 + 2]);
    }
    return out;
}

// Reads width_ * height_ * 4 bytes with no length to check against. The size and format of the
// texture stay as they are, and for RGB565 the alpha is dropped.
void Texture::SetPixels32(const uint8_t* rgba) {
    size_t n = static_cast<size_t>(width_) * height_;
    if (format_ == TextureFormat::RGBA32) {
        data_.assign(rgba, rgba + n * 4);
    } else {
        data_.resize(n * 2);
        for (size_t i = 0; i < n; ++i) {
            uint16_t v = PackRGB565(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]);
            data_[i * 2] = static_cast<uint8_t>(v);
            data_[i * 2 + 1] = static_cast<uint8_t>(v >> 8);
        }
    }
    Apply();
}

bool Texture::ReadPixels(RenderTarget& source, const Rect& src, int destX, int destY) {
    std::vector<uint8_t> px = source.ReadRGBA32(src);
    // Nothing was read back, so the pixels and their version stay untouched and no upload follows.
    if (px.empty()) return false;
    int w = static_cast<int>(src.w), h = static_cast<int>(src.h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int tx = destX + x, ty = destY + y;
            // Parts that fall outside this texture are skipped one pixel at a time, so a negative
            // destination or an oversized source is clipped.
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
            const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            size_t i = static_cast<size_t>(ty) * width_ + tx;
            if (format_ == TextureFormat::RGBA32) {
                std::copy(p, p + 4, &data_[i * 4]);
            } else {
                uint16_t v = PackRGB565(p[0], p[1], p[2]);
                data_[i * 2] = static_cast<uint8_t>(v);
                data_[i * 2 + 1] = static_cast<uint8_t>(v >> 8);
            }
        }
    }
    Apply();
    return true;
}

void Texture::Bind(Fields& f) {
    image_.Bind(f);
    f("filter", filter_);
    if (f.reading() && filter_ != "bilinear" && filter_ != "point") f.Error("filter is \"bilinear\" or \"point\"", "filter");
}

void Texture::OnAfterLoad() {
    filterMode = filter_ == "point" ? FilterMode::Point : FilterMode::Bilinear;
    // Without a described size the pixels already held are kept; only the filter has been applied.
    if (image_.empty()) return;
    width_ = image_.size.x;
    height_ = image_.size.y;
    // The rasteriser gives 4 bytes a pixel, so the format must change together with data_ or the
    // index arithmetic would be wrong.
    format_ = TextureFormat::RGBA32;
    data_ = image_.Rasterize();
    Apply();
}

void Texture::ReleaseNative() const {
    auto& r = Renderer2D::Get();
    // Textures of a renderer that has gone were destroyed with it.
    if (native_ && r.ready() && nativeGeneration_ == r.generation()) SDL_DestroyTexture(native_);
    native_ = nullptr;
}

SDL_Texture* Texture::Native() const {
    auto& r = Renderer2D::Get();
    if (!r.ready() || width_ <= 0 || height_ <= 0) return nullptr;
    // Nothing changed since the last upload. The filter is checked apart because setting
    // filterMode does not raise contentVersion_.
    if (native_ && nativeGeneration_ == r.generation() && nativeVersion_ == contentVersion_) {
        if (nativeFilter_ != filterMode) {
            SDL_SetTextureScaleMode(native_, filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            nativeFilter_ = filterMode;
        }
        return native_;
    }
    // Only forgotten, not destroyed: the texture went with the renderer that made it.
    if (native_ && nativeGeneration_ != r.generation()) native_ = nullptr;
    if (!native_) {
        native_ = SDL_CreateTexture(r.sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width_, height_);
        if (!native_) {
            Log::Error(std::string("Texture: cannot create a renderer texture: ") + SDL_GetError());
            return nullptr;
        }
        nativeGeneration_ = r.generation();
        SDL_SetTextureBlendMode(native_, SDL_BLENDMODE_BLEND);
    }
    // Upload top row first, as the renderer wants it.
    std::vector<uint8_t> rgba = GetPixels32();
    std::vector<uint32_t> argb(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) {
        // Flips the rows: with a height of 4, row 0 of the upload comes from row 3 of the pixels.
        const uint8_t* src = &rgba[static_cast<size_t>(height_ - 1 - y) * width_ * 4];
        uint32_t* dst = &argb[static_cast<size_t>(y) * width_];
        for (int x = 0; x < width_; ++x, src += 4)
            dst[x] = (uint32_t(src[3]) << 24) | (uint32_t(src[0]) << 16) | (uint32_t(src[1]) << 8) | src[2];
    }
    SDL_UpdateTexture(native_, nullptr, argb.data(), width_ * 4);
    SDL_SetTextureScaleMode(native_, filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    nativeFilter_ = filterMode;
    // Recorded only after the upload, so a failed creation above is tried again on the next call.
    nativeVersion_ = contentVersion_;
    return native_;
}

}  // namespace eng

namespace eng {

const PixelImage& Texture::SoftImage() const {
    // softVersion_ starts at 0 and contentVersion_ at 1, so the first call builds the picture. An
    // empty texture stores an empty picture and is not rebuilt each time.
    if (softVersion_ != contentVersion_ || soft_.w != width_ || soft_.h != height_) {
        if (width_ > 0 && height_ > 0 && !data_.empty()) {
            std::vector<uint8_t> rgba = GetPixels32();
            soft_ = PixelImage::FromRgbaBottomUp(rgba.data(), width_, height_);
        } else {
            soft_ = PixelImage{};
        }
        softVersion_ = contentVersion_;
    }
    return soft_;
}

void Texture::Upload() const {
    // Prepares just the copy the current path draws from; the other is still built on demand if
    // the path changes.
    if (Renderer2D::Get().rasterizing()) SoftImage();
    else Native();
}

}  // namespace eng
