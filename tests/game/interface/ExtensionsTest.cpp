// Framework extensions: curve tools, layer masks, opacity, the circle cast that ignores its
// caster, camera screenshots and the camera aspect fitter.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KRM/Scripts/Extensions/AlphaExts.h"
#include "KRM/Scripts/Extensions/CameraExts.h"
#include "KRM/Scripts/Extensions/LayerMaskExts.h"
#include "KRM/Scripts/Extensions/MyTools.h"
#include "KRM/Scripts/Extensions/RigidbodyExts.h"
#include "KRM/Scripts/Extensions/SpriteExts.h"
#include "KRM/Scripts/Tools/KRM_Camera_Target_screen.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/WorldFixture.h"

using namespace eng;
using KRM::MyTools;

TEST(CurveTools, ThrowPathFollowsTheBezierAndHandlesShortPaths) {
    const Vec3 p0(0, 0, 0), p1(5, 10, 0), p2(10, 0, 0);
    std::vector<Vec3> path = MyTools::F_抛物线路径(p0, p1, p2);
    ASSERT_EQ(path.size(), 10u);
    EXPECT_EQ(path.front(), p0);
    EXPECT_EQ(path.back(), p2);
    // The default is ten points, so index 4 is t = 4/9: x = 10t = 4.444 and y = 2(1 - t)t * 10 =
    // 4.938.
    EXPECT_NEAR(path[4].x, 4.444f, 1e-3f);
    EXPECT_NEAR(path[4].y, 4.938f, 1e-3f);
    // At t = 2 the weights are 1, -4 and 4, so the result is -4 * (5, 10) + 4 * (10, 0) = (20,
    // -40).
    EXPECT_EQ(MyTools::贝塞尔曲线(p0, p1, p2, 2), Vec3(20, -40, 0)) << "t is not clamped";

    struct Case {
        int detail;
        std::vector<Vec3> expected;
    };
    // The detail is the number of points, ends included. A single point has no step to divide the
    // curve by and yields just the start; zero or less yields an empty path.
    for (const Case& c : {Case{2, {p0, p2}}, Case{1, {p0}}, Case{0, {}}, Case{-3, {}}})
        EXPECT_EQ(MyTools::F_抛物线路径(p0, p1, p2, c.detail), c.expected) << "detail " << c.detail;
}

TEST(CurveTools, PathLengthSumsStraightSegments) {
    std::vector<Vec3> pts{{0, 0, 0}, {3, 4, 0}, {3, 4, 12}};
    // 5 for the 3-4-5 triangle in the plane plus 12 along z. Fewer than two points have no segment
    // and give 0.
    EXPECT_FLOAT_EQ(MyTools::F_返回路径长度(pts), 17);
    EXPECT_FLOAT_EQ(MyTools::F_返回路径长度(std::vector<Vec3>{{1, 2, 3}}), 0);
    EXPECT_FLOAT_EQ(MyTools::F_返回路径长度({}), 0);
}

TEST(LayerMasks, ContainsTestsTheLayersBitModulo32) {
    const LayerMask mask((1 << 3) | (1 << 11));
    struct Case {
        int layer;
        bool in;
    };
    // Only the low five bits of the layer count: 43 - 32 = 11 and -21 + 32 = 11, so both find bit
    // 11.
    for (Case c : {Case{11, true}, Case{3, true}, Case{12, false}, Case{43, true}, Case{0, false}, Case{-21, true}})
        EXPECT_EQ(KRM::LayerMaskExts::Contains(mask, c.layer), c.in) << c.layer;
    // Bit 31 is the sign bit of an int, so a test for a masked value above zero would miss this
    // layer.
    EXPECT_TRUE(KRM::LayerMaskExts::Contains(LayerMask(1 << 31), 31));
}

// Fixture for the extensions that need components in a running world. The pure calculations use
// plain TEST and need no scene.
class ExtensionsWorldTest : public testing_support::WorldTest {
protected:
    std::string AssetsDir() const override { return testing_support::SourceDir() + "/tests/game/interface/fixture"; }
};

