// The software rasteriser on its own canvases: copies (mapping, flips, clipping, filters, tints,
// blending), the kept scaled copies, fills, and triangles (coverage rule, seams, tiny and huge
// ones, texture mapping).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Rasterizer.h"
#include "engine/render/ScaledCopyCache.h"

using namespace eng;

namespace {

// Draws with the software rasteriser into small in-memory canvases and compares the pixels with a
// second answer. In some tests that answer is a formula worked out here pixel by pixel; in others
// it is another route through the rasteriser that has to agree, such as wide against plain
// blending, a kept scaled copy against direct scaling, or triangles against fills and copies. Each
// test points a Rasterizer at a canvas's view, draws, then reads the canvas back. Pixels are
// packed with alpha in the top byte, then red, green and blue. Random inputs come from fixed
// seeds, so a failure repeats.
struct Canvas {
    int w, h;
    std::vector<uint32_t> px;
    // The default fill is opaque black, which several tests use as the mark of an untouched pixel.
    // The product is taken in size_t so that it is not computed in int.
    Canvas(int w_, int h_, uint32_t fill = 0xFF000000u) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
    // The view points into px without owning it, so the canvas has to outlive its use, and px must
    // not be reassigned or resized after the view is taken. Rows are packed, so the step from row
    // to row is w, as in at().
    PixelCanvas view() { return {px.data(), w, h, w}; }
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// Shifts 24, 16, 8 and 0 pick alpha, red, green and blue. Ch(0xFFFF8000, 8) is 0x80, so green is
// 128.
int Ch(uint32_t p, int shift) { return int((p >> shift) & 255); }

// A w x h picture of opaque texels, each its own colour (red = x, green = y).
PixelImage Numbered(int w, int h) {
    std::vector<uint32_t> argb(size_t(w) * h);
    // Steps of 16 keep neighbouring texels far apart, so a mapping that is off by one shows up:
    // texel (2, 1) has red 32 and green 16. Colours stay distinct within a byte up to 16 texels
    // each way.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) argb[size_t(y) * w + x] = PackArgb(uint32_t(x * 16), uint32_t(y * 16), 200, 255);
    return PixelImage::FromArgb(argb.data(), w, h, w);
}

PixelImage OnePixel(uint32_t straightArgb) { return PixelImage::FromArgb(&straightArgb, 1, 1, 1); }

}  // namespace

TEST(RasterizerTest, NearestCopiesMapFlipAndClipLikeTheReference) {
    const PixelImage src = Numbered(6, 5);
    // Rectangles are x0, y0, x1, y1 with the far edges excluded, so {3, 2, 9, 7} is 6 x 5 pixels
    // and the first case is a true 1:1 copy.
    struct Case {
        const char* name;
        PixelRect srcRect, dst, clip;
        bool flipX, flipY;
    } cases[] = {
        {"1:1", {0, 0, 6, 5}, {3, 2, 9, 7}, {0, 0, 20, 20}, false, false},
        {"1:1 mirrored both ways", {0, 0, 6, 5}, {3, 2, 9, 7}, {0, 0, 20, 20}, true, true},
        {"source part, 3x wider", {1, 1, 5, 4}, {0, 0, 12, 3}, {0, 0, 20, 20}, true, false},
        {"shrunk", {0, 0, 6, 5}, {2, 2, 5, 4}, {0, 0, 20, 20}, false, true},
        {"past the canvas on every side", {0, 0, 6, 5}, {-7, -4, 26, 23}, {0, 0, 20, 20}, false, false},
        {"clipped", {0, 0, 6, 5}, {0, 0, 18, 15}, {4, 3, 11, 9}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas cv(20, 20);
        Rasterizer r;
        r.SetTarget(cv.view());
        r.SetClip(c.clip);
        CopyStyle st;
        st.flipX = c.flipX;
        st.flipY = c.flipY;
        r.Copy(src, c.srcRect, c.dst, st);
        const int sw = c.srcRect.w(), sh = c.srcRect.h(), dw = c.dst.w(), dh = c.dst.h();
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // A pixel may change only where the destination and the clip overlap; everywhere
                // else the black fill has to survive.
                const bool inside = x >= c.dst.x0 && x < c.dst.x1 && y >= c.dst.y0 && y < c.dst.y1 && x >= c.clip.x0 &&
                                    x < c.clip.x1 && y >= c.clip.y0 && y < c.clip.y1;
                uint32_t want = 0xFF000000u;
                if (inside) {
                    // The centre of the target pixel is mapped back to a texel using the full
                    // destination size, so clipping never shifts the picture. In the 3x wider
                    // case, x = 4 gives 4.5 * 4 / 12 = 1.5, so tx is 1; the flip makes it 4 - 1 -
                    // 1 = 2, and adding x0 = 1 reads source column 3.
                    int tx = int(std::floor((x - c.dst.x0 + 0.5) * sw / dw)), ty = int(std::floor((y - c.dst.y0 + 0.5) * sh / dh));
                    if (c.flipX) tx = sw - 1 - tx;
                    if (c.flipY) ty = sh - 1 - ty;
                    // The source texels are opaque, so blending leaves them unchanged and the
                    // comparison can be exact.
                    want = src.Row(c.srcRect.y0 + ty)[c.srcRect.x0 + tx];
                }
                ASSERT_EQ(cv.at(x, y), want) << "at " << x << "," << y;
            }
    }
}

TEST(RasterizerTest, BlendingMatchesTheStraightColourFormulas) {
    // dst' = src * a + dst * (1 - a) on every channel (alpha too); additive: dst.rgb += src.rgb * a.
    struct Case {
        const char* name;
        Rgba8 src, tint, dst;
        RasterBlend blend;
    } cases[] = {
        {"opaque", {10, 200, 30, 255}, {255, 255, 255, 255}, {100, 100, 100, 255}, RasterBlend::Alpha},
        {"half", {255, 0, 0, 128}, {255, 255, 255, 255}, {0, 0, 255, 255}, RasterBlend::Alpha},
        {"faded by the tint", {255, 255, 255, 255}, {255, 255, 255, 64}, {0, 0, 0, 255}, RasterBlend::Alpha},
        {"coloured tint", {200, 100, 50, 200}, {128, 255, 64, 128}, {30, 60, 90, 255}, RasterBlend::Alpha},
        {"onto a clear target", {255, 128, 0, 100}, {255, 255, 255, 255}, {0, 0, 0, 0}, RasterBlend::Alpha},
        {"additive saturates", {200, 100, 20, 255}, {255, 255, 255, 255}, {100, 200, 250, 77}, RasterBlend::Add},
        {"additive half", {200, 100, 20, 128}, {255, 255, 255, 255}, {10, 20, 30, 255}, RasterBlend::Add},
        {"fully transparent", {255, 255, 255, 0}, {255, 255, 255, 255}, {1, 2, 3, 4}, RasterBlend::Alpha},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Source alpha and tint alpha multiply into one weight from 0 to 1, while colours stay in
        // 0 to 255. For the coloured tint, sa = 200/255 * 128/255 = 0.394 and red is 200 * 128/255
        // = 100.4, so the wanted red is 100.4 * 0.394 + 30 * 0.606, about 57.7.
        const double sa = c.src.a / 255.0 * c.tint.a / 255.0;
        const double s[3] = {c.src.r * c.tint.r / 255.0, c.src.g * c.tint.g / 255.0, c.src.b * c.tint.b / 255.0};
        const double d[4] = {double(c.dst.r), double(c.dst.g), double(c.dst.b), double(c.dst.a)};
        double want[4];
        for (int k = 0; k < 3; ++k)
            want[k] = c.blend == RasterBlend::Add ? std::min(255.0, d[k] + s[k] * sa) : s[k] * sa + d[k] * (1 - sa);
        // Additive blending leaves the target's alpha alone, so 77 stays 77 in the saturating
        // case. With alpha blending onto a clear target, the source alpha of 100 comes out as 100.
        want[3] = c.blend == RasterBlend::Add ? d[3] : 255 * sa + d[3] * (1 - sa);
        // Copies (1:1, 4 pixels and a tail: both the wide and the single-pixel paths) and fills.
        for (int path = 0; path < 2; ++path) {
            Canvas cv(7, 1, PackArgb(c.dst.r, c.dst.g, c.dst.b, c.dst.a));
            Rasterizer r;
            r.SetTarget(cv.view());
            if (path == 0) {
                std::vector<uint32_t> row(7, PackArgb(c.src.r, c.src.g, c.src.b, c.src.a));
                CopyStyle st;
                st.tint = c.tint;
                st.blend = c.blend;
                r.Copy(PixelImage::FromArgb(row.data(), 7, 1, 7), {0, 0, 7, 1}, {0, 0, 7, 1}, st);
            } else {
                // Fill takes one colour and no tint, so the tint is multiplied in beforehand.
                // Rounding that product to whole bytes adds a small error of its own, which the
                // tolerance of 2 below has to absorb.
                const Rgba8 f{uint8_t(std::lround(s[0])), uint8_t(std::lround(s[1])), uint8_t(std::lround(s[2])),
                              uint8_t(std::lround(sa * 255))};
                r.Fill({0, 0, 7, 1}, f, c.blend);
            }
            for (int x = 0; x < 7; ++x) {
                const uint32_t p = cv.at(x, 0);
                // The order is red, green, blue, alpha, to line up with want[].
                const int got[4] = {Ch(p, 16), Ch(p, 8), Ch(p, 0), Ch(p, 24)};
                for (int k = 0; k < 4; ++k)
                    EXPECT_NEAR(got[k], want[k], 2.0) << (path ? "fill" : "copy") << " pixel " << x << " channel " << k;
            }
        }
    }
}

TEST(RasterizerTest, WideAndPlainBlendingGiveTheSamePixels) {
    // Rows of 37 pixels (blocks of eight and four and a tail) of clear, opaque and translucent
    // runs and of one translucent colour, over a random background, with every kind of tint, both blends, mirrored or not;
    // fills; bilinear sampling. The SIMD paths must give the plain code's pixels exactly.
    uint32_t seed = 99;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const int w = 37, h = 6;
    std::vector<uint32_t> argb(size_t(w) * h), bg(size_t(w) * h);
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint32_t run = uint32_t(i / 5) % 4;  // clear, opaque, translucent, anything
        const uint32_t a = run == 0 ? 0 : run == 1 ? 255 : run == 2 ? 1 + rnd() % 254 : rnd() % 256;
        argb[i] = (a << 24) | (rnd() & 0xFFFFFFu);
        bg[i] = rnd();
    }
    // And long runs of one translucent colour (the inside of a scaled-up zone), from any column.
    for (int x = 3; x < 34; ++x) argb[size_t(x)] = 0x80336699u;
    for (int x = 8; x < 32; ++x) argb[size_t(w + x)] = 0x20FF8000u;
    const PixelImage src = PixelImage::FromArgb(argb.data(), w, h, w);
    const Rgba8 tints[] = {{255, 255, 255, 255}, {255, 255, 255, 140}, {90, 200, 255, 230}};
    auto draw = [&](bool wide) {
        std::vector<uint32_t> out;
        const bool was = Rasterizer::SetWideSimd(wide);
        for (const Rgba8& tint : tints)
            for (RasterBlend blend : {RasterBlend::Alpha, RasterBlend::Add})
                for (bool flip : {false, true}) {
                    Canvas cv(w, h);
                    cv.px = bg;
                    Rasterizer r;
                    r.SetTarget(cv.view());
                    CopyStyle st;
                    st.tint = tint;
                    st.blend = blend;
                    st.flipX = flip;
                    r.Copy(src, {0, 0, w, h}, {0, 0, w, h}, st);
                    r.Fill({1, 4, 36, 5}, tint, blend);
                    r.Fill({0, 5, 33, 6}, {40, 80, 120, 255}, blend);
                    out.insert(out.end(), cv.px.begin(), cv.px.end());
                    // Bilinear taps: a scaled copy, and a turned quad with one tint and with
                    // vertex colours.
                    Canvas big(64, 40);
                    r.SetTarget(big.view());
                    st.filter = RasterFilter::Bilinear;
                    r.Copy(src, {2, 1, 30, 6}, {-3, 0, 61, 17}, st);
                    TriangleStyle ts;
                    ts.texture = &src;
                    ts.filter = RasterFilter::Bilinear;
                    ts.blend = blend;
                    const Rgba8 other{tint.r, uint8_t(tint.g / 2), tint.b, tint.a};
                    const RasterVertex q[4] = {{30, 14, 0, 0, tint}, {62, 22, 1, 0, tint}, {54, 39, 1, 1, flip ? other : tint},
                                               {22, 31, 0, 1, tint}};
                    const int idx[6] = {0, 1, 2, 0, 2, 3};
                    r.Triangles(q, 4, idx, 6, ts);
                    out.insert(out.end(), big.px.begin(), big.px.end());
                }
        Rasterizer::SetWideSimd(was);
        return out;
    };
    EXPECT_EQ(draw(true), draw(false));
}

