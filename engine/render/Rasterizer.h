#pragma once
// The engine's software rasteriser: what Renderer2D draws on the offscreen surface and into
// render targets there. Game-agnostic; device coordinates (pixels, y down).
//
// - Coverage: a pixel is drawn when its centre lies inside the shape; for triangles the edges
//   follow a top-left rule, so triangles sharing an edge (a quad, a fan) cover each pixel once.
// - Copies map a whole-pixel destination rectangle onto a source rectangle of texels, nearest
//   or bilinear (texel centres, clamped to the source rectangle), optionally mirrored.
// - Sources are premultiplied (PixelImage). A tint multiplies colour and alpha. Alpha blending:
//   dst = src + dst * (1 - src.a) on every channel, alpha included; additive: dst.rgb += src.rgb,
//   dst.a kept. These are the results SDL's renderer gives for straight colours.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/PixelImage.h"

namespace eng {

enum class RasterBlend { Alpha, Add };
enum class RasterFilter { Nearest, Bilinear };

struct CopyStyle {
    bool flipX = false, flipY = false;
    // The caller knows that every row of the source rectangle is one colour (a vertical gradient,
    // the middle of a sliced panel): the copy fills each row with its sampled colour.
    bool rowsUniform = false;
    RasterFilter filter = RasterFilter::Nearest;
    Rgba8 tint;
    RasterBlend blend = RasterBlend::Alpha;
};

struct RasterVertex {
    float x = 0, y = 0;  // pixels, y down
    float u = 0, v = 0;  // 0..1 across the texture, v down
    Rgba8 color;
};

struct TriangleStyle {
    const PixelImage* texture = nullptr;  // nullptr: vertex colours only
    PixelRect texClamp;                   // texels bilinear taps stay in (empty: the whole texture)
    RasterFilter filter = RasterFilter::Nearest;
    RasterBlend blend = RasterBlend::Alpha;
};

class Rasterizer {
public:
    // The target; the clip becomes the whole canvas.
    void SetTarget(const PixelCanvas& canvas);
    const PixelCanvas& target() const { return canvas_; }
    // Drawing stays inside `clip` (intersected with the canvas).
    void SetClip(const PixelRect& clip);
    const PixelRect& clip() const { return clip_; }

    // Every pixel of the clip becomes `argb` (straight, no blending).
    void Clear(uint32_t argb);
    void Fill(const PixelRect& r, Rgba8 color, RasterBlend blend = RasterBlend::Alpha);
    // `srcRect` in texels of `src` (cut to the picture) onto `dst`.
    void Copy(const PixelImage& src, const PixelRect& srcRect, const PixelRect& dst, const CopyStyle& style);
    // Every three indices one triangle; indices outside the vertices are skipped.
    void Triangles(const RasterVertex* vertices, int vertexCount, const int* indices, int indexCount,
                   const TriangleStyle& style);

    // `srcRect` of `src` scaled to a w x h picture, sampled as Copy samples it: a copy of the
    // result at 1:1 gives the same pixels as the scaled copy.
    static PixelImage Scale(const PixelImage& src, const PixelRect& srcRect, int w, int h, RasterFilter filter);

    // n pixels become `argb` (32-byte stores where the processor has AVX2).
    static void FillPixels(uint32_t* p, size_t n, uint32_t argb);

    // Blending uses SSE2, and AVX2 where the processor has it; small triangles are covered with
    // SSE2 too, and fans of one colour around a convex outline as one polygon. Off, every pixel
    // takes the plain code, triangle by triangle (which gives the same results). For tests and
    // benchmarks; returns the previous setting.
    static bool SetWideSimd(bool on);

private:
    struct Tap {
        int i0, i1, f;  // texels and the weight of i1 in 1/256
    };
    // Source texel taps of destination column/row k of n over [s0, s1).
    static Tap MapTap(int k, int n, int s0, int s1, RasterFilter filter);
    // MapTap of `count` columns or rows from k0 on, stepping by dir (1 or -1), into out.
    static void MapTaps(int k0, int dir, int count, int n, int s0, int s1, RasterFilter filter, Tap* out);
    void RowTaps(const PixelRect& vis, const PixelRect& dst, const PixelRect& sr, const CopyStyle& st);
    void FillSpan(uint32_t* row, int x0, int x1, uint32_t premul, RasterBlend blend);
    struct FlatShade;
    template <class Shade>
    void RasterTriangle(const double* xs, const double* ys, Shade& shade);
    // A strictly convex polygon of n corners snapped to 1/256 pixel, counter-clockwise in the
    // triangles' sense (positive area): the pixels its fan of triangles would cover, one span a row.
    template <class Shade>
    void RasterConvex(const int64_t* X, const int64_t* Y, int n, Shade& shade);
    // Draws indices [t, end) when they are a fan of one flat colour around a convex polygon;
    // false when they are not (the caller draws them as triangles).
    bool FanAsPolygon(const RasterVertex* v, int vertexCount, const int* indices, int t, int end,
                      const TriangleStyle& st, const PixelImage* tex);

    PixelCanvas canvas_;
    PixelRect clip_;
    struct Run {
        int at, len, src;  // columns [at, at + len) take texel column src
    };
    std::vector<Tap> cols_;      // scratch
    std::vector<Tap> rowTaps_;   // scratch
    std::vector<uint32_t> row_;  // scratch
    std::vector<Run> runs_;      // scratch
};

}  // namespace eng
