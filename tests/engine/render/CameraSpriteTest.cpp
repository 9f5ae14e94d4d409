// Cameras (conversions, viewports, targets, screenshots) and sprite renderers (sorting,
// flips, culling) drawn into the offscreen surface.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "RenderFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Png.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

using namespace eng;
using namespace render_test;

namespace {

std::shared_ptr<Sprite> Solid(const Color& c, float ppu = 10, Vec2 pivot = {0.5f, 0.5f}) {
    auto t = Texture::Create(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) t->SetPixel(x, y, c);
    t->filterMode = FilterMode::Point;
    return Sprite::Create(t, Rect(0, 0, 10, 10), pivot, ppu);  // 1 x 1 world unit at ppu 10
}

// Red left half, blue right half; 2 x 1 world units.
std::shared_ptr<Sprite> RedBlue(Vec2 pivot) {
    auto t = Texture::Create(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) t->SetPixel(x, y, x < 8 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1));
    t->filterMode = FilterMode::Point;
    return Sprite::Create(t, Rect(0, 0, 16, 8), pivot, 8);
}

SpriteRenderer& AddSprite(const char* name, std::shared_ptr<Sprite> s, Vec3 pos = {0, 0, 0}) {
    SceneObject& o = CreateObject(name);
    o.transform().setPosition(pos);
    auto& r = o.AddComponent<SpriteRenderer>();
    r.sprite = std::move(s);
    return r;
}

Camera& AddCamera(Vec3 pos, float size, Rect viewport = {0, 0, 1, 1}) {
    SceneObject& o = CreateObject("Camera");
    o.transform().setPosition(pos);
    auto& c = o.AddComponent<Camera>();
    c.orthographicSize = size;
    c.rect = viewport;
    c.backgroundColor = Color(0, 0, 1, 1);
    return c;
}

}  // namespace

class CameraSpriteTest : public RenderTest {
protected:
    int SurfaceWidth() const override { return 200; }
    int SurfaceHeight() const override { return 100; }
    void Draw() { RenderSystem::Get().RenderFrame(); }
};