TEST(RasterizerTest, FlatAndOpaquePicturesTakeTheirShortcutsWithTheSamePixels) {
    // A picture of one colour is drawn as a fill, an opaque one's plain copies are stored row by
    // row, and big nearest scale-ups fill runs of one texel: each gives what the general copy gives
    // (the same picture with its flags cleared), scaled up and down, mirrored, tinted, both blends.
    // A picture whose rows are each one colour (a vertical gradient, clear rows among them), drawn
    // as a fill a row, gives the general copy's pixels too.
    std::vector<uint32_t> flat(6 * 4, 0x9960A0F0u), opaque(6 * 4), rows(6 * 4);
    for (size_t i = 0; i < opaque.size(); ++i) opaque[i] = 0xFF000000u | uint32_t(i * 0x0A1B2Cu);
    const uint32_t rowColours[4] = {0x00000000u, 0x59201A2Au, 0xE02B2D42u, 0xFFF0C020u};
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = rowColours[i / 6];
    const PixelImage pictures[] = {PixelImage::FromArgb(flat.data(), 6, 4, 6), PixelImage::FromArgb(opaque.data(), 6, 4, 6),
                                   PixelImage::FromArgb(rows.data(), 6, 4, 6)};
    EXPECT_TRUE(pictures[0].uniform);
    EXPECT_TRUE(pictures[1].opaque && !pictures[1].uniform);
    ScaledCopyCache cache;
    EXPECT_TRUE(cache.RowsUniform({1, 1, {0, 0, 6, 4}, 9, 9, RasterFilter::Bilinear}, pictures[2]));
    EXPECT_FALSE(cache.RowsUniform({2, 1, {0, 0, 6, 4}, 9, 9, RasterFilter::Bilinear}, pictures[1]));
    EXPECT_TRUE(cache.RowsUniform({2, 1, {3, 1, 4, 4}, 9, 9, RasterFilter::Bilinear}, pictures[1])) << "one column";
    const PixelRect dsts[] = {{3, 2, 9, 6}, {-5, 1, 40, 27}, {2, 3, 5, 5}};
    for (const PixelImage& pic : pictures) {
        const bool rowsUniform = &pic == &pictures[2];
        PixelImage general = pic;
        general.uniform = general.opaque = false;
        for (const PixelRect& dst : dsts)
            for (RasterFilter filter : {RasterFilter::Nearest, RasterFilter::Bilinear})
                for (Rgba8 tint : {Rgba8{255, 255, 255, 255}, Rgba8{255, 255, 255, 100}, Rgba8{80, 200, 255, 255}})
                    for (RasterBlend blend : {RasterBlend::Alpha, RasterBlend::Add})
                        for (bool flip : {false, true}) {
                            CopyStyle st;
                            st.filter = filter;
                            st.tint = tint;
                            st.blend = blend;
                            st.flipX = st.flipY = flip;
                            Canvas a(32, 24), b(32, 24);
                            for (size_t i = 0; i < a.px.size(); ++i) a.px[i] = b.px[i] = 0xFF000000u | uint32_t(i * 77777u);
                            Rasterizer r;
                            r.SetTarget(a.view());
                            st.rowsUniform = rowsUniform;
                            r.Copy(pic, {0, 0, 6, 4}, dst, st);
                            r.SetTarget(b.view());
                            st.rowsUniform = false;
                            r.Copy(general, {0, 0, 6, 4}, dst, st);
                            ASSERT_EQ(a.px, b.px) << "dst " << dst.x0 << "," << dst.y0 << " filter " << int(filter)
                                                  << " blend " << int(blend) << " flip " << flip;
                        }
    }
}

