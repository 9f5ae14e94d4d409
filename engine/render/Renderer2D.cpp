/*
 * Draws rectangles, textures, sprites, triangles and text on the screen or a render target,
 * through SDL's renderer or through the software Rasterizer when a surface is attached. Callers
 * use pixels with y up; both paths flip to y down at the last step. SetTarget, PushClip and
 * PopClip only record state, and Impl::Sync applies it before the next drawing. Whole-screen
 * clears of the rasteriser are held back so that opaque copies can shrink them. BeginFrame ages
 * the caches of text and scaled pictures, and Attach has to come before any drawing.
 */
#include "engine/render/Renderer2D.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ScaledCopyCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// BeginFrame drops line pictures and layouts unused for more than this many frames, about two
// seconds at 60 frames a second.
constexpr int kTextKeepFrames = 120;

std::string& FontPath() {
    static std::string path = kDefaultFont;
    return path;
}

SurfaceDrawing& SurfaceMode() {
    static SurfaceDrawing mode = SurfaceDrawing::Rasterizer;
    return mode;
}

// Clamping first keeps the result in 0..255: 0.5 gives 127.5, rounded to 128, and 1.7 gives 255.
Uint8 To8(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Byte length of the first `n` code points of `s`.
size_t CodePointBytes(std::string_view s, int n) {
    size_t i = 0;
    while (i < s.size() && n > 0) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells the length: 110xxxxx is 2 bytes, 1110xxxx is 3 and 11110xxx is 4. A
        // stray continuation byte counts as 1, so the loop moves on even in malformed text.
        i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        --n;
    }
    // A sequence cut off at the end would count past the string: a lone first byte of a two-byte
    // character gives i = 2 for size 1, brought back to 1.
    return std::min(i, s.size());
}

// DrawQuad applies this one tolerance both to pixel positions and to 0..1 texture coordinates.
bool Near(float a, float b) { return std::abs(a - b) < 1e-3f; }

// As To8 (rounding half up rather than away from zero makes no difference on 0..255), without a
// library call: the rasteriser converts every vertex colour.
uint8_t Fast8(float v) {
    v = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;  // NaN becomes 0
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}
Rgba8 Color8(const Color& c) { return {Fast8(c.r), Fast8(c.g), Fast8(c.b), Fast8(c.a)}; }

// First pixel whose centre lies at or after `v` (pixel i's centre is i + 0.5).
int PixelEdge(float v) {
    // For v = 10.5 this is 10, whose centre lies exactly there; for 10.6 it is 11.
    const float e = std::ceil(v - 0.5f);
    // Converting a float beyond the range of int is undefined, so huge values stop at a billion,
    // which also leaves room for the subtraction from the target height in DevRect.
    return e < -1e9f ? -1000000000 : e > 1e9f ? 1000000000 : static_cast<int>(e);
}

}  // namespace

// The state behind Renderer2D. `raster` selects one of two drawing paths, and the cached text
// belongs to the path that made it, which is why a change of path drops it.
struct Renderer2D::Impl {
    SDL_Renderer* r = nullptr;
    bool software = false;
    SDL_Surface* surface = nullptr;  // the offscreen surface or a window's frame, when that is what is open
    bool windowFrame = false;        // the surface is a window's frame: always the rasteriser's
    bool raster = false;             // drawing with the rasteriser
    Rasterizer rz;
    ScaledCopyCache scaled;
    // A clear of the whole screen waits for the next drawing: a frame clears the screen and then
    // its first camera clears it again. Opaque copies drawn first (a level's floor and its
    // surroundings) take their pixels out of it: what is left to clear, as rectangles.
    std::vector<PixelRect> clearRects;
    bool clearPending() const { return !clearRects.empty(); }
    void PendClear() { clearRects.assign(1, PixelRect{0, 0, ScreenCanvas().w, ScreenCanvas().h}); }
    // `done` is drawn over with opaque pixels: the pending clear need not touch it.
    std::vector<PixelRect> clearLeft;  // scratch
    // Cuts `done` out of every pending rectangle, leaving up to four pieces of each that do not
    // overlap.
    void ClearCovered(const PixelRect& done) {
        std::vector<PixelRect>& left = clearLeft;
        left.clear();
        for (const PixelRect& r : clearRects) {
            const PixelRect in = r.Intersect(done);
            if (in.empty()) {
                left.push_back(r);
                continue;
            }
            // Full-width strips above and below, then the sides between them. Cutting columns
            // 20..60, rows 30..70 out of a 100 x 100 screen leaves rows 0..30 and 70..100 whole,
            // and in rows 30..70 the columns 0..20 and 60..100.
            if (r.y0 < in.y0) left.push_back({r.x0, r.y0, r.x1, in.y0});
            if (in.y1 < r.y1) left.push_back({r.x0, in.y1, r.x1, r.y1});
            if (r.x0 < in.x0) left.push_back({r.x0, in.y0, in.x0, in.y1});
            if (in.x1 < r.x1) left.push_back({in.x1, in.y0, r.x1, in.y1});
        }
        clearRects.swap(left);
        if (clearRects.size() > 16) FlushClear();  // many pieces: clear them now
    }
    uint32_t clearColor = 0;
    uint32_t generation = 0;
    // Null means the screen. The pointer is held without ownership, so the target has to stay
    // alive while it is set.
    RenderTarget* target = nullptr;
    int screenW = 0, screenH = 0;
    std::vector<Rect> clips;
    // The target, clip or size changed since Sync last applied them. Whatever changes one of these
    // has to set it, or drawing goes on with the old state.
    bool dirty = true;
    // Worked out only when Sync applies new state and kept for the calls after it, since an empty
    // clip is not passed on to the rasteriser or SDL.
    bool clipEmpty = false;
    int drawCalls = 0;
    int64_t frame = 0;

    // Text.
    bool ttfReady = false, fontFailed = false;
    // Keyed by size, weight and outline width. Fonts do not depend on the renderer: they survive
    // Detach and are closed by SetFontFile.
    std::map<std::tuple<int, bool, int>, TTF_Font*> fonts;
    // A rendered line of text in white. Either tex or img is filled, depending on the drawing path
    // that made it.
    struct Line {
        SDL_Texture* tex = nullptr;
        PixelImage img;  // the rasteriser's
        int w = 0, h = 0;
        int64_t lastFrame = 0;
    };
    std::unordered_map<std::string, Line> lines;
    // Wrapped lines of a text, kept like the line pictures: measuring the glyphs again each frame
    // costs more than drawing them.
    struct Wrapped {
        std::vector<std::string> lines;
        int64_t lastFrame = 0;
    };
    std::unordered_map<std::string, Wrapped> layouts;

    int TargetW() const { return target ? target->width() : screenW; }
    int TargetH() const { return target ? target->height() : screenH; }

    Rect Clip() const {
        Rect full(0, 0, float(TargetW()), float(TargetH()));
        // PushClip has already intersected each entry with the one below, so the last alone stands
        // for the whole stack.
        return clips.empty() ? full : clips.back().Intersect(full);
    }