TEST_F(ExtensionsWorldTest, SetAlphaKeepsTheColourAndIgnoresMissingGraphics) {
    SceneObject& o = CreateObject("G");
    auto& img = o.AddComponent<Image>();
    img.color = Color(1, 0, 0, 1);
    KRM::AlphaExts::SetAlpha(&img, 0.5f);
    EXPECT_EQ(img.color, Color(1, 0, 0, 0.5f));
    SceneObject& t = CreateObject("T");
    auto& text = t.AddComponent<Text>();
    text.color = Color(0.2f, 0.4f, 0.6f, 1);
    KRM::AlphaExts::SetAlpha(&text, 0);
    EXPECT_EQ(text.color, Color(0.2f, 0.4f, 0.6f, 0));
    auto& sr = CreateObject("S").AddComponent<SpriteRenderer>();
    KRM::AlphaExts::SetAlpha(&sr, 0.25f);
    EXPECT_FLOAT_EQ(sr.color.a, 0.25f);

    // The casts choose the overload, which a bare nullptr could not do. Nothing is asserted
    // afterwards: returning without a crash is the result.
    KRM::AlphaExts::SetAlpha(static_cast<Image*>(nullptr), 0.5f);
    KRM::AlphaExts::SetAlpha(static_cast<RawImage*>(nullptr), 0.5f);
    KRM::AlphaExts::SetAlpha(static_cast<Text*>(nullptr), 0.5f);
    KRM::AlphaExts::SetAlpha(static_cast<SpriteRenderer*>(nullptr), 0.5f);
}

TEST_F(ExtensionsWorldTest, CircleCastPassesThroughTheCastersOwnBody) {
    SceneObject& caster = CreateObject("Caster");
    auto& body = caster.AddComponent<RigidBody2D>();
    // Without gravity the body stays at the origin during the physics step, so the distances below
    // hold.
    body.setGravityScale(0);
    caster.AddComponent<CircleCollider2D>().setRadius(0.5f);
    SceneObject& part = CreateObject("Part");  // a second collider of the same body, in the way
    part.transform().SetParent(&caster.transform());
    part.transform().setLocalPosition({1.5f, 0, 0});
    part.AddComponent<BoxCollider2D>();
    SceneObject& wall = CreateObject("Wall");  // static, without a body
    wall.transform().setPosition({5, 0, 0});
    wall.AddComponent<BoxCollider2D>();
    // One physics step brings the new colliders and their positions into the simulation before the
    // casts query it.
    Frames(1, 0.02f);

    EXPECT_TRUE(KRM::RigidbodyExts::Raycast(&body, {0, 0}, 0.2f, {1, 0}, 10)) << "the wall behind its own parts";
    // A reach of 3 passes the part at 1.5 but ends before the wall at 5, so a hit could only come
    // from the caster itself.
    EXPECT_FALSE(KRM::RigidbodyExts::Raycast(&body, {0, 0}, 0.2f, {1, 0}, 3)) << "only its own parts in reach";
    EXPECT_FALSE(KRM::RigidbodyExts::Raycast(&body, {0, 0}, 0.2f, {-1, 0}, 10));
    EXPECT_TRUE(KRM::RigidbodyExts::Raycast(nullptr, {0, 0}, 0.2f, {1, 0}, 1)) << "no caster: its body counts";
    // The cast hides the caster's colliders by changing their layers for a moment. The child has
    // to be restored as well as the root.
    EXPECT_EQ(caster.layer(), 0) << "layers are put back";
    EXPECT_EQ(part.layer(), 0);
    // A direction too short to normalise casts in place: only what the circle already overlaps.
    EXPECT_FALSE(KRM::RigidbodyExts::Raycast(&body, {0, 0}, 0.2f, {0.000005f, 0}, 10));
    // The circle starts inside the wall here and finds it. From the origin the same call missed it
    // in spite of the reach of 10, so the distance plays no part.
    EXPECT_TRUE(KRM::RigidbodyExts::Raycast(&body, {5, 0}, 0.2f, {0.000005f, 0}, 10));
}