TEST(RasterizerTest, ScaledCopiesSampleTheTexelCentresOfTheFormula) {
    // Column k of n over s texels samples at (k + 0.5) s / n: the nearest texel, or the two around
    // it weighted in 1/256 (rounded half up, exact ties included), for sizes up and down.
    std::vector<uint32_t> argb(300);
    for (size_t i = 0; i < argb.size(); ++i) argb[i] = PackArgb(uint32_t(i * 7 % 256), uint32_t(i * 13 % 256), uint32_t(i % 256), 255);
    const PixelImage src = PixelImage::FromArgb(argb.data(), 300, 1, 300);
    auto lerp = [](uint32_t a, uint32_t b, int f) {
        uint32_t out = 0;
        for (int sh = 0; sh < 32; sh += 8)
            out |= ((((a >> sh) & 255) * uint32_t(256 - f) + ((b >> sh) & 255) * uint32_t(f) + 128) >> 8) << sh;
        return out;
    };
    for (int s : {1, 2, 3, 7, 32, 96, 255, 300})
        for (int n : {1, 2, 5, 17, 100, 256, 299, 301, 768, 1280, 2967})
            for (RasterFilter filter : {RasterFilter::Nearest, RasterFilter::Bilinear}) {
                const PixelImage out = Rasterizer::Scale(src, {0, 0, s, 1}, n, 1, filter);
                for (int k = 0; k < n; ++k) {
                    const double u = (k + 0.5) * double(s) / n;
                    uint32_t want;
                    if (filter == RasterFilter::Nearest) {
                        want = argb[size_t(std::clamp(int(std::floor(u)), 0, s - 1))];
                    } else {
                        const double uc = u - 0.5, fl = std::floor(uc);
                        int i0 = int(fl), f = int((uc - fl) * 256 + 0.5);
                        if (f >= 256) ++i0, f = 0;
                        const int i1 = std::clamp(i0 + 1, 0, s - 1);
                        i0 = std::clamp(i0, 0, s - 1);
                        want = lerp(argb[size_t(i0)], argb[size_t(i1)], i0 == i1 ? 0 : f);
                    }
                    ASSERT_EQ(out.px[size_t(k)], want) << s << " texels to " << n << ", column " << k << ", filter " << int(filter);
                }
            }
}

