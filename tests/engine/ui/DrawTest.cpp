// What the canvases draw: read back from the offscreen screen.
#include <array>

#include "UiTestUtil.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace eng;
using namespace ui_test;

namespace {

// Builds canvases from Json, renders them and compares single pixels with expected colours. The
// screen is 108 x 192, so canvas units divide by ten, and y counts upwards from the bottom. Every
// pixel check renders a new frame first, so a component can be changed between two checks and the
// second one sees the change without a frame of the game loop.
class UiDrawTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Comes after the base SetUp so that this size is the one the tests run with.
        Screen(108, 192);  // a tenth of the reference
    }
    static std::array<int, 4> Pixel(int x, int y) {
        RenderSystem::Get().RenderFrame();
        std::vector<uint8_t> p = Renderer2D::Get().ReadPixels(Rect(float(x), float(y), 1, 1));
        if (p.size() < 4) return {-1, -1, -1, -1};
        return {p[0], p[1], p[2], p[3]};
    }
    // Alpha is not compared. The tolerance absorbs rounding in blending, such as 127.5 for half of
    // 255.
    static bool Near(std::array<int, 4> got, int r, int g, int b, int tol = 3) {
        return std::abs(got[0] - r) <= tol && std::abs(got[1] - g) <= tol && std::abs(got[2] - b) <= tol;
    }
};

// A macro rather than a function, so a failure reports the line of the check. The do/while makes
// it a single statement, and the pixel is read once and reused in the message.
#define EXPECT_PIXEL(x, y, r, g, b)                                                                          \
    do {                                                                                                    \
        auto px = Pixel(x, y);                                                                              \
        EXPECT_TRUE(Near(px, r, g, b)) << "pixel (" << (x) << ", " << (y) << ") is " << px[0] << " " << px[1] \
                                       << " " << px[2];                                                     \
    } while (0)

}  // namespace

TEST_F(UiDrawTest, CanvasesDrawInOrderWithTheirGroupsOpacity) {
    Spawn(CanvasObj("Top", 200,
                    Json::array({Elem("Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200},
                                      Json::array({ImageC("#0000ff")}))})));
    SceneObject& under = Spawn(CanvasObj("Under", 100, Json::array({Full("BG", Json::array({ImageC("#ff0000")}))}),
                                         Json::array({Group(0.5f, true, true)})));
    // The box is 200 units, so 20 pixels around the centre (54, 96); the corner pixel (5, 5) lies
    // outside it and shows the canvas below.
    EXPECT_PIXEL(54, 96, 0, 0, 255);  // the higher order on top, though created first
    EXPECT_PIXEL(5, 5, 128, 0, 0);    // half opacity over the black screen
    Get<CanvasGroup>(under, "").alpha = 0;
    EXPECT_PIXEL(5, 5, 0, 0, 0);
}

TEST_F(UiDrawTest, FilledImagesShowOnlyTheirShare) {
    Json h = Full("H", Json::array({{{"type", "Image"},
                                     {"color", "#00ff00"},
                                     {"imageType", "Filled"},
                                     {"fillMethod", "Horizontal"},
                                     {"fillAmount", 0.5}}}));
    SceneObject& root = Spawn(CanvasObj("Canvas", 0, Json::array({h})));
    // Half of 108 pixels is 54, so x 20 is inside the filled part and x 90 outside.
    EXPECT_PIXEL(20, 96, 0, 255, 0);
    EXPECT_PIXEL(90, 96, 0, 0, 0);
    auto& img = Get<Image>(root, "H");
    img.fillOrigin = 1;  // from the right
    EXPECT_PIXEL(20, 96, 0, 0, 0);
    EXPECT_PIXEL(90, 96, 0, 255, 0);

    img.fillMethod = FillMethod::Radial360;
    img.fillOrigin = 2;  // from the top, clockwise: a quarter is the upper-right quadrant
    img.fillAmount = 0.25f;
    // Around the centre (54, 96) these three points are upper right, upper left and lower right.
    // Only the first lies in a clockwise quarter from the top.
    EXPECT_PIXEL(81, 144, 0, 255, 0);
    EXPECT_PIXEL(27, 144, 0, 0, 0);
    EXPECT_PIXEL(81, 48, 0, 0, 0);
    // The same quarter now turns the other way from the top, into the upper left.
    img.fillClockwise = false;
    EXPECT_PIXEL(27, 144, 0, 255, 0);

    img.fillAmount = 0;
    EXPECT_PIXEL(54, 96, 0, 0, 0);
}

TEST_F(UiDrawTest, DisabledButtonIsTintedAndChineseTextDraws) {
    SceneObject& root = Spawn(CanvasObj(
        "Canvas", 0,
        Json::array({Full("Btn", Json::array({ImageC("#ffffff"), {{"type", "Button"}, {"interactable", false}}})),
                     Full("Label", Json::array({{{"type", "Text"},
                                                 {"text", "继续游戏"},
                                                 {"fontSize", 300},
                                                 {"color", "#000000"},
                                                 {"alignment", "MiddleCenter"}}}))})));
    // The label is hidden so that the tint is read from the button alone.
    Get<Text>(root, "Label").setEnabled(false);
    // Disabled tint 0.78 at half opacity over black.
    EXPECT_PIXEL(5, 5, 99, 99, 99);
    // The tint is chosen by the button's state at drawing time, so the next render is already
    // plain white.
    Get<Button>(root, "Btn").interactable = true;
    EXPECT_PIXEL(5, 5, 255, 255, 255);

    Get<Text>(root, "Label").setEnabled(true);
    RenderSystem::Get().RenderFrame();
    std::vector<uint8_t> px = Renderer2D::Get().ReadPixels(Rect(0, 0, 108, 192));
    int dark = 0;
    // Pixels are four bytes each, and red alone is enough to tell black glyphs from white. At font
    // size 300 they are about 30 pixels high, so the limit of 100 does not depend on exact shapes.
    for (size_t i = 0; i + 3 < px.size(); i += 4) dark += px[i] < 128;
    EXPECT_GT(dark, 100) << "the glyphs cover part of the white button";
}