TEST_F(ExtensionsWorldTest, ScreenshotRestoresTheCamerasTarget) {
    Window::OpenHeadless(64, 48);
    SceneObject& o = CreateObject("Cam");
    auto& cam = o.AddComponent<Camera>();
    cam.backgroundColor = Color(1, 0, 0, 1);
    auto previous = RenderTarget::Create(32, 32);
    // With a target set, the screenshot takes that target's size of 32; without one it takes the
    // window's 64 by 48. Either way the camera must get its previous target back, even when that
    // was null.
    cam.targetTexture = previous;
    auto tex = KRM::CameraExts::CameraScreenshotAsTextureRGB(cam);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->format(), TextureFormat::RGB565);
    EXPECT_EQ(tex->width(), 32);
    EXPECT_EQ(cam.targetTexture, previous);
    cam.targetTexture = nullptr;
    auto sprite = KRM::CameraExts::CameraScreenshotAsSpriteRGBA(cam);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect(), Rect(0, 0, 64, 48));
    EXPECT_EQ(sprite->pivot(), Vec2(0, 0));
    EXPECT_EQ(cam.targetTexture, nullptr);
    // No object is in view, so the pixel shows the camera's red background.
    Color c = sprite->texture()->GetPixel(10, 10);
    EXPECT_NEAR(c.r, 1, 0.01f);
    EXPECT_NEAR(c.g, 0, 0.01f);
}

TEST(CameraAspectFitter, ViewportKeepsTheTargetRatioCentred) {
    struct Case {
        int w, h;
        Rect expected;
    };
    // The target ratio 0.5625 is 1080 / 1920. A 1080 by 2400 screen has 0.45, so the height
    // shrinks to 0.45 / 0.5625 = 0.8 with 0.1 left above and below. 1920 by 1080 is too wide: the
    // width becomes 0.5625 / 1.7778 = 0.3164 and x is half of the rest.
    for (Case c : {Case{1080, 1920, {0, 0, 1, 1}}, Case{720, 1280, {0, 0, 1, 1}}, Case{1080, 2400, {0, 0.1f, 1, 0.8f}},
                   Case{1920, 1080, {0.3418f, 0, 0.3164f, 1}}}) {
        auto r = KRM::KRM_Camera_Target_screen::F_计算视口(c.w, c.h, 0.5625f);
        ASSERT_TRUE(r) << c.w << "x" << c.h;
        EXPECT_NEAR(r->x, c.expected.x, 1e-4f) << c.w << "x" << c.h;
        EXPECT_NEAR(r->y, c.expected.y, 1e-4f) << c.w << "x" << c.h;
        EXPECT_NEAR(r->w, c.expected.w, 1e-4f) << c.w << "x" << c.h;
        EXPECT_NEAR(r->h, c.expected.h, 1e-4f) << c.w << "x" << c.h;
    }
    EXPECT_FALSE(KRM::KRM_Camera_Target_screen::F_计算视口(1080, 0, 0.5625f)) << "no height: no fitting";
}

TEST_F(ExtensionsWorldTest, AspectFitterRefitsOnlyWhenTheScreenChanges) {
    Window::OpenHeadless(1080, 2400);
    // The capture starts before the fitter is added, because the first fitting happens during
    // AddComponent, before any frame.
    LogCapture log;
    SceneObject& o = CreateObject("Cam");
    auto& cam = o.AddComponent<Camera>();
    o.AddComponent<KRM::KRM_Camera_Target_screen>();
    EXPECT_EQ(log.Count(LogLevel::Info, "UpdateCameraRect"), 1);
    EXPECT_NEAR(cam.rect.y, 0.1f, 1e-4f);
    Frames(3);
    EXPECT_EQ(log.Count(LogLevel::Info, "UpdateCameraRect"), 1) << "no size change, no fitting";
    Window::Resize(1080, 1920);
    // The new size is noticed in the next frame, not inside Resize. 1080 by 1920 matches the
    // target ratio, so the viewport is full again.
    Frames(1);
    EXPECT_EQ(log.Count(LogLevel::Info, "UpdateCameraRect"), 2);
    EXPECT_EQ(cam.rect, Rect(0, 0, 1, 1));
}