TEST(RasterizerTest, BilinearBlendsNeighboursWithoutDarkFringesOrBleeding) {
    // Red, then a clear texel, drawn 8x wider over white: the fade to clear stays red, never dark.
    const uint32_t texels[3] = {0xFFFF0000u, 0x00000000u, 0xFF00FF00u};
    const PixelImage src = PixelImage::FromArgb(texels, 3, 1, 3);
    Canvas cv(16, 1, 0xFFFFFFFFu);
    Rasterizer r;
    r.SetTarget(cv.view());
    CopyStyle st;
    st.filter = RasterFilter::Bilinear;
    // Two texels over 16 pixels put pixel x at (x + 0.5) / 8 - 0.5 in texel space. Pixel 0 falls
    // at -0.44 and is clamped to red, pixel 15 at 1.44 is clamped to the clear texel, and pixel 8
    // at 0.56 mixes both.
    r.Copy(src, {0, 0, 2, 1}, {0, 0, 16, 1}, st);  // the green texel is outside the source rectangle
    EXPECT_EQ(cv.at(0, 0), 0xFFFF0000u) << "clamped at the left edge";
    EXPECT_EQ(cv.at(15, 0), 0xFFFFFFFFu) << "the clear texel at the right edge, no green bleeding in";
    int last = 0;
    for (int x = 1; x < 15; ++x) {
        const uint32_t p = cv.at(x, 0);
        // Red is full in both the texel and the white behind it, so a correct fade never lowers
        // it. Mixing in the clear texel's black without weighting by alpha would give about 192 at
        // pixel 8.
        EXPECT_GE(Ch(p, 16), 254) << "red stays full at " << x;
        EXPECT_GE(Ch(p, 8), last) << "the white shows through more and more";
        EXPECT_EQ(Ch(p, 8), Ch(p, 0)) << "no green";
        last = Ch(p, 8);
    }
    EXPECT_GT(Ch(cv.at(8, 0), 8), 50);
}

TEST(RasterizerTest, KeptScaledCopiesGiveTheSamePixelsAsScaling) {
    std::vector<uint32_t> argb(9 * 7);
    for (size_t i = 0; i < argb.size(); ++i) argb[i] = PackArgb(uint32_t(i * 37 % 256), uint32_t(i * 91 % 256), 128, uint32_t(i * 53 % 256));
    const PixelImage src = PixelImage::FromArgb(argb.data(), 9, 7, 9);
    struct Case {
        PixelRect srcRect, dst;
        RasterFilter filter;
        bool flipX, flipY;
        Rgba8 tint;
    } cases[] = {
        {{0, 0, 9, 7}, {1, 2, 24, 13}, RasterFilter::Bilinear, false, false, {255, 255, 255, 255}},
        {{2, 1, 8, 6}, {-3, 4, 10, 9}, RasterFilter::Bilinear, true, true, {200, 180, 90, 160}},
        {{0, 0, 9, 7}, {5, 0, 10, 30}, RasterFilter::Nearest, true, false, {255, 255, 255, 90}},
        {{1, 0, 9, 7}, {0, 3, 29, 6}, RasterFilter::Bilinear, false, true, {255, 255, 255, 255}},
        {{2, 1, 8, 6}, {-2, -1, 31, 30}, RasterFilter::Bilinear, true, true, {255, 120, 60, 200}},
        {{0, 2, 9, 4}, {3, 1, 7, 31}, RasterFilter::Bilinear, false, false, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        Canvas direct(32, 32, 0xFF405060u), kept(32, 32, 0xFF405060u);
        Rasterizer r;
        CopyStyle st;
        st.filter = c.filter;
        st.flipX = c.flipX;
        st.flipY = c.flipY;
        st.tint = c.tint;
        r.SetTarget(direct.view());
        r.Copy(src, c.srcRect, c.dst, st);
        const PixelImage scaled = Rasterizer::Scale(src, c.srcRect, c.dst.w(), c.dst.h(), c.filter);
        r.SetTarget(kept.view());
        r.Copy(scaled, {0, 0, scaled.w, scaled.h}, c.dst, st);
        EXPECT_EQ(direct.px, kept.px) << "case at " << c.dst.x0 << "," << c.dst.y0;
    }

    // The cache keeps a copy from the second request on (in the same frame or the next), per
    // content version, within its budget.
    ScaledCopyCache cache;
    ScaledCopyCache::Key key{7, 1, {0, 0, 9, 7}, 20, 15, RasterFilter::Bilinear};
    EXPECT_EQ(cache.Find(key, src), nullptr) << "a size asked for once is not kept";
    const PixelImage* kept = cache.Find(key, src);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->px, Rasterizer::Scale(src, key.src, 20, 15, key.filter).px);
    EXPECT_EQ(cache.Find(key, src), kept);
    ScaledCopyCache::Key changed = key;
    changed.version = 2;
    EXPECT_EQ(cache.Find(changed, src), nullptr) << "new pixels: not the old copy";
    ScaledCopyCache::Key huge = key;
    huge.w = huge.h = 1024;
    cache.Find(huge, src);
    EXPECT_EQ(cache.Find(huge, src), nullptr) << "too large to keep";
    ScaledCopyCache::Key animated = key;
    animated.w = 21;
    EXPECT_EQ(cache.Find(animated, src), nullptr);
    cache.BeginFrame();
    cache.BeginFrame();
    EXPECT_EQ(cache.Find(animated, src), nullptr) << "asked for again only after a pause: not kept";
    cache.BeginFrame();
    EXPECT_NE(cache.Find(animated, src), nullptr) << "asked for again in the next frame: kept";
    for (int f = 0; f < ScaledCopyCache::kKeepFrames + 31; ++f) cache.BeginFrame();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
}