    // Pixel rectangle (y up) to the renderer's rectangle (y down).
    SDL_FRect ToSdl(const Rect& rc) const {
        // On a target 100 high, a rectangle at y 10 with height 20 starts at row 100 - 30 = 70,
        // since its upper edge becomes the first row.
        return SDL_FRect{rc.x, float(TargetH()) - (rc.y + rc.h), rc.w, rc.h};
    }

    PixelCanvas ScreenCanvas() const {
        if (!surface || !surface->pixels) return {};
        // SDL gives the pitch in bytes, the canvas counts its stride in 4-byte pixels.
        return PixelCanvas{static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4};
    }

    // A rectangle of our pixels (y up) to the whole pixels whose centres it holds (y down).
    PixelRect DevRect(const Rect& rc) const {
        // NaN passes both limits in PixelEdge and would reach the cast to int, so non-finite
        // rectangles become an empty one here.
        if (!(std::isfinite(rc.x) && std::isfinite(rc.y) && std::isfinite(rc.w) && std::isfinite(rc.h))) return {};
        const int H = TargetH();
        // With H = 100, y from 10 to 30 becomes rows 70 up to but not including 90. Rectangles
        // that share an edge get the same pixel edge from it, so they neither overlap nor leave a
        // gap.
        return PixelRect{PixelEdge(rc.x), H - PixelEdge(rc.yMax()), PixelEdge(rc.xMax()), H - PixelEdge(rc.y)};
    }

    // Writes the pending clear into the screen's pixels directly, whatever target and clip are set
    // now: it was asked for while the clip was the whole screen.
    void FlushClear() {
        if (clearRects.empty()) return;
        const PixelCanvas c = ScreenCanvas();
        for (const PixelRect& pr : clearRects) {
            const PixelRect r = pr.Intersect({0, 0, c.w, c.h});
            if (r.empty()) continue;
            // When the rows follow each other without padding, a full-width piece is one run of
            // memory and takes a single fill.
            if (c.stride == c.w && r.x0 == 0 && r.x1 == c.w)
                Rasterizer::FillPixels(c.Row(r.y0), static_cast<size_t>(c.w) * size_t(r.h()), clearColor);
            else
                for (int y = r.y0; y < r.y1; ++y)
                    Rasterizer::FillPixels(c.Row(y) + r.x0, static_cast<size_t>(r.w()), clearColor);
        }
        clearRects.clear();
    }

    // Applies target and clip; false when nothing can be drawn. `clearing`: for Clear, which
    // may put off its work.
    bool Sync(bool clearing = false) {
        if (!r) return false;
        if (raster) {
            // The held-back clear has to be in the pixels before something is drawn over them;
            // done later, it would wipe that drawing out.
            if (!clearing) FlushClear();
            if (dirty) {
                // SetTarget makes the whole canvas the clip, so the narrower clip has to be set
                // after it.
                rz.SetTarget(target ? target->SoftCanvas() : ScreenCanvas());
                dirty = false;
                clipEmpty = false;
                if (!clips.empty()) {
                    Rect c = Clip();
                    // Both edges are rounded, not the origin and the size, so neighbouring clips
                    // meet: 10.4 to 20.6 becomes columns 10 to 21, and a clip starting at 20.6
                    // also begins at 21.
                    int x0 = int(std::lround(c.x)), x1 = int(std::lround(c.xMax()));
                    int y0 = int(std::lround(c.y)), y1 = int(std::lround(c.yMax()));
                    const PixelRect pr{x0, TargetH() - y1, x1, TargetH() - y0};
                    if (pr.empty()) clipEmpty = true;
                    else rz.SetClip(pr);
                }
            }
            if (target) target->Apply();  // its picture changes with what is drawn now
            return !clipEmpty && rz.target().valid() && !rz.clip().empty();
        }
        if (dirty) {
            SDL_Texture* t = target ? target->Native() : nullptr;
            // SDL changes its clip state along with the target, so the clip rectangle is set
            // afterwards.
            SDL_SetRenderTarget(r, t);
            dirty = false;
            clipEmpty = false;
            if (clips.empty()) {
                SDL_RenderSetClipRect(r, nullptr);
            } else {
                Rect c = Clip();
                int x0 = int(std::lround(c.x)), x1 = int(std::lround(c.xMax()));
                int y0 = int(std::lround(c.y)), y1 = int(std::lround(c.yMax()));
                SDL_Rect sr{x0, TargetH() - y1, x1 - x0, y1 - y0};
                if (sr.w > 0 && sr.h > 0) SDL_RenderSetClipRect(r, &sr);
                else clipEmpty = true;
            }
        }
        return !clipEmpty && TargetW() > 0 && TargetH() > 0;
    }

    static SDL_BlendMode Blend(const Material* m) {
        // No material, or one of another kind, means ordinary alpha blending.
        return m && m->shaderKind() == ShaderKind::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    }
    static Color Tint(const Color& c, const Material* m) { return m && m->HasColor("_Color") ? Mul(c, m->color()) : c; }

