#pragma once
// The 2D drawing interface over the window's or the offscreen surface's renderer.
// Coordinates are pixels of the current target with the origin at the lower-left corner,
// y up; texture coordinates run 0..1 with v up. Colours are straight alpha.
//
// Every call draws at once into the current target and honours the clip rectangle. Without
// a renderer (no window or surface open) the calls do nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

class Texture;
class RenderTarget;
class Sprite;
class Material;

enum class HAlign { Left, Center, Right };
// What draws the offscreen surface: the engine's rasteriser, or SDL's software renderer (kept to
// compare the two in benchmarks and tests). A window chooses for itself (Window::Open).
enum class SurfaceDrawing { Rasterizer, SdlRenderer };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    int size = 32;  // font size in pixels
    Color color = Color::White();
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = true;          // break lines at the box width
    float lineSpacing = 1.0f;  // multiple of the font's line height
    bool bold = false;
    int outlineWidth = 0;  // pixels; drawn in outlineColor behind the glyphs
    Color outlineColor = Color::Black();
};

struct Vertex2D {
    Vec2 position;  // pixels (or world units for RenderContext::DrawWorldTriangles)
    Vec2 uv;
    Color color = Color::White();
};

class Renderer2D {
public:
    static Renderer2D& Get();
    ~Renderer2D();

    bool ready() const;
    // Size of the current target in pixels.
    int width() const;
    int height() const;

    // nullptr: the screen (window or offscreen surface). Resets the clip stack.
    void SetTarget(RenderTarget* target);
    RenderTarget* target() const;

    // Clip rectangles in pixels; nested ones intersect. Popping more than pushed is ignored.
    void PushClip(const Rect& r);
    void PopClip();
    Rect clip() const;  // the whole target when nothing is pushed

    // Replaces every pixel inside the clip (alpha included, no blending).
    void Clear(const Color& c);
    void FillRect(const Rect& r, const Color& c, const Material* m = nullptr);
    // `src`: pixels of the texture (y up), whole texture when nullptr.
    void DrawTexture(const Texture& t, const Rect& dst, const Color& tint = Color::White(), const Material* m = nullptr,
                     const Rect* src = nullptr, bool flipX = false, bool flipY = false);
    void DrawSprite(const Sprite& s, const Rect& dst, const Color& tint = Color::White(), const Material* m = nullptr,
                    bool flipX = false, bool flipY = false);
    // Nine-slice: the sprite's border keeps its size times `borderScale` (shrunk to fit a
    // small `dst`), the edges stretch along one axis and the middle along both.
    void DrawSpriteSliced(const Sprite& s, const Rect& dst, const Color& tint = Color::White(),
                          const Material* m = nullptr, float borderScale = 1);
    // Corners lower-left, lower-right, upper-right, upper-left. `t` nullptr: flat colour.
    void DrawQuad(const Texture* t, const Vec2 corners[4], const Vec2 uvs[4], const Color& c,
                  const Material* m = nullptr);
    // Triangles by index (every three indices one triangle).
    void DrawTriangles(const Texture* t, const Vertex2D* vertices, int vertexCount, const int* indices, int indexCount,
                       const Material* m = nullptr);

    // Text in WenQuanYi Micro Hei (every Chinese character has a glyph). The box's top edge
    // is the first line's top; lines break at spaces, or anywhere in runs without spaces.
    void DrawText(std::string_view utf8, const Rect& box, const TextStyle& style);
    // Size of the laid-out text (wrapWidth 0: no wrapping).
    Vec2 MeasureText(std::string_view utf8, const TextStyle& style, float wrapWidth = 0);
    // Lines as laid out for the width (tests, widgets that place a caret).
    std::vector<std::string> LayoutText(std::string_view utf8, const TextStyle& style, float wrapWidth);
    static void SetFontFile(const std::string& path);
    static const std::string& fontFile();

    // Pixels of the current target (y up), RGBA bytes, bottom row first; the part of `r`
    // outside the target reads as clear.
    std::vector<uint8_t> ReadPixels(const Rect& r);
    // The same from another target (nullptr: the screen), leaving the current one as it is.
    std::vector<uint8_t> ReadPixelsOf(RenderTarget* target, const Rect& r);

    // Draw calls issued since the last BeginFrame (tests, benchmarks).
    int drawCalls() const;

    // ---- engine side ----
    // `surface`: the offscreen surface the renderer draws on (the rasteriser draws there instead,
    // unless SetSurfaceDrawing says otherwise). `windowFrame`: the surface is a window's picture,
    // always drawn by the rasteriser and shown by the window.
    void Attach(SDL_Renderer* renderer, bool software, SDL_Surface* surface = nullptr, bool windowFrame = false);
    void Detach();
    // A new surface of the same kind in place of the attached one (a window's frame after a resize).
    void ReplaceSurface(SDL_Surface* surface);
    SDL_Renderer* sdl() const;
    bool software() const;
    // Drawing with the engine's rasteriser (the offscreen surface, unless switched to SDL).
    bool rasterizing() const;
    static void SetSurfaceDrawing(SurfaceDrawing mode);
    static SurfaceDrawing surfaceDrawing();
    // Grows every time a renderer is attached; textures re-upload when it changes.
    uint32_t generation() const;
    // Start of a frame: drops text that was not drawn for a while.
    void BeginFrame();
    // Finishes the rasteriser's deferred work (a pending clear of the screen) before its pixels
    // are shown or read.
    void Flush();
    // Someone switched the renderer's target behind our back: re-apply target and clip.
    void InvalidateState();
    // Size of the screen (window drawable or offscreen surface), from the window.
    void SetScreenSize(int width, int height);

private:
    Renderer2D();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