TEST(RasterizerTest, FillsAndClearsStayInTheClip) {
    Canvas cv(10, 10, 0xFF000000u);
    Rasterizer r;
    r.SetTarget(cv.view());
    r.SetClip({2, 2, 8, 6});
    // The clear colour has alpha 0, so blending it would leave no trace. Finding it in the canvas
    // shows that Clear stores the value as given.
    r.Clear(0x00123456u);
    r.Fill({-5, 4, 50, 50}, {255, 0, 0, 255});
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool in = x >= 2 && x < 8 && y >= 2 && y < 6;
            // Three zones: outside the clip the black stays, rows 2 and 3 show the clear colour,
            // and rows 4 and 5 are red because the fill starts at y = 4.
            const uint32_t want = !in ? 0xFF000000u : y >= 4 ? 0xFFFF0000u : 0x00123456u;
            ASSERT_EQ(cv.at(x, y), want) << x << "," << y;
        }
}

namespace {

// Every pixel of the canvas that differs from `bg`.
int Covered(const Canvas& cv, uint32_t bg) {
    // Adds 1 for each differing pixel. A pixel drawn in exactly the background value is not
    // counted, so the drawing colour has to differ from bg.
    int n = 0;
    for (uint32_t p : cv.px) n += p != bg;
    return n;
}

// The defaults are opaque white at texture coordinate (0, 0), so a test spells out only what it
// varies.
RasterVertex V(float x, float y, float u = 0, float v = 0, Rgba8 c = {255, 255, 255, 255}) { return {x, y, u, v, c}; }

}  // namespace

TEST(RasterizerTest, TrianglesSharingEdgesCoverEachPixelOnce) {
    const Rgba8 half{255, 255, 255, 128};
    // Half-transparent white over black gives 255 * 128 / 255 = 128, or 0x80, in each colour. A
    // second coat would raise it to about 192, so the exact value proves a single one.
    const uint32_t bg = 0xFF000000u, once = 0xFF808080u;
    // A rotated square as two triangles, and a 12-sided polygon as a fan, drawn translucent: a pixel
    // covered twice would be lighter, a crack would stay black.
    for (int shape = 0; shape < 2; ++shape) {
        SCOPED_TRACE(shape ? "fan" : "rotated quad");
        Canvas cv(64, 64, bg);
        Rasterizer r;
        r.SetTarget(cv.view());
        std::vector<RasterVertex> v;
        std::vector<int> idx;
        const int n = shape ? 12 : 4;
        const float a0 = shape ? 0.1f : 0.5236f, radius = shape ? 27.3f : 25.0f;
        // The fan's hub goes in first, so its rim points have indices 1 to 12, while the square
        // has no hub and uses 0 to 3.
        if (shape) v.push_back(V(32.2f, 31.7f, 0, 0, half));
        for (int i = 0; i < n; ++i) {
            const float a = a0 + 6.2831853f * float(i) / float(n);
            v.push_back(V(32.2f + radius * std::cos(a), 31.7f + radius * std::sin(a), 0, 0, half));
        }
        if (shape) {
            // The modulo closes the fan: for i = 11 the triangle is 0, 12, 1, which shares its
            // last edge with the first triangle.
            for (int i = 0; i < n; ++i) idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % n});
        } else {
            idx = {0, 1, 2, 0, 2, 3};
        }
        r.Triangles(v.data(), int(v.size()), idx.data(), int(idx.size()), {});
        // A regular polygon covers n / 2 * r * r * sin(2 pi / n), about 2236 for the fan. The
        // square's radius is half its diagonal, so its area is 2 * r * r = 1250.
        const double area = shape ? 0.5 * n * radius * radius * std::sin(6.2831853 / n) : 2.0 * radius * radius;
        int covered = 0;
        for (uint32_t p : cv.px) {
            ASSERT_TRUE(p == bg || p == once) << std::hex << p;
            covered += p == once;
        }
        // Pixels are counted whole, so the count only approximates the area. The 3 percent allows
        // about 37 pixels for the square and 67 for the fan.
        EXPECT_NEAR(covered, area, area * 0.03);
        // Inside the shape no pixel is left out.
        for (int y = 24; y < 40; ++y)
            for (int x = 24; x < 40; ++x) ASSERT_EQ(cv.at(x, y), once) << x << "," << y;
    }
}

