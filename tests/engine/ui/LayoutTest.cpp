// Rect layout: anchors, pivot, anchored position and size against the canvas scale, at
// several screen sizes.
#include <cmath>

#include "UiTestUtil.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using namespace eng;
using namespace ui_test;

namespace {

struct ScreenCase {
    int w, h;
    float match;
    float scale;  // expected canvas scale
    float fitAspect = -1;  // the canvas's own (-1: the whole screen; 0: the project's 9:16)
    Rect area{};  // expected screen area the canvas covers (empty: the whole screen)
};

// Keeps the helpers of UiTest and adds the parameter, so the same layout is checked once for each
// ScreenCase.
class LayoutAtScreen : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

void ExpectRect(const Rect& got, float x, float y, float w, float h, const char* what) {
    // Tolerance in the units of the rectangle compared; scales such as the square root below do
    // not give exact floats.
    const float tol = 0.01f;
    EXPECT_NEAR(got.x, x, tol) << what;
    EXPECT_NEAR(got.y, y, tol) << what;
    EXPECT_NEAR(got.w, w, tol) << what;
    EXPECT_NEAR(got.h, h, tol) << what;
}

}  // namespace

TEST_P(LayoutAtScreen, AnchorsPivotAndSizePlaceElementsOnTheScreen) {
    const ScreenCase sc = GetParam();
    Screen(sc.w, sc.h);
    Json children = Json::array({
        Full("Stretch"),
        Elem("Centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, Json::array(),
             Json::array({Elem("Corner", {0, 0}, {0, 0}, {10, 10}, {50, 20}, Json::array(), Json::array(), {0, 0}),
                          Json{{"name", "Plain"}}})),
        Elem("TopRight", {1, 1}, {1, 1}, {-20, -30}, {100, 50}, Json::array(), Json::array(), {1, 1}),
        Elem("BottomBar", {0, 0}, {1, 0}, {0, 10}, {-40, 80}, Json::array(), Json::array(), {0.5f, 0}),
    });
    Json canvas = CanvasObj("Canvas", 0, children, Json::array(), sc.match);
    canvas["components"][0]["fitAspect"] = sc.fitAspect;
    SceneObject& root = Spawn(canvas);
    const Rect area = sc.area.w > 0 ? sc.area : Rect(0, 0, float(sc.w), float(sc.h));
    const float s = sc.scale, X = area.x, Y = area.y, W = area.w, H = area.h;
    EXPECT_NEAR(Get<Canvas>(root, "").scaleFactor(), s, 1e-4f);
    ExpectRect(Get<Canvas>(root, "").screenArea(), X, Y, W, H, "area");

    ExpectRect(Get<RectTransform>(root, "Stretch").screenRect(), X, Y, W, H, "stretch");
    ExpectRect(Get<RectTransform>(root, "Centre").screenRect(), X + W / 2 - 100 * s, Y + H / 2 - 50 * s, 200 * s,
               100 * s, "centre");
    ExpectRect(Get<RectTransform>(root, "Centre/Corner").screenRect(), X + W / 2 - 90 * s, Y + H / 2 - 40 * s, 50 * s,
               20 * s, "corner of the centre");
    ExpectRect(Get<RectTransform>(root, "TopRight").screenRect(), X + W - 120 * s, Y + H - 80 * s, 100 * s, 50 * s,
               "top right");
    ExpectRect(Get<RectTransform>(root, "BottomBar").screenRect(), X + 20 * s, Y + 10 * s, W - 40 * s, 80 * s,
               "bottom bar");
    // A plain transform fills its parent.
    ExpectRect(RectTransform::GeometryOf(root.Find("Centre/Plain")->transform()).rect, -100, -50, 200, 100, "plain");
    // The local rectangle is in canvas units whatever the screen.
    ExpectRect(Get<RectTransform>(root, "Centre").rect(), -100, -50, 200, 100, "centre, own space");
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutAtScreen,
                         ::testing::Values(ScreenCase{1080, 1920, 0.5f, 1.0f},   // the reference
                                           ScreenCase{540, 960, 0.5f, 0.5f},     // same aspect, half size
                                           ScreenCase{540, 1200, 0.5f, std::sqrt(0.5f * 0.625f)},  // taller phone
                                           ScreenCase{1920, 1080, 1.0f, 0.5625f},  // landscape matched on height
                                           ScreenCase{1920, 1080, 0.0f, 1920.0f / 1080.0f},
                                           // Fitted to 9:16: the upright column of a landscape
                                           // window, the middle of a taller phone; the area has the
                                           // reference's shape, so the match does not matter.
                                           ScreenCase{1920, 1080, 0.0f, 0.5625f, 0.5625f, {656.25f, 0, 607.5f, 1080}},
                                           ScreenCase{540, 1200, 1.0f, 0.5f, 0.5625f, {0, 120, 540, 960}},
                                           ScreenCase{1080, 1920, 0.5f, 1.0f, 0.5625f},
                                           // 0: the project's setting (the game's 9:16).
                                           ScreenCase{1200, 675, 0.5f, 675.0f / 1920, 0,
                                                      {(1200 - 675 * 0.5625f) / 2, 0, 675 * 0.5625f, 675}}));

