// The 2D drawing interface on the offscreen surface: fills, clips, textures, flips,
// render targets and their read-back, the circle mask, text.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Png.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

using namespace eng;
using namespace render_test;

using Renderer2DTest = RenderTest;

// Checks source-over blending, the exclusive edges of a fill, and the clip stack. The fill covers
// x and y 10..29, so (5, 5) keeps the clear colour exactly, while the blended pixel is only
// compared with a tolerance: half of 255 is 127.5 and may round either way.
TEST_F(Renderer2DTest, FillsBlendAndHonourNestedClips) {
    R().Clear(Color(1, 0, 0, 1));
    R().FillRect(Rect(10, 10, 20, 20), Color(0, 1, 0, 0.5f));
    EXPECT_TRUE(Near(PixelAt(15, 15), Px{128, 128, 0, 255})) << PixelAt(15, 15);
    EXPECT_EQ(PixelAt(5, 5), (Px{255, 0, 0, 255}));
    // y is up: the rectangle's top row is y = 29, y = 30 is outside.
    EXPECT_NE(PixelAt(15, 29), (Px{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(15, 30), (Px{255, 0, 0, 255}));

    R().PushClip(Rect(0, 0, 50, 100));
    R().PushClip(Rect(40, 0, 60, 100));  // intersects to x 40..50
    EXPECT_EQ(R().clip(), Rect(40, 0, 10, 100));
    // The fill asks for the full width, x 0..99, so the clip alone decides what shows. Pixel 45
    // turns blue, while 39 and 50 stay red: the left edge of the clip is inclusive and the right
    // one exclusive.
    R().FillRect(Rect(0, 50, 100, 10), Color(0, 0, 1, 1));
    EXPECT_EQ(PixelAt(45, 55), (Px{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(39, 55), (Px{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(50, 55), (Px{255, 0, 0, 255}));
    R().PopClip();
    R().PopClip();
    R().PopClip();  // one too many: ignored
    // Two pushes and three pops must end at the full 100 x 100 surface. If the extra pop removed
    // that base as well, later drawing would have no valid clip to work with.
    EXPECT_EQ(R().clip(), Rect(0, 0, 100, 100));
}

TEST_F(Renderer2DTest, TexturesDrawWithSourceRectTintAndFlips) {
    // 2 x 1: red on the left, blue on the right.
    const uint8_t px[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    auto tex = Texture::FromPixels(2, 1, px);
    // Point sampling turns the two texels into flat 10-pixel blocks when the picture is stretched
    // to 20 x 10, so the probes at x 4 and x 15 each see one pure colour.
    tex->filterMode = FilterMode::Point;
    struct Case {
        bool flipX;
        Color tint;
        Px left, right;
    };
    // The third case fades the picture through the tint's alpha: over opaque black, 255 * 0.5
    // gives about 128 per lit channel, while the target's own alpha stays 255.
    const Case cases[] = {{false, Color::White(), {255, 0, 0, 255}, {0, 0, 255, 255}},
                          {true, Color::White(), {0, 0, 255, 255}, {255, 0, 0, 255}},
                          {false, Color(1, 1, 1, 0.5f), {128, 0, 0, 255}, {0, 0, 128, 255}}};
    for (const Case& c : cases) {
        R().Clear(Color::Black());
        R().DrawTexture(*tex, Rect(0, 0, 20, 10), c.tint, nullptr, nullptr, c.flipX);
        EXPECT_TRUE(Near(PixelAt(4, 5), c.left)) << PixelAt(4, 5);
        EXPECT_TRUE(Near(PixelAt(15, 5), c.right)) << PixelAt(15, 5);
    }
    // A source rectangle picks the right texel only; a negative width mirrors like flipX.
    R().Clear(Color::Black());
    // Source rectangles are in texels, so x 1 with width 1 selects the blue texel alone, which
    // then fills the whole 10 x 10 destination.
    Rect src(1, 0, 1, 1);
    R().DrawTexture(*tex, Rect(0, 0, 10, 10), Color::White(), nullptr, &src);
    EXPECT_EQ(PixelAt(2, 2), (Px{0, 0, 255, 255}));
    // With a width of -20 the rectangle starts at x 40 and runs left to x 20. The picture is
    // mirrored inside that span, which puts blue at x 24 and red at x 35.
    R().DrawTexture(*tex, Rect(40, 0, -20, 10));
    EXPECT_EQ(PixelAt(24, 5), (Px{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(35, 5), (Px{255, 0, 0, 255}));
}

TEST_F(Renderer2DTest, TheScreensClearShowsWhereAWholeScreenPictureLetsItThrough) {
    // The screen's clear waits for the first drawing; a picture over the whole screen makes it
    // needless only when it is opaque and drawn plainly.
    const uint8_t opaque[8] = {0, 255, 0, 255, 0, 0, 255, 255};
    const uint8_t holed[8] = {0, 255, 0, 255, 0, 0, 255, 0};
    auto solid = Texture::FromPixels(2, 1, opaque), open = Texture::FromPixels(2, 1, holed);
    solid->filterMode = open->filterMode = FilterMode::Point;
    const Rect screen(-5, -5, 110, 110);
    struct Case {
        const char* what;
        Texture& tex;
        Color tint;
        bool clip;
        Px right;
    } cases[] = {
        {"opaque", *solid, Color::White(), false, {0, 0, 255, 255}},
        {"a clear texel", *open, Color::White(), false, {255, 0, 0, 255}},
        {"translucent tint", *solid, Color(1, 1, 1, 0.5f), false, {128, 0, 128, 255}},
        {"inside a clip", *solid, Color::White(), true, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        R().Clear(Color(1, 0, 0, 1));
        if (c.clip) R().PushClip(Rect(0, 0, 20, 100));
        R().DrawTexture(c.tex, screen, c.tint);
        if (c.clip) R().PopClip();
        EXPECT_TRUE(Near(PixelAt(80, 50), c.right)) << PixelAt(80, 50);
    }

    // Opaque pictures over parts of the screen (a floor and its surroundings) take their pixels out
    // of the clear; the rest is still cleared, however many pieces are left.
    for (int pieces : {2, 30}) {
        SCOPED_TRACE(pieces);
        R().Clear(Color(1, 0, 0, 1));
        R().DrawTexture(*solid, Rect(-5, -5, 55, 110));  // the left half
        R().DrawTexture(*solid, Rect(50, 50, 55, 55));   // the top right quarter
        for (int i = 2; i < pieces; ++i) R().DrawTexture(*solid, Rect(52 + float(i % 6) * 8, 2 + float(i / 6) * 8, 4, 4));
        R().FillRect(Rect(0, 0, 100, 100), Color(1, 1, 1, 0.002f));
        EXPECT_TRUE(Near(PixelAt(10, 50), Px{0, 255, 0, 255})) << PixelAt(10, 50);
        EXPECT_TRUE(Near(PixelAt(90, 75), Px{0, 0, 255, 255})) << PixelAt(90, 75);
        EXPECT_TRUE(Near(PixelAt(99, 1), Px{255, 0, 0, 255})) << PixelAt(99, 1);
        EXPECT_TRUE(Near(PixelAt(51, 49), Px{255, 0, 0, 255})) << PixelAt(51, 49);
    }
}

// Computes for each pixel which texel belongs there and compares it with what was drawn, over
// several mixes of flips, clip and source rectangle. An error made while cutting away the
// invisible part would show up as a shifted texel or as paint outside the allowed area.
TEST_F(Renderer2DTest, PictureMostlyOutsideTheTargetOrClipDrawsEveryVisibleTexelInPlace) {
    // 16 x 16 texels, each its own colour; drawn 13 pixels a texel from far outside the target.
    std::vector<uint8_t> px(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &px[size_t(y * 16 + x) * 4];
            // Red holds the column and green the row, each times 16, so a pixel read back names
            // its texel: (48, 32) is column 3, row 2. The largest value is 15 * 16 = 240, which
            // still fits a byte.
            p[0] = uint8_t(x * 16), p[1] = uint8_t(y * 16), p[2] = 128, p[3] = 255;
        }
    auto tex = Texture::FromPixels(16, 16, px.data());
    tex->filterMode = FilterMode::Point;
    struct Case {
        bool flipX, flipY, clip, sub;
    } cases[] = {{false, false, false, false}, {true, false, false, false}, {false, true, true, false},
                 {true, true, true, true}, {false, false, true, true}};
    const float k = 13;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY << " clip " << c.clip
                                        << " source rect " << c.sub);
        const Rect src = c.sub ? Rect(4, 2, 8, 10) : Rect(0, 0, 16, 16);
        // The full picture is 208 pixels wide and spans x -73..135, past both sides of the target.
        // The 8 x 10 source rectangle gives 104 x 130 pixels and ends at x 31, y 89, so those
        // cases also have a visible right and top edge.
        const Rect dst(-73, -41, src.w * k, src.h * k);
        const Rect clip = c.clip ? Rect(10, 20, 50, 30) : Rect(0, 0, 100, 100);
        R().Clear(Color::Black());
        R().PushClip(clip);
        R().DrawTexture(*tex, dst, Color::White(), nullptr, &src, c.flipX, c.flipY);
        R().PopClip();
        int checked = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                // Maps the pixel's centre back into texel units relative to the source rectangle.
                // For x = 10 this gives (10.5 + 73) / 13 = 6.42, which is the seventh column
                // drawn.
                const float fx = (float(x) + 0.5f - dst.x) / k, fy = (float(y) + 0.5f - dst.y) / k;
                const bool inside = clip.Contains({float(x) + 0.5f, float(y) + 0.5f}) && fx >= 0 && fy >= 0 &&
                                    fx < src.w && fy < src.h;
                if (!inside) {
                    if (PixelAt(x, y) != (Px{0, 0, 0, 255})) ADD_FAILURE() << "drawn outside the clip or the picture at " << x << "," << y;
                    continue;
                }
                // Only pixels well inside one texel's block.
                if (std::abs(fx - std::round(fx)) * k < 2 || std::abs(fy - std::round(fy)) * k < 2) continue;
                // Flips mirror within the source rectangle, so the index is mirrored first and the
                // rectangle's origin added afterwards. With flipX and source x 4, width 8, drawn
                // column 6 becomes 7 - 6 = 1 and then texel 5, whose red is 80. Adding the origin
                // first would mirror around the wrong centre.
                int tx = int(std::floor(fx)), ty = int(std::floor(fy));
                if (c.flipX) tx = int(src.w) - 1 - tx;
                if (c.flipY) ty = int(src.h) - 1 - ty;
                tx += int(src.x), ty += int(src.y);
                const Px want{tx * 16, ty * 16, 128, 255};
                if (PixelAt(x, y) != want) {
                    ADD_FAILURE() << "at " << x << "," << y << ": " << PixelAt(x, y) << " want " << want;
                    // Stops at the first wrong texel, since one misplaced picture would otherwise
                    // report thousands of pixels.
                    return;
                }
                ++checked;
            }
        // Keeps the test from passing on an empty comparison. The smallest visible area, with both
        // clip and source rectangle, is 21 x 30 pixels, of which 15 x 20 = 300 lie far enough from
        // a texel boundary to be compared.
        EXPECT_GT(checked, 200);
    }
}

TEST_F(Renderer2DTest, SlicedSpritesKeepTheirCornersAndStretchTheMiddle) {
    // 12 x 12 texels with a 4-texel border: red corners, green edges, blue middle.
    auto t = Texture::Create(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // Counts on how many axes the texel lies in the border: (2, 10) gives 2 and is a
            // corner, (2, 6) gives 1 and is an edge, (6, 6) gives 0 and is the middle.
            int edges = (x < 4 || x >= 8) + (y < 4 || y >= 8);
            t->SetPixel(x, y, edges == 2 ? Color(1, 0, 0, 1) : edges == 1 ? Color(0, 1, 0, 1) : Color(0, 0, 1, 1));
        }
    t->filterMode = FilterMode::Point;
    const Px red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    auto sliced = Sprite::Create(t, Rect(0, 0, 12, 12), {0.5f, 0.5f}, 100, {4, 4, 4, 4});
    R().Clear(Color::Black());
    R().DrawSpriteSliced(*sliced, Rect(0, 0, 60, 30), Color::White(), nullptr, 2);  // borders 8 px
    // With 8-pixel borders the middle spans x 8..51 and y 8..21, so (9, 9) is just inside it and
    // blue. Plain stretching would make a texel 5 x 2.5 pixels and show the red corner there, so
    // this probe tells the two apart.
    const std::pair<Vec2, Px> probes[] = {{{2, 2}, red},    {{57, 27}, red},  {{30, 2}, green},
                                          {{2, 15}, green}, {{30, 15}, blue}, {{9, 9}, blue}};
    for (auto& [p, want] : probes) EXPECT_EQ(PixelAt(int(p.x), int(p.y)), want) << p.x << ", " << p.y;
    // Smaller than its borders: the borders shrink to fit, nothing spills out.
    R().Clear(Color::Black());
    // Two 8-pixel borders need 16 pixels, twice what the rectangle has. Red at both (1, 1) and (6,
    // 6) shows that opposite corners still fit, and x 9 that the rectangle is not exceeded.
    R().DrawSpriteSliced(*sliced, Rect(0, 0, 8, 8), Color::White(), nullptr, 2);
    EXPECT_EQ(PixelAt(1, 1), red);
    EXPECT_EQ(PixelAt(6, 6), red);
    EXPECT_EQ(PixelAt(9, 2), (Px{0, 0, 0, 255}));
    // Without a border it is a plain stretched sprite.
    R().DrawSpriteSliced(*Sprite::Create(t, Rect(0, 0, 12, 12)), Rect(20, 0, 60, 60));
    // Each texel is stretched to 5 x 5 pixels from x 20, so (50, 30) falls on texel (6, 6) in the
    // blue middle.
    EXPECT_EQ(PixelAt(50, 30), blue);
}

TEST_F(Renderer2DTest, RotatedQuadsCoverTheirShapeOnly) {
    R().Clear(Color::Black());
    const float c = 50, h = 20;
    // The diamond holds the points with |dx| + |dy| <= 20 from the centre. (50, 65) is about 16
    // away and filled; (33, 33) is about 33 away by that measure, though the bounding square
    // 30..70 contains it.
    const Vec2 corners[4] = {{c, c - h}, {c + h, c}, {c, c + h}, {c - h, c}};  // a diamond
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    R().DrawQuad(nullptr, corners, uvs, Color(0, 1, 0, 1));
    EXPECT_EQ(PixelAt(50, 50), (Px{0, 255, 0, 255}));
    EXPECT_EQ(PixelAt(50, 65), (Px{0, 255, 0, 255}));
    EXPECT_EQ(PixelAt(33, 33), (Px{0, 0, 0, 255})) << "outside the diamond, inside its bounds";
}

TEST_F(Renderer2DTest, RenderTargetsReadBackAsRgba32AndRgb565) {
    R().Clear(Color::White());
    auto rt = RenderTarget::Create(8, 4);
    // From here until SetTarget(nullptr), drawing and the reported size refer to the 8 x 4 target
    // instead of the screen.
    R().SetTarget(rt.get());
    EXPECT_EQ(R().width(), 8);
    R().Clear(Color(1, 0.5f, 0.25f, 1));
    R().FillRect(Rect(0, 2, 8, 2), Color(0, 0, 1, 1));  // upper half blue
    R().SetTarget(nullptr);
    EXPECT_EQ(PixelAt(3, 3), (Px{255, 255, 255, 255})) << "the screen is untouched";

    std::vector<uint8_t> rgba = rt->ReadRGBA32();
    ASSERT_EQ(rgba.size(), 8u * 4 * 4);
    // Bottom row first.
    EXPECT_EQ(rgba[0], 255);
    // Channels are rounded, not cut off: 0.5 * 255 = 127.5 becomes 128, and 0.25 * 255 = 63.75
    // becomes 64.
    EXPECT_EQ(rgba[1], 128);
    EXPECT_EQ(rgba[2], 64);
    EXPECT_EQ(rgba[3], 255);
    // Rows hold 8 pixels of 4 bytes, so the top row, y = 3, starts at byte 96. It lies in the blue
    // half: blue is full and red is 0.
    const size_t top = (3 * 8) * 4;
    EXPECT_EQ(rgba[top + 2], 255);
    EXPECT_EQ(rgba[top + 0], 0);

    std::vector<uint16_t> rgb = rt->ReadRGB565();
    ASSERT_EQ(rgb.size(), 32u);
    // Red sits in the top five bits, green in the middle six, blue in the low five. Full red is
    // 31, half green 31.5 rounds to 32 of 63, and quarter blue 7.75 rounds to 8 of 31.
    EXPECT_EQ(rgb[0], (31 << 11) | (32 << 5) | 8);
    EXPECT_EQ(rgb[31], 31);

    auto tex565 = rt->ToTexture(TextureFormat::RGB565);
    EXPECT_EQ(tex565->format(), TextureFormat::RGB565);
    EXPECT_EQ(tex565->GetPixels565()[0], rgb[0]);
    Color back = tex565->GetPixel(0, 3);
    EXPECT_FLOAT_EQ(back.b, 1.0f);

    // Part of a read outside the target comes back clear.
    std::vector<uint8_t> edge = rt->ReadRGBA32(Rect(6, 0, 4, 1));
    // The read covers x 6..9 of a target 8 wide. Byte 3 is the alpha of x 6, inside and opaque;
    // byte 11 is the alpha of x 8, the first pixel outside, and is 0.
    ASSERT_EQ(edge.size(), 16u);
    EXPECT_EQ(edge[3], 255);
    EXPECT_EQ(edge[11], 0);

    // The target is a texture too.
    R().DrawTexture(*rt, Rect(0, 0, 80, 40));
    // Each target pixel is drawn 10 x 10, so y 5 shows the bottom row and y 35 the top one. Blue
    // staying on top proves that drawing a target does not turn it upside down.
    EXPECT_TRUE(Near(PixelAt(10, 5), Px{255, 128, 64, 255})) << PixelAt(10, 5);
    EXPECT_TRUE(Near(PixelAt(10, 35), Px{0, 0, 255, 255})) << PixelAt(10, 35);
}

// Covered where _Radius <= d < _Radius + _OutLineThickness, d the distance from the centre
// in half diagonals; the four ends of the loading mask's transitions are among the cases.
TEST_F(Renderer2DTest, CircleMaskCoversTheRingBetweenRadiusAndThickness) {
    Material mask("CircleMask");
    mask.setColor(Color::Black());
    struct Case {
        float radius, thickness;
        bool centre, quarter, threeQuarters, nearCorner;  // covered at d = 0, 0.25, 0.75, 0.97
    };
    // The ring is the half-open range from radius to radius + thickness. {0.5, 1} covers 0.5..1.5,
    // so 0.75 and 0.97 are hit but 0.25 is not; {1, 1} starts at 1, beyond the last probe.
    const Case cases[] = {
        {1, 1, false, false, false, false},  // clear circle fully open
        {0, 1, true, true, true, true},      // closed: the screen is covered
        {0.5f, 1, false, false, true, true}, // clear circle of half the size
        {0, 0.5f, true, true, false, false}, // covering disc of half the size
        {0, 0, false, false, false, false},  // no disc at all
    };
    // The half diagonal runs from the centre to the corner (100, 100), so scaling it by d lands at
    // distance d: 0.25 gives (62.5, 62.5) and 0.97 gives (98.5, 98.5), still on the surface.
    const Vec2 ctr(50, 50), halfDiag(50, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " thickness " << c.thickness);
        mask.SetFloat("_Radius", c.radius);
        // One property is set by name and the other through its ID, so both ways of addressing a
        // material property have to reach the mask.
        mask.SetFloat(Material::PropertyToID("_OutLineThickness"), c.thickness);
        R().Clear(Color::White());
        R().FillRect(Rect(0, 0, 100, 100), Color::White(), &mask);
        const float ds[4] = {0, 0.25f, 0.75f, 0.97f};
        const bool want[4] = {c.centre, c.quarter, c.threeQuarters, c.nearCorner};
        for (int i = 0; i < 4; ++i) {
            Vec2 p = ctr + halfDiag * ds[i];
            Px got = PixelAt(int(p.x), int(p.y));
            // The mask is black on a surface cleared to white for each case, so zero red means
            // covered.
            EXPECT_EQ(got.r == 0, want[i]) << "d " << ds[i] << " " << got;
        }
    }
}

TEST_F(Renderer2DTest, ChineseTextRendersAndWraps) {
    TextStyle style;
    style.size = 24;
    Vec2 one = R().MeasureText("中", style);
    Vec2 four = R().MeasureText("中文字体", style);
    EXPECT_GT(one.x, 10);
    EXPECT_NEAR(four.x, one.x * 4, 4);

    R().Clear(Color::Black());
    R().DrawText("中文", Rect(0, 50, 100, 50), style);
    auto px = R().ReadPixels(Rect(0, 50, 100, 50));
    int lit = 0;
    // Pixels are four bytes each, so stepping by 4 looks at the red channel only, which is enough
    // to count bright glyph pixels over black.
    for (size_t i = 0; i < px.size(); i += 4) lit += px[i] > 128;
    EXPECT_GT(lit, 40) << "glyphs were drawn inside the box";
    EXPECT_EQ(PixelAt(50, 20), (Px{0, 0, 0, 255})) << "nothing below the box";

    // Runs without spaces break anywhere; text with spaces breaks at them.
    auto lines = R().LayoutText("一二三四五六七八九十", style, 80);
    ASSERT_GE(lines.size(), 3u);
    // Lines are measured again with the same style, so wrapping and MeasureText must agree on
    // widths.
    for (auto& l : lines) EXPECT_LE(R().MeasureText(l, style).x, 80);
    EXPECT_EQ(R().LayoutText("alpha beta gamma", style, 90),
              (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(R().LayoutText("a\nb", style, 0).size(), 2u);
}

// The engine's rasteriser and SDL's software renderer draw one busy picture (bilinear and point
// sprites scaled up and down, flips, tints, fades, additive light, a nine-slice, a rotated
// textured quad, coloured triangles, text with an outline, the circle mask) to within rounding
// and the odd pixel along edges.
TEST_F(Renderer2DTest, TheRasterizerDrawsWhatSdlsRendererDraws) {
    auto load = [](const char* path) { return Resources::LoadAsset<Sprite>(path); };
    auto circle = load("Sprites/Circle"), spark = load("Sprites/FX/Spark"), chest = load("Sprites/Map/Chest");
    auto item = load("Sprites/Items/Item_应援_小"), button = load("Sprites/UI/Button"), tuft = load("Sprites/Map/Tuft");
    // The scene dereferences these sprites, so a failed load has to end the test here.
    ASSERT_TRUE(circle && spark && chest && item && button && tuft);
    Material additive("Additive"), mask("CircleMask");
    mask.SetFloat("_Radius", 0.6f);
    mask.setColor(Color(0, 0, 0, 0.7f));
    // Both renderers get their picture from this one lambda, so a difference can only come from
    // how the calls are drawn. It begins with a Clear, which lets it be repeated on the same
    // surface without blended parts piling up.
    auto scene = [&] {
        R().Clear(Color(0.2f, 0.3f, 0.4f, 1));
        R().FillRect(Rect(5, 5, 60, 40), Color(1, 0.8f, 0.2f, 0.5f));
        R().DrawSprite(*chest, Rect(10, 50, 64, 48));
        R().DrawSprite(*item, Rect(70, 20, 30, 30), Color(1, 1, 1, 0.6f), nullptr, true);
        R().DrawSprite(*circle, Rect(60, 60, 90, 90), Color(0.5f, 1, 0.6f, 1), nullptr, false, true);
        R().DrawSprite(*tuft, Rect(110, 10, 40, 40));
        for (int i = 0; i < 6; ++i) R().DrawSprite(*spark, Rect(20 + 25 * i, 120, 20 + 6 * i, 20 + 6 * i), Color::White(), &additive);
        R().DrawSpriteSliced(*button, Rect(10, 160, 120, 40));
        const Vec2 q[4] = {{170, 20}, {195, 45}, {170, 70}, {145, 45}};
        const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        R().DrawQuad(chest->texture().get(), q, uv, Color::White());
        std::vector<Vertex2D> fan = {{{180, 120}, {}, Color(1, 0, 0, 0.8f)}};
        for (int i = 0; i < 8; ++i) {
            const float a = 0.3f + 0.785f * float(i);
            fan.push_back({{180 + 25 * std::cos(a), 120 + 25 * std::sin(a)}, {}, Color(0.2f, 0.4f, 1, 0.8f)});
        }
        std::vector<int> idx;
        // Each triangle joins the centre, vertex 0, to two neighbouring rim vertices. The modulo
        // closes the fan: i = 7 gives 0, 8, 1.
        for (int i = 0; i < 8; ++i) idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % 8});
        R().DrawTriangles(nullptr, fan.data(), int(fan.size()), idx.data(), int(idx.size()));
        TextStyle style;
        style.size = 22;
        style.outlineWidth = 2;
        style.color = Color(1, 1, 0.8f, 1);
        R().DrawText("试玩 Daru 2200/200", Rect(5, 200, 230, 35), style);
        R().FillRect(Rect(140, 150, 90, 90), Color::White(), &mask);
    };
    // The drawing mode is static and would carry over into later tests. A destructor puts it back
    // even when an ASSERT leaves the function early.
    struct Restore {
        ~Restore() { Renderer2D::SetSurfaceDrawing(SurfaceDrawing::Rasterizer); }
    } restore;
    const Rect all(0, 0, 240, 240);
    ASSERT_TRUE(Window::OpenHeadless(240, 240));
    Renderer2D::SetSurfaceDrawing(SurfaceDrawing::SdlRenderer);
    ASSERT_FALSE(R().rasterizing());
    scene();
    const std::vector<uint8_t> sdl = R().ReadPixels(all);
    Renderer2D::SetSurfaceDrawing(SurfaceDrawing::Rasterizer);
    ASSERT_TRUE(R().rasterizing());
    scene();
    scene();  // the second time through kept scaled copies
    const std::vector<uint8_t> ours = R().ReadPixels(all);
    ASSERT_EQ(sdl.size(), ours.size());
    double sum = 0;
    int far = 0;
    for (size_t i = 0; i < sdl.size(); i += 4) {
        int worst = 0;
        for (int k = 0; k < 3; ++k) {
            const int d = std::abs(int(sdl[i + k]) - int(ours[i + k]));
            sum += d;
            // Two measures are gathered: the sum catches a slight shift everywhere, the worst
            // channel catches single pixels that are clearly off. Differences of 10, 60 and 5 add
            // 75 to the sum and count the pixel once as far. Alpha is left out.
            worst = std::max(worst, d);
        }
        far += worst > 48;
    }
    const double pixels = double(sdl.size() / 4), mean = sum / (pixels * 3), farShare = far / pixels;
    if (HasFailure() || mean > 1.5 || farShare > 0.01) {  // both pictures side by side, for looking at
        std::vector<uint8_t> both(sdl.size() * 2);
        for (int y = 0; y < 240; ++y) {
            // Read-back is bottom row first, so row 0 of the combined picture takes row 239. Its
            // rows are 480 pixels long: SDL's picture fills the first 240, the rasterizer's the
            // rest.
            std::copy_n(&sdl[size_t(239 - y) * 240 * 4], 240 * 4, &both[size_t(y) * 480 * 4]);
            std::copy_n(&ours[size_t(239 - y) * 240 * 4], 240 * 4, &both[(size_t(y) * 480 + 240) * 4]);
        }
        Png::Write(testing::TempDir() + "daru_sdl_vs_rasterizer.png", both.data(), 480, 240, 0, true);
    }
    EXPECT_LT(mean, 1.5) << "mean difference per channel";
    EXPECT_LT(farShare, 0.01) << "share of pixels far apart";
}