    // Draws a ring in one colour, row by row, around the centre of `dst`; no texture is involved.
    // The radii are fractions of half the rectangle's diagonal: for 60 x 80 that half is 50, so
    // radius 0.5 and thickness 0.1 give a ring from 25 to 30 pixels.
    void CircleMask(const Rect& dst, const Color& c, const Material& m) {
        float radius = m.GetFloat("_Radius", 0.0f);
        float thickness = m.GetFloat("_OutLineThickness", 1.0f);
        float H = 0.5f * std::sqrt(dst.w * dst.w + dst.h * dst.h);
        if (H <= 0 || thickness <= 0) return;
        float R0 = std::max(0.0f, radius) * H, R1 = std::max(0.0f, radius + thickness) * H;
        if (R1 <= R0) return;
        // Rows and columns outside the clip are left out here, so a large ring costs no more than
        // its visible part.
        Rect area = Clip().Intersect(dst);
        if (area.empty()) return;
        int x0 = int(std::floor(area.x)), x1 = int(std::ceil(area.xMax()));
        int y0 = int(std::floor(area.y)), y1 = int(std::ceil(area.yMax()));
        Vec2 ctr = dst.center();
        std::vector<SDL_FRect> rects;
        struct Span {
            int a, b;
        };
        // The spans of the last emitted rectangles, left and right, with inclusive ends; b < a is
        // an empty span.
        Span prev[2] = {{0, -1}, {0, -1}};
        size_t prevIdx[2] = {SIZE_MAX, SIZE_MAX};
        const float H0 = float(TargetH());
        for (int y = y0; y < y1; ++y) {
            // Distance of the row's pixel centres from the ring's centre line. A row at or beyond
            // R1 has no pixels in the ring.
            float py = y + 0.5f - ctr.y, dy2 = py * py;
            Span spans[2] = {{0, -1}, {0, -1}};
            if (R1 * R1 > dy2) {
                float o = std::sqrt(R1 * R1 - dy2);
                // First and last column whose centre lies strictly inside the outer circle. With
                // the centre at 50 and o = 10 these are 40 and 59, centres 40.5 and 59.5.
                int outL = int(std::floor(ctr.x - o - 0.5f)) + 1, outR = int(std::ceil(ctr.x + o - 0.5f)) - 1;
                if (R0 * R0 > dy2) {
                    float i = std::sqrt(R0 * R0 - dy2);
                    // The hole splits the row. For i = 5 in the same example the left part ends at
                    // column 44 and the right one starts at 55, so centres 45.5 to 54.5 stay
                    // empty.
                    spans[0] = {outL, int(std::floor(ctr.x - i - 0.5f))};
                    spans[1] = {int(std::ceil(ctr.x + i - 0.5f)), outR};
                } else {
                    // Above and below the hole the row is one piece, kept in the first slot.
                    spans[0] = {outL, outR};
                }
            }
            for (int k = 0; k < 2; ++k) {
                Span s{std::max(spans[k].a, x0), std::min(spans[k].b, x1 - 1)};
                if (s.b < s.a) {
                    // A gap ends the vertical run; a later row with the same span must start a new
                    // rectangle.
                    prevIdx[k] = SIZE_MAX;
                    continue;
                }
                // A row with the same span as the one before extends that rectangle, so the
                // straight parts of a clipped ring take few fills. An index is kept instead of a
                // pointer because push_back may move the rectangles.
                if (prevIdx[k] != SIZE_MAX && prev[k].a == s.a && prev[k].b == s.b) {
                    rects[prevIdx[k]].y -= 1;  // grow upwards (y down in the renderer)
                    rects[prevIdx[k]].h += 1;
                    continue;
                }
                rects.push_back(SDL_FRect{float(s.a), H0 - float(y + 1), float(s.b - s.a + 1), 1.0f});
                prev[k] = s;
                prevIdx[k] = rects.size() - 1;
            }
        }
        if (rects.empty()) return;
        if (raster) {
            const Rgba8 c8 = Color8(c);
            for (const SDL_FRect& f : rects)
                rz.Fill(PixelRect{int(f.x), int(f.y), int(f.x + f.w), int(f.y + f.h)}, c8);
            ++drawCalls;
            return;
        }
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, To8(c.r), To8(c.g), To8(c.b), To8(c.a));
        SDL_RenderFillRectsF(r, rects.data(), int(rects.size()));
        ++drawCalls;
    }

    // ---- the rasteriser's copies and triangles ----
    void Copy(const Texture& t, const Rect& dst, const Color& c, const Material* m, const Rect* src, bool flipX,
              bool flipY) {
        const PixelRect dp = DevRect(dst);
        // Leaving before SoftImage spares preparing the picture for a copy that shows nothing.
        if (dp.Intersect(rz.clip()).empty()) return;
        const PixelImage& img = t.SoftImage();
        PixelRect sp{0, 0, img.w, img.h};
        if (src) {
            int sx = int(std::lround(src->x)), sy = int(std::lround(src->y));
            int sw = int(std::lround(src->w)), sh = int(std::lround(src->h));
            // `src` counts rows from the bottom and the picture from the top: in a 64-row picture,
            // y 0 with height 16 is rows 48 to 64. Parts outside the picture are cut off.
            sp = PixelRect{sx, img.h - (sy + sh), sx + sw, img.h - sy}.Intersect({0, 0, img.w, img.h});
        }
        if (sp.empty()) return;
        CopyStyle st;
        st.flipX = flipX;
        st.flipY = flipY;
        st.filter = t.filterMode == FilterMode::Point ? RasterFilter::Nearest : RasterFilter::Bilinear;
        st.tint = Color8(c);
        st.blend = Blend(m) == SDL_BLENDMODE_ADD ? RasterBlend::Add : RasterBlend::Alpha;
        ++drawCalls;
        // An opaque picture (a level's floor) replaces every pixel it covers: the screen's pending
        // clear need not clear them.
        if (clearPending() && !target && img.opaque && st.tint.a == 255 && st.blend == RasterBlend::Alpha)
            ClearCovered(dp.Intersect(rz.clip()));
        else FlushClear();
        // Looks for a ready-scaled picture when the size changes. Render targets are left out:
        // each drawing into one changes its content, so a kept copy would soon be stale.
        if ((dp.w() != sp.w() || dp.h() != sp.h()) && !img.uniform && !dynamic_cast<const RenderTarget*>(&t)) {
            // The content version keeps an updated texture from matching its old copy. Tint, flips
            // and blending are not in the key, because they are applied when the copy is drawn.
            const ScaledCopyCache::Key key{t.serial(), t.contentVersion(), sp, dp.w(), dp.h(), st.filter};
            if (scaled.RowsUniform(key, img)) {
                st.rowsUniform = true;  // filled a row at a time: no copy to keep
                rz.Copy(img, sp, dp, st);
                return;
            }
            // Null means no copy is kept for this key, and the scaling below gives the same
            // pixels. A copy found here is already dp's size, so drawing it is 1:1.
            if (const PixelImage* scaledImg = scaled.Find(key, img)) {
                rz.Copy(*scaledImg, {0, 0, scaledImg->w, scaledImg->h}, dp, st);
                return;
            }
        }
        rz.Copy(img, sp, dp, st);
    }

    void Triangles(const Texture* t, const Vertex2D* vertices, int vertexCount, const int* indices, int indexCount,
                   const Material* m) {
        const PixelImage* img = t ? &t->SoftImage() : nullptr;
        if (img && (img->w <= 0 || img->h <= 0)) return;
        const float H = float(TargetH());
        const Color mc = m && m->HasColor("_Color") ? m->color() : Color::White();
        // Kept between calls so that its memory is reused.
        std::vector<RasterVertex>& rv = rasterVerts;
        rv.resize(static_cast<size_t>(vertexCount));
        float u0 = 1e30f, v0 = 1e30f, u1 = -1e30f, v1 = -1e30f;
        for (int i = 0; i < vertexCount; ++i) {
            const Vertex2D& q = vertices[i];
            RasterVertex& o = rv[static_cast<size_t>(i)];
            o.x = q.position.x;
            o.y = H - q.position.y;
            o.u = q.uv.x;
            // Texture coordinates have v up, the rasteriser's have v down.
            o.v = 1.0f - q.uv.y;
            o.color = Color8(Mul(q.color, mc));
            // The range covers all vertices passed, whether or not an index uses them, and becomes
            // the one clamp for the whole call.
            u0 = std::min(u0, o.u), u1 = std::max(u1, o.u), v0 = std::min(v0, o.v), v1 = std::max(v1, o.v);
        }
        TriangleStyle st;
        st.blend = Blend(m) == SDL_BLENDMODE_ADD ? RasterBlend::Add : RasterBlend::Alpha;
        if (img) {
            st.texture = img;
            st.filter = t->filterMode == FilterMode::Point ? RasterFilter::Nearest : RasterFilter::Bilinear;
            // Bilinear taps stay within the texels the vertices map (a sprite of an atlas).
            auto edge = [](float v, int n, bool up) {
                // Widens to whole texels, but forgives rounding errors: an upper edge at 32.0004
                // gives ceil(31.9994) = 32, where a plain ceil would let in texel column 32 of the
                // neighbouring sprite.
                const float e = up ? std::ceil(v * float(n) - 1e-3f) : std::floor(v * float(n) + 1e-3f);
                return int(std::clamp(e, 0.0f, float(n)));
            };
            st.texClamp = PixelRect{edge(u0, img->w, false), edge(v0, img->h, false), edge(u1, img->w, true),
                                    edge(v1, img->h, true)};
        }
        rz.Triangles(rv.data(), vertexCount, indices, indexCount, st);
        ++drawCalls;
    }
    std::vector<RasterVertex> rasterVerts;

    // ---- text ----
    TTF_Font* Font(int size, bool bold, int outline) {
        size = std::clamp(size, 1, 512);
        auto key = std::make_tuple(size, bold, outline);
        // Looked up before the failure flag, so fonts opened earlier keep working after another
        // size has failed.
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        // After one failure nothing is opened again until SetFontFile clears the flag; otherwise
        // text drawn each frame would repeat the attempt and its log line.
        if (fontFailed) return nullptr;
        if (!ttfReady) {
            // SDL_ttf may have been started elsewhere in the program; it is then used as it is.
            if (TTF_WasInit() == 0 && TTF_Init() != 0) {
                Log::Error(std::string("Text: cannot start SDL_ttf: ") + TTF_GetError());
                fontFailed = true;
                return nullptr;
            }
            ttfReady = true;
        }
        TTF_Font* f = TTF_OpenFontIndex(FontPath().c_str(), size, 0);
        if (!f) {
            Log::Error("Text: cannot open the font " + FontPath() + ": " + TTF_GetError());
            fontFailed = true;
            return nullptr;
        }
        TTF_SetFontStyle(f, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        if (outline > 0) TTF_SetFontOutline(f, outline);
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        fonts[key] = f;
        return f;
    }

    // Splits at line breaks, then wraps each paragraph to the width. Empty paragraphs stay as
    // empty lines: "a\n\nb" gives three lines, and an empty text gives one. A width of zero or
    // less turns wrapping off.
    std::vector<std::string> Layout(std::string_view text, TTF_Font* f, float wrapWidth) {
        std::vector<std::string> out;
        size_t start = 0;
        while (true) {
            size_t nl = text.find('\n', start);
            std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
            // A line break written as \r\n would otherwise leave a \r to be drawn.
            if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
            if (wrapWidth <= 0 || para.empty()) {
                out.emplace_back(para);
            } else {
                std::string rest(para);
                while (!rest.empty()) {
                    int extent = 0, count = 0;
                    TTF_MeasureUTF8(f, rest.c_str(), int(wrapWidth), &extent, &count);
                    // SDL_ttf counts characters, while cutting the string needs bytes.
                    size_t fit = CodePointBytes(rest, count);
                    if (fit >= rest.size()) {
                        out.push_back(rest);
                        break;
                    }
                    // The search includes position `fit` itself, so a word that just fits is kept.
                    // If 11 characters of "hello world foo" fit, the space at 11 gives "hello
                    // world" and leaves "foo"; the space is dropped.
                    size_t cut = rest.rfind(' ', fit);
                    // A space at position 0 does not count, as it would produce an empty line.
                    if (cut != std::string::npos && cut > 0 && cut <= fit) {
                        out.push_back(rest.substr(0, cut));
                        rest.erase(0, cut + 1);
                    } else {
                        // When not even one character fits, one is taken all the same; without
                        // this, `rest` would never get shorter and the loop would not end.
                        if (fit == 0) fit = CodePointBytes(rest, 1);
                        out.push_back(rest.substr(0, fit));
                        rest.erase(0, fit);
                    }
                }
            }
            if (nl == std::string_view::npos) break;
            start = nl + 1;
        }
        return out;
    }

    const std::vector<std::string>& CachedLayout(std::string_view text, TTF_Font* f, int size, bool bold,
                                                 float wrapWidth) {
        // All widths that mean no wrapping share one entry.
        if (wrapWidth < 0) wrapWidth = 0;
        // The size, the weight and the width's bits (formatting a float each frame costs more).
        static_assert(sizeof(int) == 4 && sizeof(float) == 4);
        // Bytes 0 to 3 hold the size, 4 to 7 the width and byte 8 the weight. This part has a
        // fixed length, so the text after it cannot be confused with it.
        std::string key(9, bold ? 'b' : 'n');
        std::memcpy(key.data(), &size, 4);
        std::memcpy(key.data() + 4, &wrapWidth, 4);
        key.append(text);
        auto it = layouts.find(key);
        // Layout runs only on a miss. References into the map survive later insertions, so the
        // returned lines stay valid until BeginFrame or DropText removes the entry.
        if (it == layouts.end()) it = layouts.emplace(std::move(key), Wrapped{Layout(text, f, wrapWidth), 0}).first;
        it->second.lastFrame = frame;
        return it->second.lines;
    }

    // Returns the cached picture of one line, rendering it on first use; null when that fails.
    // Failures are not stored, so the next call tries again. The pointer stays valid while other
    // lines are added.
    Line* LineTexture(const std::string& text, int size, bool bold, int outline) {
        std::string key = std::to_string(size) + (bold ? "b" : "n") + std::to_string(outline) + "|" + text;
        auto it = lines.find(key);
        if (it != lines.end()) {
            it->second.lastFrame = frame;
            return &it->second;
        }
        TTF_Font* f = Font(size, bold, outline);
        if (!f) return nullptr;
        // Rendered in white, so that multiplying by the tint gives any colour and one picture
        // serves them all.
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return nullptr;
        Line ln;
        ln.w = s->w;
        ln.h = s->h;
        ln.lastFrame = frame;
        if (raster) {
            // The pixels are read as 32-bit ARGB values; a surface in another layout is converted
            // first.
            SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                                    ? s
                                    : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb) {
                ln.img = PixelImage::FromArgb(static_cast<const uint32_t*>(argb->pixels), argb->w, argb->h,
                                              argb->pitch / 4);
                // A converted surface is a second one and is freed here; `s` itself is freed once
                // below in both cases.
                if (argb != s) SDL_FreeSurface(argb);
            }
            SDL_FreeSurface(s);
            if (ln.img.w == 0) return nullptr;
            return &(lines[key] = std::move(ln));
        }
        ln.tex = SDL_CreateTextureFromSurface(r, s);
        SDL_FreeSurface(s);
        if (!ln.tex) return nullptr;
        SDL_SetTextureBlendMode(ln.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(ln.tex, SDL_ScaleModeLinear);
        return &(lines[key] = std::move(ln));
    }

    // Layouts go as well, since their line breaks depend on the font. Without destroyTextures the
    // SDL handles are left alone, for when no renderer is attached.
    void DropText(bool destroyTextures) {
        if (destroyTextures)
            for (auto& [k, ln] : lines)
                if (ln.tex) SDL_DestroyTexture(ln.tex);
        lines.clear();
        layouts.clear();
    }
};

