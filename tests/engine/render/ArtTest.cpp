// Our own art: every sprite under Resources/Sprites loads without errors from its shape
// description, with the palette's colours; shape rasterising basics.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "RenderFixture.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Palette.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeImage.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

using namespace eng;
using namespace render_test;
namespace fs = std::filesystem;

// Tests sprites that are described as shapes in JSON, from the shipped files down to single
// pixels. One test loads every sprite file and draws them all on a contact sheet, one checks
// palette names and load errors on small JSON texts, and one rasterises two shapes directly and
// samples the result. The surface size set here has to hold the sheet, whose rows wrap at x 630.
class ArtTest : public RenderTest {
protected:
    int SurfaceWidth() const override { return 640; }
    int SurfaceHeight() const override { return 480; }
};

TEST_F(ArtTest, EverySpriteLoadsAndShowsSomething) {
    LogCapture log;
    std::string dir = Resources::ResourcesDir() + "/Sprites";
    std::vector<std::string> paths;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().extension() == ".json" && e.path().stem() != "Palette") {
            std::string rel = fs::relative(e.path(), Resources::ResourcesDir()).string();
            // Cuts off the five characters of \".json\", as assets are loaded by their path
            // without the extension.
            paths.push_back(rel.substr(0, rel.size() - 5));
        }
    // Directory iteration has no fixed order; sorting keeps the sheet's layout the same from run
    // to run.
    std::sort(paths.begin(), paths.end());
    // Keeps the test from passing on an empty or nearly empty folder, where the loop below would
    // check little or nothing.
    ASSERT_GE(paths.size(), 10u);
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (auto& p : paths) {
        SCOPED_TRACE(p);
        auto s = Resources::LoadAsset<Sprite>(p);
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->texture());
        auto px = s->texture()->GetPixels32();
        int seen = 0;
        // Starts at 3 and goes in steps of 4 to read only the alpha bytes. More than a tenth of
        // the pixels must be clearly visible: over 1000 for a picture of 100 x 100.
        for (size_t i = 3; i < px.size(); i += 4) seen += px[i] > 32;
        EXPECT_GT(seen, int(px.size() / 4 / 10)) << "mostly empty";
        sprites.push_back(s);
    }
    // A contact sheet drawn as an overlay, for looking at: <TempDir>/daru_sprites_<pid>.png.
    int hook = RenderSystem::Get().AddOverlay(0, [&](Renderer2D& r) {
        r.Clear(Color(0.6f, 0.75f, 0.85f, 1));
        float x = 10, y = 10;
        for (auto& s : sprites) {
            // Caps the width at 140 and keeps the proportions, so a 200 x 100 sprite is drawn at
            // 140 x 70.
            float w = std::min(140.0f, s->rect().w), h = w * s->rect().h / s->rect().w;
            if (x + w > 630) x = 10, y += 150;
            r.DrawSprite(*s, Rect(x, y, w, h));
            x += w + 10;
        }
    });
    std::string sheet = ::testing::TempDir() + "daru_sprites_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(Window::Screenshot(sheet));
    RenderSystem::Get().RemoveHook(hook);

    // The sprites start at 10, so this pixel shows the overlay's clear colour.
    EXPECT_NE(PixelAt(5, 5), (Px{0, 0, 0, 255})) << "the overlay drew over the (camera-less) black screen";
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.entries().empty()) << log.entries().front().text;
    Window::Screenshot(::testing::TempDir() + "sprites.png");
}

TEST_F(ArtTest, PaletteNamesResolveAndUnknownOnesAreLoadErrors) {
    auto pal = Palette::Default();
    ASSERT_TRUE(pal);
    ASSERT_TRUE(pal->Find("ink"));
    std::vector<std::string> errors;
    auto s = std::dynamic_pointer_cast<Sprite>(Resources::AssetFromJson(
        Json::parse(R"({"type": "Sprite", "size": [4, 4], "background": "@ink"})"), "ok.json", errors));
    ASSERT_TRUE(s);
    EXPECT_TRUE(errors.empty());
    Color c = s->texture()->GetPixel(1, 1), ink = *pal->Find("ink");
    // Colours pass through 8-bit pixels, so they may differ by one level of 255.
    EXPECT_NEAR(c.r, ink.r, 1.0 / 255);
    EXPECT_NEAR(c.b, ink.b, 1.0 / 255);
    EXPECT_EQ(s->rect(), Rect(0, 0, 4, 4)) << "the whole picture by default";

    Resources::AssetFromJson(Json::parse(R"({"type": "Sprite", "size": [4, 4],
        "shapes": [{"kind": "blob"}, {"kind": "rect", "color": "@nosuch"}]})"), "bad.json", errors);
    // Both shapes are reported, in their order in the list, so a bad shape does not end the load
    // early.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("bad.json: /shapes/0/kind"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("nosuch"), std::string::npos) << errors[1];
    // Loading appends to the list, so it is emptied before the next count.
    errors.clear();
    Resources::AssetFromJson(Json::parse(R"({"type": "Material", "shader": "Glow"})"), "m.json", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("CircleMask"), std::string::npos) << "lists the built-in shaders";
}

TEST_F(ArtTest, ShapesCoverTheirAreaWithSmoothEdges) {
    ShapeImage img;
    img.size = {40, 20};
    ShapeImage::Shape disc;
    disc.kind = "ellipse";
    disc.center = {10, 10};
    disc.radius = {8, 8};
    disc.color = Color(1, 0, 0, 1);
    ShapeImage::Shape bar;
    bar.kind = "rect";
    bar.center = {30, 10};
    bar.size = {10, 4};
    bar.color = Color(0, 0, 1, 1);
    bar.outline = Color(0, 1, 0, 1);
    bar.outlineWidth = 1;
    img.shapes = {disc, bar};
    auto px = img.Rasterize();
    // Rows are 40 pixels of 4 bytes, so (15, 15) starts at byte (15 * 40 + 15) * 4 = 2460.
    auto at = [&](int x, int y) { return Px{px[(y * 40 + x) * 4], px[(y * 40 + x) * 4 + 1], px[(y * 40 + x) * 4 + 2], px[(y * 40 + x) * 4 + 3]}; };
    EXPECT_EQ(at(10, 10), (Px{255, 0, 0, 255}));
    EXPECT_EQ(at(10, 19).a, 0) << "outside the disc";
    // The pixel's centre is 5.5 from the disc's centre both ways, a distance of about 7.8. The rim
    // at radius 8 therefore cuts through the pixel.
    int edge = at(15, 15).a;  // a rim pixel is partly covered
    EXPECT_GT(edge, 40);
    EXPECT_LT(edge, 230);
    // The bar spans y 8 to 12 and its outline takes the outermost unit, so row 10 is fill, row 11
    // outline and row 13 empty.
    EXPECT_EQ(at(30, 10), (Px{0, 0, 255, 255}));
    EXPECT_EQ(at(30, 11).g, 255) << "the outline runs inside the edge";
    EXPECT_EQ(at(30, 13).a, 0);
}
