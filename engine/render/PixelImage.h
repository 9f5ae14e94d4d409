#pragma once
// Pixel types of the software rasteriser. Pixels are 32-bit 0xAARRGGBB words, rows top first
// (the offscreen surface's layout); coordinates are whole pixels, y down.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// A rectangle of whole pixels: columns x0..x1-1, rows y0..y1-1.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    int w() const { return x1 - x0; }
    int h() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect Intersect(const PixelRect& o) const {
        PixelRect r{x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1, y1 < o.y1 ? y1 : o.y1};
        if (r.empty()) r = {};
        return r;
    }
    bool operator==(const PixelRect&) const = default;
};

// A straight (not premultiplied) colour of 8-bit channels.
struct Rgba8 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba8&) const = default;
};

// x * y / 255, rounded, for x and y in 0..255.
inline uint32_t Mul255(uint32_t x, uint32_t y) {
    uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

inline uint32_t PackArgb(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return (a << 24) | (r << 16) | (g << 8) | b; }

inline uint32_t Premultiply(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return PackArgb(Mul255(r, a), Mul255(g, a), Mul255(b, a), a);
}

// A premultiplied picture: what copies and textured triangles read. A fully transparent pixel is 0.
struct PixelImage {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    // Per row, the columns [first, last) holding every pixel that is not fully transparent.
    std::vector<int32_t> spans;
    // Set by UpdateSpans: every pixel opaque; every pixel the same (a flat colour, whatever its
    // size: copies of it are fills).
    bool opaque = false, uniform = false;

    // The texel centres of every pixel that is not fully transparent lie within these bounds, in
    // texel units (u right, v down): u, v, u + v and u - v each between its lo and hi. Made with
    // the spans; `any` is false for a picture with no such pixel.
    struct Outline {
        bool any = false;
        double lo[4] = {0, 0, 0, 0}, hi[4] = {0, 0, 0, 0};  // u, v, u + v, u - v
    };
    Outline outline;

    const uint32_t* Row(int y) const { return px.data() + static_cast<size_t>(y) * w; }
    uint32_t* Row(int y) { return px.data() + static_cast<size_t>(y) * w; }
    int SpanFirst(int y) const { return spans[static_cast<size_t>(y) * 2]; }
    int SpanEnd(int y) const { return spans[static_cast<size_t>(y) * 2 + 1]; }
    size_t bytes() const { return px.size() * 4 + spans.size() * 4; }

    void Resize(int width, int height);
    // Recomputes the row spans after the pixels changed.
    void UpdateSpans();
    // From straight RGBA bytes, bottom row first (a texture's pixels).
    static PixelImage FromRgbaBottomUp(const uint8_t* rgba, int width, int height);
    // From straight 0xAARRGGBB words, top row first, `stride` words a row.
    static PixelImage FromArgb(const uint32_t* argb, int width, int height, int stride);
};

// Where the rasteriser draws: pixels owned elsewhere, straight colour as blending leaves it.
struct PixelCanvas {
    uint32_t* px = nullptr;
    int w = 0, h = 0;
    int stride = 0;  // words a row

    uint32_t* Row(int y) const { return px + static_cast<size_t>(y) * stride; }
    bool valid() const { return px && w > 0 && h > 0; }
};

}  // namespace eng