Renderer2D& Renderer2D::Get() {
    static Renderer2D* instance = new Renderer2D();  // outlives every texture
    return *instance;
}

Renderer2D::Renderer2D() : impl_(std::make_unique<Impl>()) {}
Renderer2D::~Renderer2D() = default;

bool Renderer2D::ready() const { return impl_->r != nullptr; }
int Renderer2D::width() const { return impl_->TargetW(); }
int Renderer2D::height() const { return impl_->TargetH(); }
SDL_Renderer* Renderer2D::sdl() const { return impl_->r; }
bool Renderer2D::software() const { return impl_->software; }
bool Renderer2D::rasterizing() const { return impl_->raster; }
SurfaceDrawing Renderer2D::surfaceDrawing() { return SurfaceMode(); }

void Renderer2D::SetSurfaceDrawing(SurfaceDrawing mode) {
    SurfaceMode() = mode;
    auto& d = *Get().impl_;
    // A window's frame uses the rasteriser whatever the mode, and without a surface there is only
    // SDL.
    const bool raster = d.r && d.surface && (d.windowFrame || mode == SurfaceDrawing::Rasterizer);
    if (raster == d.raster) return;
    // The SDL path does not write pending clears, so this one has to reach the pixels before the
    // switch. The text goes too, as its entries hold only what the old path draws.
    d.FlushClear();
    d.DropText(true);
    d.scaled.Clear();
    d.raster = raster;
    d.dirty = true;
}
uint32_t Renderer2D::generation() const { return impl_->generation; }
int Renderer2D::drawCalls() const { return impl_->drawCalls; }