TEST(RasterizerTest, TriangleCoverageMatchesFillsAndHandlesTinyHugeAndBrokenOnes) {
    const Rgba8 red{255, 0, 0, 255};
    // An axis-aligned rectangle at half-pixel edges, as two triangles, covers what a fill covers.
    {
        Canvas tri(16, 16), fill(16, 16);
        Rasterizer r;
        r.SetTarget(tri.view());
        // All four sides run right through pixel centres, so the edge rule alone decides the
        // border: column 2, centred on 2.5, is in, and column 9, centred on 9.5, is out.
        const RasterVertex v[4] = {V(2.5f, 3.5f, 0, 0, red), V(9.5f, 3.5f, 0, 0, red), V(9.5f, 11.5f, 0, 0, red),
                                   V(2.5f, 11.5f, 0, 0, red)};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        r.Triangles(v, 4, idx, 6, {});
        r.SetTarget(fill.view());
        r.Fill({2, 3, 9, 11}, red);  // pixels whose centres lie in [2.5, 9.5) x [3.5, 11.5)
        EXPECT_EQ(tri.px, fill.px);
    }
    // Limits of coverage, from no pixel through exactly one to all 256. Degenerate corners and
    // corners that are not finite must draw nothing.
    struct Case {
        const char* name;
        RasterVertex a, b, c;
        int covered;  // -1: the whole canvas
    } cases[] = {
        {"between pixel centres", V(3.6f, 3.6f, 0, 0, red), V(4.4f, 3.6f, 0, 0, red), V(4.0f, 4.4f, 0, 0, red), 0},
        {"around one centre", V(3.1f, 3.1f, 0, 0, red), V(4.0f, 3.2f, 0, 0, red), V(3.2f, 4.0f, 0, 0, red), 1},
        {"a line", V(1, 1, 0, 0, red), V(10, 10, 0, 0, red), V(10, 10, 0, 0, red), 0},
        {"huge, over the canvas", V(-1e7f, -1e7f, 0, 0, red), V(1e7f, -1e7f, 0, 0, red), V(0, 1e7f, 0, 0, red), -1},
        {"huge, beside the canvas", V(20, -1e7f, 0, 0, red), V(1e7f, 0, 0, 0, red), V(20, 1e7f, 0, 0, red), 0},
        {"not a number", V(NAN, 1, 0, 0, red), V(10, 1, 0, 0, red), V(5, 9, 0, 0, red), 0},
        {"infinite", V(INFINITY, 1, 0, 0, red), V(10, 1, 0, 0, red), V(5, 9, 0, 0, red), 0},
    };
    // Random triangles with corners on a 1/8-pixel grid (so that pixel centres often lie right on
    // an edge) cover exactly the pixels the rule names, worked out pixel by pixel.
    uint32_t seed = 12345;
    auto rnd = [&](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    for (int t = 0; t < 200; ++t) {
        double x[3], y[3];
        // Corners run from -2 to 17.875, so some triangles hang over the 16 x 16 canvas. Eighths
        // are exact in float too, so the rasteriser gets the same corners as the check.
        for (int i = 0; i < 3; ++i) x[i] = rnd(20 * 8) / 8.0 - 2, y[i] = rnd(20 * 8) / 8.0 - 2;
        Canvas cv(16, 16);
        Rasterizer r;
        r.SetTarget(cv.view());
        const RasterVertex v[3] = {V(float(x[0]), float(y[0]), 0, 0, red), V(float(x[1]), float(y[1]), 0, 0, red),
                                   V(float(x[2]), float(y[2]), 0, 0, red)};
        const int idx[3] = {0, 1, 2};
        r.Triangles(v, 3, idx, 3, {});
        // Twice the signed area. It is positive when the corners run clockwise on screen, with y
        // pointing down, and zero when they lie on one line.
        const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        // Gives the check one winding, so that inside means e > 0 for every edge. The vertices in
        // v were built earlier and keep their order, so the rasteriser is still tested with both
        // windings.
        if (area < 0) std::swap(x[1], x[2]), std::swap(y[1], y[2]);
        for (int py = 0; py < 16; ++py)
            for (int px = 0; px < 16; ++px) {
                // A triangle without area covers nothing, not even pixels whose centres lie on its
                // line.
                bool in = area != 0;
                for (int i = 0; i < 3 && in; ++i) {
                    const int j = (i + 1) % 3;
                    const double dx = x[j] - x[i], dy = y[j] - y[i];
                    const double e = dx * (py + 0.5 - y[i]) - dy * (px + 0.5 - x[i]);  // exact on this grid
                    // With this winding a left edge runs upwards (dy < 0) and a top edge runs
                    // right along a level line. For corners (0.5, 0.5), (4.5, 0.5), (0.5, 4.5),
                    // pixel (0, 0) lies on the top and left edges and is in, while pixel (4, 0)
                    // lies on the slanting edge with dy = 4 and is out.
                    const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
                    in = e > 0 || (e == 0 && topLeft);
                }
                ASSERT_EQ(cv.at(px, py) != 0xFF000000u, in) << "triangle " << t << " pixel " << px << "," << py;
            }
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas cv(16, 16);
        Rasterizer r;
        r.SetTarget(cv.view());
        const RasterVertex v[3] = {c.a, c.b, c.c};
        const int idx[6] = {0, 1, 2, 0, 1, 7};  // the second triangle names a vertex that is not there
        // The bad index must drop only its own triangle: the first still has to give its full
        // count, and nothing may be added to it.
        r.Triangles(v, 3, idx, 6, {});
        EXPECT_EQ(Covered(cv, 0xFF000000u), c.covered < 0 ? 16 * 16 : c.covered);
    }
}

TEST(RasterizerTest, FansAndSmallTrianglesGiveThePlainTrianglesPixels) {
    // Skeleton pieces: fans of one colour around convex outlines (circles of many segments, turned
    // rectangles, polygons), drawn as one polygon each, and small triangles, tested pixel by pixel;
    // both must cover exactly what the plain per-triangle code covers. Corners on a 1/8-pixel grid
    // put pixel centres right on edges and corners; jittered outlines that are no longer convex, a
    // fan with a second colour and collinear corners take the plain path, and must still match.
    uint32_t seed = 2024;
    auto rnd = [&](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    std::vector<RasterVertex> v;
    std::vector<int> idx;
    for (int s = 0; s < 400; ++s) {
        const int n = 3 + rnd(30);
        const float cx = float(rnd(90 * 8)) / 8 - 13, cy = float(rnd(90 * 8)) / 8 - 13;
        const float radius = s % 4 == 0 ? float(rnd(24)) / 8 + 0.2f : float(rnd(30 * 8)) / 8 + 0.5f;
        const float turn = float(rnd(628)) / 100;
        const Rgba8 c{uint8_t(rnd(256)), uint8_t(rnd(256)), uint8_t(rnd(256)), uint8_t(s % 3 ? 90 + rnd(120) : 255)};
        const bool grid = s % 2 == 0, jitter = s % 7 == 0;
        const int base = int(v.size());
        for (int i = 0; i < n; ++i) {
            const float a = turn + 6.2831853f * float(i) / float(n);
            const float r = jitter ? radius * (0.6f + float(rnd(80)) / 100) : radius;
            float x = cx + r * std::cos(a), y = cy + r * std::sin(a);
            if (grid) x = std::round(x * 8) / 8, y = std::round(y * 8) / 8;
            v.push_back(V(x, y, 0, 0, c));
        }
        if (s % 11 == 0) v[size_t(base + n / 2)].color.g ^= 1;                    // two colours
        if (s % 13 == 0 && n > 3) v[size_t(base + 1)].x = v[size_t(base)].x;     // ...
        if (s % 13 == 0 && n > 3) v[size_t(base + 1)].y = v[size_t(base + 2)].y;  // a corner off the outline
        if (s % 17 == 0) v[size_t(base + 2)] = v[size_t(base + 1)];                // a repeated corner
        for (int i = 1; i + 1 < n; ++i) idx.insert(idx.end(), {base, base + i, base + i + 1});
        // A small loose triangle beside each.
        for (int i = 0; i < 3; ++i)
            v.push_back(V(cx + float(rnd(16 * 32)) / 32 - 8, cy + float(rnd(16 * 32)) / 32 - 8, 0, 0, c));
        idx.insert(idx.end(), {int(v.size()) - 3, int(v.size()) - 2, int(v.size()) - 1});
    }
    auto draw = [&](bool wide, RasterBlend blend) {
        Canvas cv(64, 64);
        for (size_t i = 0; i < cv.px.size(); ++i) cv.px[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
        const bool was = Rasterizer::SetWideSimd(wide);
        Rasterizer r;
        r.SetTarget(cv.view());
        r.SetClip({1, 2, 63, 61});
        TriangleStyle st;
        st.blend = blend;
        // One shape at a time, so that a pixel drawn twice or left out shows in the blend.
        for (size_t t = 0; t < idx.size();) {
            size_t e = t + 3;
            while (e < idx.size() && idx[e] == idx[t]) e += 3;
            r.Triangles(v.data(), int(v.size()), idx.data() + t, int(e - t), st);
            t = e;
        }
        Rasterizer::SetWideSimd(was);
        return cv.px;
    };
    for (RasterBlend blend : {RasterBlend::Alpha, RasterBlend::Add}) EXPECT_EQ(draw(true, blend), draw(false, blend));
}

TEST(RasterizerTest, TexturedTrianglesSampleLikeScaledCopies) {
    // A quad of two triangles over a picture scaled up 4 x 3 (and mirrored in x through its
    // texture coordinates) gives a scaled copy's pixels, to within the rounding of the weights:
    // the edges (clamped taps) and the inside (taps read directly) alike, for both filters, plain
    // and tinted.
    std::vector<uint32_t> argb(7 * 5);
    // Every fourth texel is translucent with alpha 90 and the rest are opaque, so filtering also
    // crosses changes in alpha.
    for (size_t i = 0; i < argb.size(); ++i) argb[i] = PackArgb(uint32_t(i * 37 % 256), uint32_t(i * 91 % 256), 128, i % 4 ? 255u : 90u);
    const PixelImage src = PixelImage::FromArgb(argb.data(), 7, 5, 7);
    for (RasterFilter filter : {RasterFilter::Nearest, RasterFilter::Bilinear})
        for (Rgba8 tint : {Rgba8{255, 255, 255, 255}, Rgba8{200, 120, 255, 180}}) {
            Canvas tri(40, 24, 0xFF202020u), copy(40, 24, 0xFF202020u);
            Rasterizer r;
            r.SetTarget(tri.view());
            // u falls from 1 to 0 from left to right, matching flipX in the copy. The centre of
            // pixel 6 gives u = 1 - 0.5 / 28, which is 6.88 of 7 texels, so column 6; the copy
            // maps it to 0 and flips that to 6 as well.
            const RasterVertex q[4] = {V(6, 3, 1, 0, tint), V(34, 3, 0, 0, tint), V(34, 18, 0, 1, tint), V(6, 18, 1, 1, tint)};
            const int idx[6] = {0, 1, 2, 0, 2, 3};
            TriangleStyle ts;
            ts.texture = &src;
            ts.filter = filter;
            r.Triangles(q, 4, idx, 6, ts);
            r.SetTarget(copy.view());
            CopyStyle cs;
            cs.filter = filter;
            cs.flipX = true;
            cs.tint = tint;
            r.Copy(src, {0, 0, 7, 5}, {6, 3, 34, 18}, cs);
            // Runs over the whole canvas, so pixels drawn outside the quad count as failures too.
            for (size_t i = 0; i < tri.px.size(); ++i)
                for (int sh : {0, 8, 16, 24})
                    ASSERT_NEAR(Ch(tri.px[i], sh), Ch(copy.px[i], sh), 1) << "pixel " << i % 40 << "," << i / 40;
        }
}

TEST(RasterizerTest, TexturedTrianglesMapTexelsAndInterpolateColours) {
    // A 4 x 4 numbered texture on a square turned a quarter: texel (x, y) lands at (y, 3 - x) in
    // 4-pixel blocks.
    const PixelImage tex = Numbered(4, 4);
    Canvas cv(16, 16);
    Rasterizer r;
    r.SetTarget(cv.view());
    // u grows up the canvas and v grows to the right, which makes the quarter turn.
    const RasterVertex v[4] = {V(0, 16, 0, 0), V(0, 0, 1, 0), V(16, 0, 1, 1), V(16, 16, 0, 1)};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    TriangleStyle st;
    st.texture = &tex;
    r.Triangles(v, 4, idx, 6, st);
    for (int ty = 0; ty < 4; ++ty)
        for (int tx = 0; tx < 4; ++tx) {
            // The middle of the texel's block, away from the borders between texels. Texel (0, 1)
            // is looked up at (6, 14).
            const int px = ty * 4 + 2, py = (3 - tx) * 4 + 2;
            EXPECT_EQ(cv.at(px, py), tex.Row(ty)[tx]) << "texel " << tx << "," << ty;
        }
    // Vertex colours interpolate across a flat triangle and tint a texture.
    Canvas g(32, 8);
    r.SetTarget(g.view());
    // Both corners on a side have the same colour, so the colour depends on x alone and the
    // diagonal between the two triangles must not show.
    const RasterVertex grad[4] = {V(0, 0, 0, 0, {255, 0, 0, 255}), V(32, 0, 0, 0, {0, 0, 255, 255}),
                                  V(32, 8, 0, 0, {0, 0, 255, 255}), V(0, 8, 0, 0, {255, 0, 0, 255})};
    r.Triangles(grad, 4, idx, 6, {});
    const uint32_t mid = g.at(16, 4);
    // The centre of pixel 16 is 16.5 / 32 = 0.516 of the way across, so red is 255 * 0.484, about
    // 124, and blue about 131.
    EXPECT_NEAR(Ch(mid, 16), 124, 4);
    EXPECT_NEAR(Ch(mid, 0), 131, 4);
    EXPECT_GT(Ch(g.at(1, 4), 16), 240);
    EXPECT_GT(Ch(g.at(30, 4), 0), 240);
    // A one-texel texture with a tint is a flat colour.
    const PixelImage white = OnePixel(0xFFFFFFFFu);
    Canvas f(8, 8);
    r.SetTarget(f.view());
    const Rgba8 tint{255, 128, 0, 255};
    const RasterVertex q[3] = {V(0, 0, 0, 0, tint), V(8, 0, 1, 0, tint), V(0, 8, 0, 1, tint)};
    TriangleStyle ws;
    ws.texture = &white;
    // A count of 3 uses only the first triangle of the shared index list, so three vertices are
    // enough.
    r.Triangles(q, 3, idx, 3, ws);
    // White times the tint is the tint itself: 255, 128, 0 packs to FF, 80, 00 under full alpha.
    // Pixel (1, 1) lies well inside the triangle.
    EXPECT_EQ(f.at(1, 1), 0xFFFF8000u);
}

TEST(RasterizerTest, TurnedPicturesLeaveOutOnlyTapsAmongClearTexels) {
    // Rows of a textured triangle stop short of the picture's clear corners (taps there mix clear
    // texels to nothing): the pixels are those of every tap drawn. A star-like blob in a clear
    // picture, a lone texel near a corner and one on the edge (read by clamped taps), turned at
    // many angles, shrunk and grown, over the whole picture, a part of it and beyond it.
    const int w = 24, h = 20;
    std::vector<uint32_t> argb(size_t(w) * h, 0);
    uint32_t seed = 7;
    auto rnd = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::abs(x - 12) + std::abs(y - 10) * 2 < 9 || (std::abs(x - 12) < 1 && std::abs(y - 10) < 8))
                argb[size_t(y) * w + x] = (uint32_t(1 + rnd() % 255) << 24) | (rnd() & 0xFFFFFFu);
    argb[size_t(17) * w + 2] = 0x40FF0000u;
    argb[size_t(5) * w + 23] = 0xFF00FF00u;
    const PixelImage src = PixelImage::FromArgb(argb.data(), w, h, w);
    struct Uv {
        float u0, v0, u1, v1;
        PixelRect clamp;
    };
    const Uv uvs[] = {{0, 0, 1, 1, {}}, {0.25f, 0.1f, 0.75f, 0.9f, {6, 2, 18, 18}}, {-0.5f, -0.3f, 1.4f, 1.2f, {}}};
    auto draw = [&](bool wide) {
        std::vector<uint32_t> out;
        const bool was = Rasterizer::SetWideSimd(wide);
        for (RasterFilter filter : {RasterFilter::Bilinear, RasterFilter::Nearest})
            for (const Rgba8 tint : {Rgba8{255, 255, 255, 255}, Rgba8{255, 255, 255, 120}, Rgba8{90, 200, 255, 230}})
                for (const Uv& uv : uvs) {
                    Canvas cv(160, 120);
                    for (size_t i = 0; i < cv.px.size(); ++i) cv.px[i] = 0xFF000000u | (uint32_t(i) * 2654435761u >> 8);
                    Rasterizer r;
                    r.SetTarget(cv.view());
                    TriangleStyle ts;
                    ts.texture = &src;
                    ts.filter = filter;
                    ts.texClamp = uv.clamp;
                    ts.blend = tint.g == 200 ? RasterBlend::Add : RasterBlend::Alpha;
                    int k = 0;
                    for (float scale : {0.37f, 1.0f, 2.6f})
                        for (int a = 0; a < 360; a += 23, ++k) {
                            const float t = float(a) * 3.14159265f / 180, c = std::cos(t), s = std::sin(t);
                            const float cx = 20.3f + float(k % 6) * 24.1f, cy = 18.7f + float(k / 6 % 5) * 21.9f;
                            const float hx = float(w) * scale / 2, hy = float(h) * scale / 2;
                            auto at = [&](float x, float y, float u, float v) {
                                return V(cx + x * c - y * s, cy + x * s + y * c, u, v, tint);
                            };
                            const RasterVertex q[4] = {at(-hx, -hy, uv.u0, uv.v0), at(hx, -hy, uv.u1, uv.v0),
                                                       at(hx, hy, uv.u1, uv.v1), at(-hx, hy, uv.u0, uv.v1)};
                            const int idx[6] = {0, 1, 2, 0, 2, 3};
                            r.Triangles(q, 4, idx, 6, ts);
                        }
                    out.insert(out.end(), cv.px.begin(), cv.px.end());
                }
        Rasterizer::SetWideSimd(was);
        return out;
    };
    EXPECT_EQ(draw(true), draw(false));
}