TEST_F(UiTest, ScaleFactorFormulaAndDegenerateScreens) {
    EXPECT_FLOAT_EQ(Canvas::ScaleFor({1080, 1920}, {1080, 1920}, 0.5f), 1);
    EXPECT_FLOAT_EQ(Canvas::ScaleFor({2160, 1920}, {1080, 1920}, 0.0f), 2);
    EXPECT_FLOAT_EQ(Canvas::ScaleFor({2160, 1920}, {1080, 1920}, 1.0f), 1);
    EXPECT_FLOAT_EQ(Canvas::ScaleFor({0, 1920}, {1080, 1920}, 0.5f), 1) << "zero-width screen";
    EXPECT_FLOAT_EQ(Canvas::ScaleFor({1080, 1920}, {0, 0}, 0.5f), 1) << "no reference";
    // A fit aspect that is not a positive number, or an empty screen: the whole screen.
    for (float aspect : {0.0f, -1.0f, std::nanf(""), INFINITY}) {
        Rect r = Canvas::FitArea({1200, 675}, aspect);
        EXPECT_EQ(r.w, 1200) << aspect;
        EXPECT_EQ(r.h, 675) << aspect;
    }
    Rect empty = Canvas::FitArea({0, 0}, 0.5625f);
    EXPECT_EQ(empty.w, 0);
    EXPECT_EQ(empty.h, 0);
}

TEST_F(UiTest, LocalPositionFollowsTheLayoutAndMovingItMovesTheAnchoredPosition) {
    SceneObject& root = Spawn(CanvasObj(
        "Canvas", 0,
        Json::array({Elem("TopRight", {1, 1}, {1, 1}, {-20, -30}, {100, 50}, Json::array(), Json::array(), {1, 1})})));
    Frames(1);
    auto& rt = Get<RectTransform>(root, "TopRight");
    // The pivot's place relative to the canvas centre, in canvas units.
    EXPECT_FLOAT_EQ(rt.localPosition().x, 540 - 20);
    // The screen equals the reference, so the scale is 1 and the canvas reaches 540 and 960 units
    // from its centre.
    EXPECT_FLOAT_EQ(rt.localPosition().y, 960 - 30);

    // The anchors stay put, so the move shows up in the anchored position: -20 + 5 = -15 and -30 -
    // 7 = -37.
    rt.setLocalPosition(rt.localPosition() + Vec3(5, -7, 0));
    EXPECT_FLOAT_EQ(rt.anchoredPosition().x, -15);
    EXPECT_FLOAT_EQ(rt.anchoredPosition().y, -37);

    rt.setAnchoredPosition({0, 0});
    EXPECT_FLOAT_EQ(rt.localPosition().x, 540);
    EXPECT_NEAR(rt.screenRect().xMax(), 1080, 0.01f);

    // Offsets move the edges and keep the other ones.
    rt.setOffsetMin(rt.offsetMin() - Vec2(50, 0));
    // Moving the lower left offset 50 to the left widens the element from 100 to 150, while the
    // right edge stays at 1080.
    EXPECT_FLOAT_EQ(rt.sizeDelta().x, 150);
    EXPECT_NEAR(rt.screenRect().x, 1080 - 150, 0.01f);
    EXPECT_NEAR(rt.screenRect().xMax(), 1080, 0.01f);
}

TEST_F(UiTest, RotationAndScaleApplyAboutThePivot) {
    Json e = Elem("Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 20});
    // A single number turns the element about the axis facing the viewer, in degrees.
    e["transform"]["rotation"] = 90;
    e["transform"]["scale"] = {2, 1, 1};
    SceneObject& root = Spawn(CanvasObj("Canvas", 0, Json::array({e})));
    Rect r = Get<RectTransform>(root, "Bar").screenRect();
    // 400 x 20 doubled in x, then turned upright: 20 wide, 800 tall, about the centre.
    EXPECT_NEAR(r.w, 20, 0.01f);
    EXPECT_NEAR(r.h, 800, 0.01f);
    EXPECT_NEAR(r.center().x, 540, 0.01f);
    EXPECT_NEAR(r.center().y, 960, 0.01f);
    // The upright bar spans y from 560 to 1360, so this point is inside. The next one, 160 to the
    // right of the centre, would be inside the bar before it was turned.
    EXPECT_TRUE(RectTransform::ContainsScreenPoint(root.Find("Bar")->transform(), {540, 1300}));
    EXPECT_FALSE(RectTransform::ContainsScreenPoint(root.Find("Bar")->transform(), {700, 960}));
}

TEST_F(UiTest, NestedCanvasIsLaidOutInItsParent) {
    Json inner = CanvasObj("Inner", 5, Json::array({Full("Fill")}));
    // Replaces the transform from CanvasObj, which names just a type, with one anchored to the
    // lower left quarter of the parent.
    inner["transform"] = {{"type", "RectTransform"},
                          {"anchorMin", {0, 0}},
                          {"anchorMax", {0.5, 0.5}},
                          {"sizeDelta", {0, 0}}};
    SceneObject& root = Spawn(CanvasObj("Outer", 0, Json::array({inner})));
    // The screen changes after spawning, so the layout has to follow the new size.
    Screen(540, 960);
    auto& c = Get<Canvas>(root, "Inner");
    EXPECT_FALSE(c.isRootCanvas());
    EXPECT_EQ(c.rootCanvas(), &Get<Canvas>(root, ""));
    // The outer canvas spans 1080 x 1920 units at scale 0.5. Half of each side is 540 x 960 units,
    // or 270 x 480 pixels; a second scaling by the nested canvas would make it smaller still.
    ExpectRect(Get<RectTransform>(root, "Inner/Fill").screenRect(), 0, 0, 270, 480, "quarter of the screen");
}