void Renderer2D::Attach(SDL_Renderer* renderer, bool software, SDL_Surface* surface, bool windowFrame) {
    // Releases what was made with the former renderer before its handle is replaced.
    Detach();
    auto& d = *impl_;
    d.r = renderer;
    d.software = software;
    d.surface = surface;
    d.windowFrame = surface && windowFrame;
    d.raster = surface && (d.windowFrame || SurfaceMode() == SurfaceDrawing::Rasterizer);
    ++d.generation;
    d.target = nullptr;
    d.clips.clear();
    // The screen size comes separately from SetScreenSize; while it is zero, the SDL path draws
    // nothing on the screen.
    d.dirty = true;
}

void Renderer2D::Detach() {
    auto& d = *impl_;
    if (!d.r) return;
    // The line textures belong to the SDL renderer, and destroying that renderer frees them too.
    // Detach therefore has to come first, or they would be destroyed a second time here.
    d.DropText(true);
    d.scaled.Clear();
    d.clearRects.clear();
    d.r = nullptr;
    d.surface = nullptr;
    d.windowFrame = false;
    d.raster = false;
    d.target = nullptr;
    d.clips.clear();
    d.screenW = d.screenH = 0;
    d.dirty = true;
}

// Makes Sync set the target and clip again, for when SDL's own state was changed outside this
// class.
void Renderer2D::InvalidateState() { impl_->dirty = true; }

void Renderer2D::ReplaceSurface(SDL_Surface* surface) {
    auto& d = *impl_;
    if (!d.surface || !surface) return;
    d.surface = surface;
    // The pending clear was meant for the old surface's pixels and is dropped with it. Text and
    // scaled copies do not depend on the surface and stay.
    d.clearRects.clear();
    d.dirty = true;
}

void Renderer2D::Flush() {
    // Needed before the surface's pixels are read or shown directly: a frame that drew little may
    // still have its clear waiting.
    if (impl_->raster) impl_->FlushClear();
}

void Renderer2D::SetScreenSize(int width, int height) {
    impl_->screenW = width;
    impl_->screenH = height;
    impl_->scaled.SetScreenSize(width, height);
    impl_->dirty = true;
}

