/*
 * Keeps a picture that can be drawn into and read back, in two separate stores: an SDL target
 * texture for the SDL path and a plain pixel array for the rasteriser. Either is made on first
 * use, inside a const accessor, and made again once the renderer's generation has moved on, so a
 * newly attached renderer starts with a clear one. Reading back goes through Renderer2D, which
 * picks the store that fits the current drawing mode.
 */
#include "engine/render/RenderTarget.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/render/Renderer2D.h"

namespace eng {

ENG_REGISTER(RenderTarget);

RenderTarget::RenderTarget(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
}

RenderTarget::~RenderTarget() { ReleaseNative(); }

std::shared_ptr<RenderTarget> RenderTarget::Create(int width, int height) {
    return std::make_shared<RenderTarget>(width, height);
}

std::vector<uint8_t> RenderTarget::ReadRGBA32(const Rect& r) const {
    return Renderer2D::Get().ReadPixelsOf(const_cast<RenderTarget*>(this), r);
}

std::vector<uint16_t> RenderTarget::ReadRGB565(const Rect& r) const {
    std::vector<uint8_t> px = ReadRGBA32(r);
    std::vector<uint16_t> out(px.size() / 4);
    // Alpha is dropped. Bytes 255, 128, 0 become 31, 32, 0 and pack to 0xFC00.
    for (size_t i = 0; i < out.size(); ++i) out[i] = PackRGB565(px[i * 4], px[i * 4 + 1], px[i * 4 + 2]);
    return out;
}

std::shared_ptr<Texture> RenderTarget::ToTexture(TextureFormat format) const {
    auto t = Texture::Create(width_, height_, format);
    std::vector<uint8_t> px = ReadRGBA32();
    if (!px.empty()) t->SetPixels32(px.data());
    return t;
}

void RenderTarget::Bind(Fields& f) {
    f("width", width_)("height", height_);
    if (f.reading() && (width_ <= 0 || height_ <= 0 || width_ > 8192 || height_ > 8192))
        f.Error("width and height must lie within 1..8192");
}

void RenderTarget::OnAfterLoad() {}

SDL_Texture* RenderTarget::Native() const {
    auto& r = Renderer2D::Get();
    if (!r.ready() || width_ <= 0 || height_ <= 0) return nullptr;
    if (native_ && nativeGeneration_ == r.generation()) return native_;
    native_ = SDL_CreateTexture(r.sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!native_) {
        Log::Error(std::string("RenderTarget: cannot create a render target: ") + SDL_GetError());
        return nullptr;
    }
    nativeGeneration_ = r.generation();
    SDL_SetTextureBlendMode(native_, SDL_BLENDMODE_BLEND);
    // Start clear.
    SDL_Texture* prev = SDL_GetRenderTarget(r.sdl());
    SDL_SetRenderTarget(r.sdl(), native_);
    SDL_SetRenderDrawBlendMode(r.sdl(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r.sdl(), 0, 0, 0, 0);
    SDL_RenderClear(r.sdl());
    SDL_SetRenderTarget(r.sdl(), prev);
    // The target was switched without the renderer's knowledge, so it has to apply its own target
    // and clip again before the next draw.
    r.InvalidateState();
    return native_;
}

PixelCanvas RenderTarget::SoftCanvas() const {
    auto& r = Renderer2D::Get();
    if (width_ <= 0 || height_ <= 0) return {};
    const size_t n = static_cast<size_t>(width_) * height_;
    if (softGeneration_ != r.generation() || softPixels_.size() != n) {
        softPixels_.assign(n, 0);  // start clear
        softGeneration_ = r.generation();
    }
    return PixelCanvas{softPixels_.data(), width_, height_, width_};
}

const PixelImage& RenderTarget::SoftImage() const {
    PixelCanvas c = SoftCanvas();
    // The image is a copy of the canvas, rebuilt only when the content version, generation or size
    // differs from the last build. Drawing that left the version unchanged would keep the old
    // picture in use.
    if (softVersion_ != contentVersion_ || softImageGeneration_ != softGeneration_ || soft_.w != width_ ||
        soft_.h != height_) {
        soft_ = c.valid() ? PixelImage::FromArgb(c.px, c.w, c.h, c.stride) : PixelImage{};
        softVersion_ = contentVersion_;
        softImageGeneration_ = softGeneration_;
    }
    return soft_;
}

}  // namespace eng