TEST_F(CameraSpriteTest, ScreenAndWorldPointsHonourTheViewport) {
    // Right half of a 200 x 100 screen: pixels 100..200, a square view 10 units high.
    Camera& cam = AddCamera({10, 5, -10}, 5, Rect(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(cam.pixelRect(), Rect(100, 0, 100, 100));
    EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
    struct Case {
        Vec3 screen, world;
    };
    const Case cases[] = {
        {{150, 50, 10}, {10, 5, 0}},    // viewport centre, 10 in front of the camera
        {{100, 0, 10}, {5, 0, 0}},      // lower-left corner of the viewport
        {{200, 100, 0}, {15, 10, -10}}, // upper-right corner, at the camera's depth
        {{50, 50, 10}, {0, 5, 0}},      // left of the viewport: outside, still linear
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen.x << ", " << c.screen.y);
        Vec3 w = cam.ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4);
        EXPECT_NEAR(w.y, c.world.y, 1e-4);
        EXPECT_NEAR(w.z, c.world.z, 1e-4);
        Vec3 s = cam.WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3);
        EXPECT_NEAR(s.z, c.screen.z, 1e-4);
    }
    // An explicit aspect stretches the view; a target texture is the camera's screen.
    cam.setAspect(2);
    EXPECT_NEAR(cam.ScreenToWorldPoint({200, 50, 0}).x, 20, 1e-4);
    cam.ResetAspect();
    cam.targetTexture = RenderTarget::Create(40, 20);
    EXPECT_EQ(cam.pixelRect(), Rect(20, 0, 20, 20));
    EXPECT_NEAR(cam.ScreenToWorldPoint({40, 20, 0}).x, 15, 1e-4);
    // A zero-size viewport gives finite answers.
    cam.rect = Rect(0, 0, 0, 0);
    Vec3 p = cam.WorldToScreenPoint({1, 2, 3});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(CameraSpriteTest, CamerasDrawOnlyInsideTheirViewportsInDepthOrder) {
    Camera& left = AddCamera({0, 0, -10}, 5, Rect(0, 0, 0.5f, 1));
    Camera& full = AddCamera({0, 0, -10}, 5);
    full.depth = -1;  // drawn first, the left camera paints over its half
    full.backgroundColor = Color(0, 1, 0, 1);
    left.backgroundColor = Color(0, 0, 1, 1);
    AddSprite("White", Solid(Color::White()));  // 1 x 1 unit at the origin
    Draw();
    // Left camera: 100 x 100 px for 10 x 10 units, the sprite covers 45..55.
    EXPECT_EQ(PixelAt(50, 50), (Px{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(20, 20), (Px{0, 0, 255, 255}));
    // Right half: the full camera (aspect 2, 20 x 10 units): sprite at 95..105, covered by
    // the left camera up to x 100.
    EXPECT_EQ(PixelAt(102, 50), (Px{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(150, 50), (Px{0, 255, 0, 255}));
    EXPECT_EQ(Camera::allCameras().front(), &full);

    // Without cameras the screen is black.
    left.setEnabled(false);
    full.object().SetActive(false);
    EXPECT_TRUE(Camera::allCameras().empty());
    Draw();
    EXPECT_EQ(PixelAt(50, 50), (Px{0, 0, 0, 255}));
}

TEST_F(CameraSpriteTest, SortingLayerThenOrderThenDepthDecideWhatIsOnTop) {
    AddCamera({0, 0, -10}, 5, Rect(0, 0, 0.5f, 1));
    struct Setup {
        const char* layer;
        int order;
        float z;
    };
    struct Case {
        const char* name;
        Setup red, green;
        bool redOnTop;
    };
    const Case cases[] = {
        {"higher order", {"Default", 5, 0}, {"Default", 1, 0}, true},
        {"later layer beats order", {"Foreground", -10, 0}, {"Default", 100, 0}, true},
        {"earlier layer", {"Background", 0, 0}, {"Default", 0, 0}, false},
        {"nearer at equal order", {"Default", 0, -1}, {"Default", 0, 1}, true},
        {"farther at equal order", {"Default", 0, 2}, {"Default", 0, 1}, false},
        {"unknown layer sorts as Default", {"NoSuchLayer", 2, 0}, {"Default", 1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& red = AddSprite("Red", Solid(Color(1, 0, 0, 1)), {0, 0, c.red.z});
        auto& green = AddSprite("Green", Solid(Color(0, 1, 0, 1)), {0, 0, c.green.z});
        red.sortingLayerName = c.red.layer;
        red.sortingOrder = c.red.order;
        green.sortingLayerName = c.green.layer;
        green.sortingOrder = c.green.order;
        Draw();
        EXPECT_EQ(PixelAt(50, 50), c.redOnTop ? (Px{255, 0, 0, 255}) : (Px{0, 255, 0, 255}));
        red.object().SetActive(false);
        green.object().SetActive(false);
    }
}

TEST_F(CameraSpriteTest, FlipsMirrorAboutThePivotAndColourTints) {
    AddCamera({0, 0, -10}, 5, Rect(0, 0, 0.5f, 1));  // 10 px a unit, origin at (50, 50)
    auto& r = AddSprite("RB", RedBlue({0, 0.5f}));     // pivot on the left edge: spans x 0..2
    Draw();
    EXPECT_EQ(PixelAt(55, 50), (Px{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(65, 50), (Px{0, 0, 255, 255}));
    r.flipX = true;  // now spans x -2..0, blue on the left
    Draw();
    EXPECT_EQ(PixelAt(35, 50), (Px{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(45, 50), (Px{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(55, 50), (Px{0, 0, 255, 255})) << "nothing right of the pivot: background";
    r.flipX = false;
    r.flipY = true;  // mirrored about its middle: the same colours
    r.color = Color(1, 1, 1, 0.5f);
    Draw();
    EXPECT_TRUE(Near(PixelAt(55, 50), Px{128, 0, 128, 255})) << PixelAt(55, 50);
    // A negative scale mirrors too; a rotation of 180 degrees as well.
    r.flipY = false;
    r.color = Color::White();
    r.transform().setLocalScale({-1, 1, 1});
    Draw();
    EXPECT_EQ(PixelAt(45, 50), (Px{255, 0, 0, 255}));
    r.transform().setLocalScale({1, 1, 1});
    r.transform().setLocalEulerAngles({0, 0, 90});  // up: red below, blue above
    Draw();
    EXPECT_EQ(PixelAt(50, 55), (Px{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(50, 65), (Px{0, 0, 255, 255}));
}

TEST_F(CameraSpriteTest, DisabledInactiveAndCulledRenderersAreNotDrawn) {
    Camera& cam = AddCamera({0, 0, -10}, 5, Rect(0, 0, 0.5f, 1));
    auto& r = AddSprite("White", Solid(Color::White()));
    const Px bg{0, 0, 255, 255}, white{255, 255, 255, 255};
    Draw();
    EXPECT_EQ(PixelAt(50, 50), white);
    r.setEnabled(false);
    Draw();
    EXPECT_EQ(PixelAt(50, 50), bg);
    r.setEnabled(true);
    r.object().setLayer(5);
    cam.cullingMask = ~(1 << 5);
    Draw();
    EXPECT_EQ(PixelAt(50, 50), bg);
    cam.cullingMask = -1;
    r.object().SetActive(false);
    Draw();
    EXPECT_EQ(PixelAt(50, 50), bg);
    r.object().SetActive(true);
    Destroy(r.object());
    World::Get().FlushDestroyed();
    Draw();
    EXPECT_EQ(PixelAt(50, 50), bg);
    EXPECT_EQ(RenderSystem::Get().drawableCount(), 0u);
}

TEST_F(CameraSpriteTest, CameraHooksDrawWorldTrianglesAfterTheDrawables) {
    AddCamera({0, 0, -10}, 5, Rect(0, 0, 0.5f, 1));  // 10 px a unit, origin at (50, 50)
    AddSprite("White", Solid(Color::White()));
    int hook = RenderSystem::Get().AddCameraHook([](RenderContext& ctx) {
        // A flat triangle in world units over the sprite's right half.
        const Vertex2D v[3] = {{{0, -2}, {0, 0}, Color(1, 0, 1, 1)},
                               {{3, 0}, {0, 0}, Color(1, 0, 1, 1)},
                               {{0, 2}, {0, 0}, Color(1, 0, 1, 1)}};
        const int idx[3] = {0, 1, 2};
        ctx.DrawWorldTriangles(nullptr, v, 3, idx, 3);
        EXPECT_FLOAT_EQ(ctx.pixelsPerUnit(), 10);
    });
    Draw();
    RenderSystem::Get().RemoveHook(hook);
    EXPECT_EQ(PixelAt(52, 50), (Px{255, 0, 255, 255})) << "over the sprite";
    EXPECT_EQ(PixelAt(47, 50), (Px{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(85, 50), (Px{0, 0, 255, 255})) << "beyond the triangle's tip";
    EXPECT_EQ(PixelAt(75, 60), (Px{0, 0, 255, 255})) << "beside it";
    Draw();
    EXPECT_EQ(PixelAt(52, 50), (Px{255, 255, 255, 255})) << "removed";
}

TEST_F(CameraSpriteTest, RenderOnceIntoATargetAndReadItBack) {
    Camera& cam = AddCamera({0, 0, -10}, 1);
    cam.setEnabled(false);  // only drawn on request
    AddSprite("Red", Solid(Color(1, 0, 0, 1), 10, {0, 0}));  // x 0..1, y 0..1 of a 4 x 2 view
    auto rt = RenderTarget::Create(20, 10);
    cam.targetTexture = rt;
    cam.Render();
    auto rgba = rt->ReadRGBA32();
    auto at = [&](int x, int y) { return Px{rgba[(y * 20 + x) * 4], rgba[(y * 20 + x) * 4 + 1], rgba[(y * 20 + x) * 4 + 2], rgba[(y * 20 + x) * 4 + 3]}; };
    EXPECT_EQ(at(12, 7), (Px{255, 0, 0, 255}));
    EXPECT_EQ(at(5, 2), (Px{0, 0, 255, 255}));
    auto rgb = rt->ReadRGB565();
    EXPECT_EQ(rgb[7 * 20 + 12], 0xF800);
    EXPECT_EQ(rgb[2 * 20 + 5], 0x001F);
    // The screen is not touched by a target camera; giving the target back draws on screen.
    Renderer2D::Get().Clear(Color::White());
    cam.setEnabled(true);
    Draw();
    EXPECT_EQ(PixelAt(120, 80), (Px{0, 0, 0, 255}));
    cam.targetTexture = nullptr;
    Draw();
    EXPECT_EQ(PixelAt(120, 80), (Px{255, 0, 0, 255}));
}

TEST_F(CameraSpriteTest, ScreenshotsWriteTheFramesPicture) {
    AddCamera({0, 0, -10}, 5, Rect(0, 0, 0.5f, 1));
    AddSprite("White", Solid(Color::White()));
    std::string stem = ::testing::TempDir() + "daru_render_" + std::to_string(getpid());
    std::string now = stem + "_now.png", later = stem + "_later.png";
    ASSERT_TRUE(Window::Screenshot(now));
    Png::Image img;
    ASSERT_TRUE(Png::Read(now, img));
    EXPECT_EQ(img.width, 200);
    EXPECT_EQ(img.height, 100);
    auto top = [&](int x, int yDown) { return Px{img.rgba[(yDown * 200 + x) * 4], img.rgba[(yDown * 200 + x) * 4 + 1], img.rgba[(yDown * 200 + x) * 4 + 2], img.rgba[(yDown * 200 + x) * 4 + 3]}; };
    EXPECT_EQ(top(50, 50), (Px{255, 255, 255, 255}));
    EXPECT_EQ(top(10, 10), (Px{0, 0, 255, 255}));
    EXPECT_EQ(top(150, 50), (Px{0, 0, 0, 255}));

    // A request is written after the frame's render phase, with the frame's final state.
    Window::RequestScreenshot(later);
    CreateObject("Mover").AddComponent<SpriteRenderer>().sprite = Solid(Color(1, 0, 0, 1));
    Frames(1);
    ASSERT_TRUE(Png::Read(later, img));
    EXPECT_EQ(top(50, 50), (Px{255, 0, 0, 255}));
    EXPECT_FALSE(Window::screenshotPending());
    std::remove(now.c_str());
    std::remove(later.c_str());
}