void Renderer2D::BeginFrame() {
    auto& d = *impl_;
    ++d.frame;
    d.drawCalls = 0;
    d.scaled.BeginFrame();
    for (auto it = d.lines.begin(); it != d.lines.end();) {
        // A line last used in frame 10 is still there in frame 130 and goes in frame 131.
        if (d.frame - it->second.lastFrame > kTextKeepFrames) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = d.lines.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(d.layouts, [&](const auto& kv) { return d.frame - kv.second.lastFrame > kTextKeepFrames; });
}

void Renderer2D::SetTarget(RenderTarget* target) {
    impl_->target = target;
    // Clips are in the pixels of the target they were pushed for, so they do not carry over;
    // callers push theirs again after switching.
    impl_->clips.clear();
    impl_->dirty = true;
}

RenderTarget* Renderer2D::target() const { return impl_->target; }

void Renderer2D::PushClip(const Rect& r) {
    // Intersecting on push means an inner clip cannot reach outside the outer one.
    impl_->clips.push_back(impl_->clips.empty() ? r : impl_->clips.back().Intersect(r));
    impl_->dirty = true;
}

void Renderer2D::PopClip() {
    if (impl_->clips.empty()) return;
    impl_->clips.pop_back();
    impl_->dirty = true;
}

Rect Renderer2D::clip() const { return impl_->Clip(); }

void Renderer2D::Clear(const Color& c) {
    auto& d = *impl_;
    // The flag keeps Sync from writing a pending clear that this one may replace.
    if (!d.Sync(true)) return;
    if (d.raster) {
        const uint32_t argb = PackArgb(To8(c.r), To8(c.g), To8(c.b), To8(c.a));
        const PixelCanvas& cv = d.rz.target();
        // Only a clear of the whole screen can wait. One limited by a clip, or into a render
        // target, is written now, after the pending one, so that the two keep their order.
        if (!d.target && d.rz.clip() == PixelRect{0, 0, cv.w, cv.h}) {
            d.PendClear();  // replaces an earlier pending clear
            d.clearColor = argb;
        } else {
            d.FlushClear();
            d.rz.Clear(argb);
        }
        ++d.drawCalls;
        return;
    }
    // Filled as a rectangle because SDL_RenderClear ignores the clip. Blending is off, so the
    // colour's alpha replaces what was there.
    SDL_FRect rc = d.ToSdl(d.Clip());
    SDL_SetRenderDrawBlendMode(d.r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(d.r, To8(c.r), To8(c.g), To8(c.b), To8(c.a));
    SDL_RenderFillRectF(d.r, &rc);
    ++d.drawCalls;
}

void Renderer2D::FillRect(const Rect& r, const Color& c, const Material* m) {
    auto& d = *impl_;
    if (r.empty() || !d.Sync()) return;
    Color tint = Impl::Tint(c, m);
    if (m && m->shaderKind() == ShaderKind::CircleMask) return d.CircleMask(r, tint, *m);
    if (tint.a <= 0 && Impl::Blend(m) == SDL_BLENDMODE_BLEND) return;
    if (d.raster) {
        d.rz.Fill(d.DevRect(r), Color8(tint), Impl::Blend(m) == SDL_BLENDMODE_ADD ? RasterBlend::Add : RasterBlend::Alpha);
        ++d.drawCalls;
        return;
    }
    SDL_FRect rc = d.ToSdl(r);
    SDL_SetRenderDrawBlendMode(d.r, Impl::Blend(m));
    SDL_SetRenderDrawColor(d.r, To8(tint.r), To8(tint.g), To8(tint.b), To8(tint.a));
    SDL_RenderFillRectF(d.r, &rc);
    ++d.drawCalls;
}

namespace {
// Cuts a copy down to the part inside the target `bounds`. SDL's software renderer scales a copy
// that reaches past the target's edges into a temporary picture of the whole destination first
// (so that clipping keeps the proportions), which makes a large picture mostly off screen (a
// level's floor) cost as much as its full size every frame. The source is cut on whole texels and
// the destination follows those texels exactly, so what is visible does not move; SDL still
// clips the partial texels at the edges itself. `src` is in SDL's texel rows (top down), `dst`
// in our pixels (y up).
void CropToBounds(Rect& dst, SDL_Rect& src, const Rect& bounds, bool flipX, bool flipY) {
    Rect vis = dst.Intersect(bounds);
    // Wholly visible: the source and destination stay exactly as given.
    if (vis.w >= dst.w && vis.h >= dst.h) return;
    if (vis.empty() || src.w <= 0 || src.h <= 0) {
        src.w = src.h = 0;
        return;
    }
    // Visible fractions of the destination: x from the left, y from the top.
    const float ax0 = (vis.x - dst.x) / dst.w, ax1 = (vis.xMax() - dst.x) / dst.w;
    // Measured from the top, because the source rows run downwards while `dst` has y up.
    const float ay0 = (dst.yMax() - vis.yMax()) / dst.h, ay1 = (dst.yMax() - vis.y) / dst.h;
    // In a mirrored copy the visible left part shows the right end of the source, so the range is
    // turned round.
    const float u0 = flipX ? 1 - ax1 : ax0, u1 = flipX ? 1 - ax0 : ax1;
    const float v0 = flipY ? 1 - ay1 : ay0, v1 = flipY ? 1 - ay0 : ay1;
    // Example: 40 texels on 400 pixels from x = -155, with bounds 0 to 200. The visible fractions
    // 0.3875 and 0.8875 are texels 15.5 and 35.5, widened to 15 and 36.
    const int ix0 = std::max(src.x, int(std::floor(float(src.x) + u0 * float(src.w))));
    const int ix1 = std::min(src.x + src.w, int(std::ceil(float(src.x) + u1 * float(src.w))));
    const int iy0 = std::max(src.y, int(std::floor(float(src.y) + v0 * float(src.h))));
    const int iy1 = std::min(src.y + src.h, int(std::ceil(float(src.y) + v1 * float(src.h))));
    if (ix1 <= ix0 || iy1 <= iy0) {
        src.w = src.h = 0;
        return;
    }
    // Back to destination fractions of those whole texels.
    const float bu0 = float(ix0 - src.x) / float(src.w), bu1 = float(ix1 - src.x) / float(src.w);
    const float bv0 = float(iy0 - src.y) / float(src.h), bv1 = float(iy1 - src.y) / float(src.h);
    const float dx0 = flipX ? 1 - bu1 : bu0, dx1 = flipX ? 1 - bu0 : bu1;
    const float dy0 = flipY ? 1 - bv1 : bv0, dy1 = flipY ? 1 - bv0 : bv1;
    const float top = dst.yMax() - dy0 * dst.h, bottom = dst.yMax() - dy1 * dst.h;
    dst = Rect(dst.x + dx0 * dst.w, bottom, (dx1 - dx0) * dst.w, top - bottom);
    src = SDL_Rect{ix0, iy0, ix1 - ix0, iy1 - iy0};
}
}  // namespace

void Renderer2D::DrawTexture(const Texture& t, const Rect& dstIn, const Color& tint, const Material* m,
                             const Rect* src, bool flipX, bool flipY) {
    auto& d = *impl_;
    Rect dst = dstIn;
    // A negative size means mirrored: x 100 with width -40 becomes x 60 with width 40 and the flip
    // reversed, so a negative width together with flipX cancels out.
    if (dst.w < 0) {
        dst.x += dst.w;
        dst.w = -dst.w;
        flipX = !flipX;
    }
    if (dst.h < 0) {
        dst.y += dst.h;
        dst.h = -dst.h;
        flipY = !flipY;
    }
    // The rasteriser's pending clear waits for the copy, which may make it needless.
    if (dst.empty() || !d.Sync(true)) return;
    Color c = Impl::Tint(tint, m);
    if (m && m->shaderKind() == ShaderKind::CircleMask) {
        // The ring is drawn with fills that do not look at the pending clear, so it has to be
        // written first.
        d.FlushClear();
        return d.CircleMask(dst, c, *m);
    }
    if (c.a <= 0 || !dst.Overlaps(d.Clip())) return;
    if (d.raster) return d.Copy(t, dst, c, m, src, flipX, flipY);
    SDL_Texture* tex = t.Native();
    // Should fetching the texture have marked the state as changed, the second Sync applies target
    // and clip again before the copy.
    if (!tex || !d.Sync()) return;
    SDL_Rect sr{0, 0, t.width(), t.height()};
    if (src) {
        int sx = int(std::lround(src->x)), sy = int(std::lround(src->y));
        int sw = int(std::lround(src->w)), sh = int(std::lround(src->h));
        // SDL counts texture rows from the top, `src` from the bottom.
        sr = SDL_Rect{sx, t.height() - (sy + sh), sw, sh};
    }
    CropToBounds(dst, sr, Rect(0, 0, float(d.TargetW()), float(d.TargetH())), flipX, flipY);
    if (sr.w <= 0 || sr.h <= 0) return;
    SDL_FRect dr = d.ToSdl(dst);
    // SDL keeps these settings on the texture, which other draws share, so each draw sets all of
    // them.
    SDL_SetTextureColorMod(tex, To8(c.r), To8(c.g), To8(c.b));
    SDL_SetTextureAlphaMod(tex, To8(c.a));
    SDL_SetTextureBlendMode(tex, Impl::Blend(m));
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (flip) SDL_RenderCopyExF(d.r, tex, &sr, &dr, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    else SDL_RenderCopyF(d.r, tex, &sr, &dr);
    ++d.drawCalls;
}

void Renderer2D::DrawSprite(const Sprite& s, const Rect& dst, const Color& tint, const Material* m, bool flipX,
                            bool flipY) {
    if (!s.texture()) return;
    Rect src = s.rect();
    DrawTexture(*s.texture(), dst, tint, m, &src, flipX, flipY);
}

void Renderer2D::DrawSpriteSliced(const Sprite& s, const Rect& dst, const Color& tint, const Material* m,
                                  float borderScale) {
    if (!s.texture() || dst.empty()) return;
    // The ring is fitted to one rectangle; slicing would draw a separate ring in each part.
    if (m && m->shaderKind() == ShaderKind::CircleMask) return DrawSprite(s, dst, tint, m);
    const Rect& sr = s.rect();
    // A border wider than the sprite is limited to its size.
    Vec4 b = glm::clamp(s.border(), Vec4(0), Vec4(sr.w, sr.h, sr.w, sr.h));  // left, bottom, right, top
    if (b == Vec4(0)) return DrawSprite(s, dst, tint, m);
    float l = b.x * borderScale, bo = b.y * borderScale, r = b.z * borderScale, t = b.w * borderScale;
    // When the borders do not fit they shrink in proportion: 30 and 10 on a width of 20 become 15
    // and 5, and the middle column vanishes.
    if (l + r > dst.w && l + r > 0) {
        float k = dst.w / (l + r);
        l *= k;
        r *= k;
    }
    if (bo + t > dst.h && bo + t > 0) {
        float k = dst.h / (bo + t);
        bo *= k;
        t *= k;
    }
    // Four cut positions per axis make a 3 x 3 grid. Corners keep their scaled border size, edge
    // parts stretch along one axis and the centre along both.
    const float sx[4] = {sr.x, sr.x + b.x, sr.xMax() - b.z, sr.xMax()};
    const float sy[4] = {sr.y, sr.y + b.y, sr.yMax() - b.w, sr.yMax()};
    const float dx[4] = {dst.x, dst.x + l, dst.xMax() - r, dst.xMax()};
    const float dy[4] = {dst.y, dst.y + bo, dst.yMax() - t, dst.yMax()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Rect src = Rect::MinMax(sx[i], sy[j], sx[i + 1], sy[j + 1]);
            Rect out = Rect::MinMax(dx[i], dy[j], dx[i + 1], dy[j + 1]);
            // A border of zero width, or a middle squeezed to nothing, leaves parts with no area.
            if (src.empty() || out.empty()) continue;
            DrawTexture(*s.texture(), out, tint, m, &src);
        }
}

void Renderer2D::DrawQuad(const Texture* t, const Vec2 p[4], const Vec2 uv[4], const Color& c, const Material* m) {
    auto& d = *impl_;
    if (!d.Sync(true)) return;  // the rasteriser's pending clear: see DrawTexture
    Vec2 lo = glm::min(glm::min(p[0], p[1]), glm::min(p[2], p[3]));
    Vec2 hi = glm::max(glm::max(p[0], p[1]), glm::max(p[2], p[3]));
    Rect bounds = Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
    if (!bounds.Overlaps(d.Clip())) return;
    if (m && m->shaderKind() == ShaderKind::CircleMask) {
        d.FlushClear();
        return d.CircleMask(bounds, Impl::Tint(c, m), *m);
    }
    // Such a quad is a plain rectangle, possibly mirrored, and can be drawn as a copy. That also
    // lets an opaque one reduce the pending clear, which triangles cannot do.
    bool axisAligned = Near(p[0].y, p[1].y) && Near(p[1].x, p[2].x) && Near(p[2].y, p[3].y) && Near(p[3].x, p[0].x) &&
                       Near(uv[0].y, uv[1].y) && Near(uv[1].x, uv[2].x) && Near(uv[2].y, uv[3].y) &&
                       Near(uv[3].x, uv[0].x);
    if (axisAligned) {
        if (!t) return FillRect(bounds, c, m);
        // Mirrored only when positions and texture coordinates run in opposite directions; if both
        // are reversed, the picture comes out the right way round.
        bool fx = (p[1].x < p[0].x) != (uv[1].x < uv[0].x);
        bool fy = (p[3].y < p[0].y) != (uv[3].y < uv[0].y);
        float u0 = std::min(uv[0].x, uv[1].x), u1 = std::max(uv[0].x, uv[1].x);
        float v0 = std::min(uv[0].y, uv[3].y), v1 = std::max(uv[0].y, uv[3].y);
        // For a texture 64 wide, u from 0.25 to 0.5 is 16 texels starting at 16.
        Rect src(u0 * t->width(), v0 * t->height(), (u1 - u0) * t->width(), (v1 - v0) * t->height());
        return DrawTexture(*t, bounds, c, m, &src, fx, fy);
    }
    Vertex2D v[4];
    for (int i = 0; i < 4; ++i) v[i] = Vertex2D{p[i], uv[i], c};
    // The two triangles share the diagonal from corner 0 to corner 2.
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(t, v, 4, idx, 6, m);
}

void Renderer2D::DrawTriangles(const Texture* t, const Vertex2D* vertices, int vertexCount, const int* indices,
                               int indexCount, const Material* m) {
    auto& d = *impl_;
    if (vertexCount <= 0 || indexCount < 3 || !d.Sync()) return;
    if (d.raster) return d.Triangles(t, vertices, vertexCount, indices, indexCount, m);
    SDL_Texture* tex = t ? t->Native() : nullptr;
    if (t && !tex) return;
    if (!d.Sync()) return;
    const float H = float(d.TargetH());
    Color mc = m && m->HasColor("_Color") ? m->color() : Color::White();
    std::vector<SDL_Vertex> sv(vertexCount);
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex2D& q = vertices[i];
        Color c = Mul(q.color, mc);
        sv[i].position = SDL_FPoint{q.position.x, H - q.position.y};
        sv[i].color = SDL_Color{To8(c.r), To8(c.g), To8(c.b), To8(c.a)};
        sv[i].tex_coord = SDL_FPoint{q.uv.x, 1.0f - q.uv.y};
    }
    SDL_BlendMode blend = Impl::Blend(m);
    if (tex) {
        // The colours are in the vertices, so a tint left on the texture by an earlier DrawTexture
        // has to be cleared.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, blend);
    } else {
        SDL_SetRenderDrawBlendMode(d.r, blend);
    }
    if (d.software) {
        // The software renderer turns pairs of triangles that look like a rectangle into a
        // plain copy, losing a rotated texture mapping: give it one triangle at a time.
        for (int i = 0; i + 3 <= indexCount; i += 3) SDL_RenderGeometry(d.r, tex, sv.data(), vertexCount, indices + i, 3);
    } else {
        SDL_RenderGeometry(d.r, tex, sv.data(), vertexCount, indices, indexCount);
    }
    ++d.drawCalls;
}

// ---- text ----

void Renderer2D::SetFontFile(const std::string& path) {
    FontPath() = path;
    auto& d = *Get().impl_;
    // Closes the fonts of every size. The failure flag is cleared as well, so the new file gets
    // its own attempt, and text made with the old font is dropped.
    for (auto& [k, f] : d.fonts) TTF_CloseFont(f);
    d.fonts.clear();
    d.fontFailed = false;
    d.DropText(d.r != nullptr);
}

const std::string& Renderer2D::fontFile() { return FontPath(); }

std::vector<std::string> Renderer2D::LayoutText(std::string_view utf8, const TextStyle& style, float wrapWidth) {
    TTF_Font* f = impl_->Font(style.size, style.bold, 0);
    if (!f) return {};
    return impl_->Layout(utf8, f, style.wrap ? wrapWidth : 0);
}

Vec2 Renderer2D::MeasureText(std::string_view utf8, const TextStyle& style, float wrapWidth) {
    TTF_Font* f = impl_->Font(style.size, style.bold, 0);
    if (!f) return {0, 0};
    const auto& lines = impl_->CachedLayout(utf8, f, style.size, style.bold, style.wrap ? wrapWidth : 0);
    float w = 0;
    for (auto& ln : lines) {
        int lw = 0, lh = 0;
        // An empty line adds no width but still counts towards the height.
        if (!ln.empty()) TTF_SizeUTF8(f, ln.c_str(), &lw, &lh);
        w = std::max(w, float(lw));
    }
    float lineH = TTF_FontLineSkip(f) * style.lineSpacing;
    // The last line takes the font's height, the others the line distance: three lines with height
    // 20 and distance 22 make 20 + 44 = 64. The outline is not included.
    float h = lines.empty() ? 0 : TTF_FontHeight(f) + lineH * (lines.size() - 1);
    return {w, h};
}

void Renderer2D::DrawText(std::string_view utf8, const Rect& box, const TextStyle& style) {
    auto& d = *impl_;
    if (utf8.empty() || !d.Sync()) return;
    TTF_Font* f = d.Font(style.size, style.bold, 0);
    if (!f) return;
    const auto& lines = d.CachedLayout(utf8, f, style.size, style.bold, style.wrap ? box.w : 0);
    const float lineH = TTF_FontLineSkip(f) * style.lineSpacing;
    const float total = lines.empty() ? 0 : TTF_FontHeight(f) + lineH * (lines.size() - 1);
    // The upper edge of the first line, y up. For text 64 high in the middle of a box from 0 to
    // 100 it is 50 + 32 = 82, which leaves 18 above and below.
    float top = style.valign == VAlign::Top      ? box.yMax()
                : style.valign == VAlign::Middle ? box.y + box.h * 0.5f + total * 0.5f
                                                 : box.y + total;
    const float H = float(d.TargetH());
    const Color& c = style.color;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& ln = lines[i];
        if (ln.empty()) continue;
        float lineTop = top - lineH * float(i);
        Impl::Line* glyphs = d.LineTexture(ln, style.size, style.bold, 0);
        if (!glyphs) continue;
        float x = style.align == HAlign::Left     ? box.x
                  : style.align == HAlign::Center ? box.x + (box.w - glyphs->w) * 0.5f
                                                  : box.xMax() - glyphs->w;
        // Whole pixels keep the glyph picture at 1:1; a fraction would blur it under SDL's linear
        // filter.
        x = std::round(x);
        float yTop = std::round(lineTop);
        if (d.raster) {
            const int ix = int(x), top = int(H - yTop);
            if (style.outlineWidth > 0) {
                // Drawn before the glyphs so that they lie on top. This call may add to the cache,
                // which leaves `glyphs` valid because map entries do not move.
                if (Impl::Line* o = d.LineTexture(ln, style.size, style.bold, style.outlineWidth)) {
                    const Color& oc = style.outlineColor;
                    // The outlined picture is larger by the outline's width on each side, so it
                    // starts that much further up and left to line up with the glyphs.
                    const int ox = ix - style.outlineWidth, oy = top - style.outlineWidth;
                    CopyStyle st;
                    // The text's alpha scales the outline's too, so both fade together.
                    st.tint = Rgba8{To8(oc.r), To8(oc.g), To8(oc.b), To8(oc.a * c.a)};
                    d.rz.Copy(o->img, {0, 0, o->w, o->h}, {ox, oy, ox + o->w, oy + o->h}, st);
                    ++d.drawCalls;
                }
            }
            CopyStyle st;
            st.tint = Color8(c);
            d.rz.Copy(glyphs->img, {0, 0, glyphs->w, glyphs->h}, {ix, top, ix + glyphs->w, top + glyphs->h}, st);
            ++d.drawCalls;
            continue;
        }
        if (style.outlineWidth > 0) {
            if (Impl::Line* o = d.LineTexture(ln, style.size, style.bold, style.outlineWidth)) {
                const Color& oc = style.outlineColor;
                SDL_FRect dr{x - style.outlineWidth, H - yTop - style.outlineWidth, float(o->w), float(o->h)};
                SDL_SetTextureColorMod(o->tex, To8(oc.r), To8(oc.g), To8(oc.b));
                SDL_SetTextureAlphaMod(o->tex, To8(oc.a * c.a));
                SDL_RenderCopyF(d.r, o->tex, nullptr, &dr);
                ++d.drawCalls;
            }
        }
        SDL_FRect dr{x, H - yTop, float(glyphs->w), float(glyphs->h)};
        SDL_SetTextureColorMod(glyphs->tex, To8(c.r), To8(c.g), To8(c.b));
        SDL_SetTextureAlphaMod(glyphs->tex, To8(c.a));
        SDL_RenderCopyF(d.r, glyphs->tex, nullptr, &dr);
        ++d.drawCalls;
    }
}

// ---- read-back ----

std::vector<uint8_t> Renderer2D::ReadPixels(const Rect& r) { return ReadPixelsOf(impl_->target, r); }

std::vector<uint8_t> Renderer2D::ReadPixelsOf(RenderTarget* target, const Rect& rc) {
    auto& d = *impl_;
    int w = std::max(0, int(std::lround(rc.w))), h = std::max(0, int(std::lround(rc.h)));
    int rx = int(std::lround(rc.x)), ry = int(std::lround(rc.y));
    // The result has the full requested size, with zeros where the rectangle lies outside the
    // target or nothing can be read.
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4, 0);
    if (!d.r || w == 0 || h == 0) return out;
    SDL_Texture* tex = target ? target->Native() : nullptr;
    if (target && !tex) return out;
    int tw = target ? target->width() : d.screenW, th = target ? target->height() : d.screenH;
    int x0 = std::max(rx, 0), y0 = std::max(ry, 0), x1 = std::min(rx + w, tw), y1 = std::min(ry + h, th);
    if (x1 <= x0 || y1 <= y0) return out;
    if (d.raster) {
        // A clear that is still waiting is not in the pixels yet.
        d.FlushClear();
        const PixelCanvas c = target ? target->SoftCanvas() : d.ScreenCanvas();
        if (!c.valid() || x1 > c.w || y1 > c.h) return out;
        for (int y = y0; y < y1; ++y) {
            // Canvas rows run downwards: on a target 100 high, y 0 is row 99.
            const uint32_t* row = c.Row(th - 1 - y) + x0;
            // Offset from the requested corner, not the clipped one: for a rectangle starting at x
            // -5 the first pixel read goes to column 5.
            uint8_t* o = &out[(static_cast<size_t>(y - ry) * w + (x0 - rx)) * 4];
            for (int x = 0; x < x1 - x0; ++x, o += 4) {
                const uint32_t p = row[x];
                // From one ARGB value to the four bytes red, green, blue, alpha.
                o[0] = uint8_t(p >> 16), o[1] = uint8_t(p >> 8), o[2] = uint8_t(p), o[3] = uint8_t(p >> 24);
            }
        }
        return out;
    }
    // SDL reads from its current target, so the wanted one is set first; null is the screen.
    SDL_SetRenderTarget(d.r, tex);
    SDL_Rect sr{x0, th - y1, x1 - x0, y1 - y0};
    std::vector<uint8_t> buf(static_cast<size_t>(sr.w) * sr.h * 4);
    SDL_RenderReadPixels(d.r, &sr, SDL_PIXELFORMAT_RGBA32, buf.data(), sr.w * 4);
    d.dirty = true;  // the target and clip are applied again before the next draw
    for (int row = 0; row < sr.h; ++row) {
        // SDL returns the top row first and the result starts with the bottom one, so the rows are
        // stored in reverse.
        int y = y1 - 1 - row;  // y-up row of this buffer row
        uint8_t* dst = &out[(static_cast<size_t>(y - ry) * w + (x0 - rx)) * 4];
        std::copy_n(&buf[static_cast<size_t>(row) * sr.w * 4], sr.w * 4, dst);
    }
    return out;
}

}  // namespace eng
