// Headless screenshots of the loading mask, the bars and Chinese text, with pixel checks.
// The pictures go to <build>/screens/ for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "_02_Scripts/Event/Event_请求LoadingMask.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/UI/UIItem_资源条_Boss血量.h"
#include "_02_Scripts/UI/UIItem_资源条_Player气力.h"
#include "_02_Scripts/UI/UIItem_资源条_通用资源条.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/ScreenPicture.h"
#include "support/WorldFixture.h"

using namespace eng;

namespace {

using testing_support::Hex;
using testing_support::Near;
using testing_support::Picture;
using testing_support::Shot;
constexpr int kW = testing_support::kScreenW, kH = testing_support::kScreenH;

// A pixel counts as covered when it is near this dark colour, which works because the backdrop's
// two colours are both light.
const Color kMask = Hex(0x1b1a2a);  // the loading mask's colour
const Color kPaper = Hex(0xf4ecd2), kTile = Hex(0xa8d8ea);
const Color kTrack = Hex(0x2d2b40), kGreen = Hex(0x3fc46a), kCell = Hex(0x38b6ff);
const Color kRed = Hex(0xe8413c), kOrange = Hex(0xff9d2e), kYellow = Hex(0xf5e03a);

// The cast is unchecked, so the object must have been created with a "RectTransform", as Child
// does.
RectTransform& Rt(SceneObject& o) { return static_cast<RectTransform&>(o.transform()); }

SceneObject& Child(SceneObject& parent, const std::string& name) {
    SceneObject& o = CreateObject(name, "RectTransform");
    o.transform().SetParent(&parent.transform(), false);
    return o;
}
// With a size delta and anchored position of zero, the rectangle is exactly the part of the parent
// between the two anchors, whatever the screen size. The title's {0.05, 0.82} to {0.95, 0.97}
// takes 90% of the width and 15% of the height.
void Stretch(RectTransform& rt, Vec2 min = {0, 0}, Vec2 max = {1, 1}) {
    rt.setAnchorMin(min);
    rt.setAnchorMax(max);
    rt.setSizeDelta({0, 0});
    rt.setAnchoredPosition({0, 0});
}

// A light checkered backdrop on a canvas under everything else.
SceneObject& Backdrop() {
    SceneObject& canvas = CreateObject("Backdrop", "RectTransform");
    // The low sorting order keeps this canvas behind those made with the default order.
    canvas.AddComponent<Canvas>().sortingOrder = -100;
    SceneObject& paper = Child(canvas, "Paper");
    Stretch(Rt(paper));
    paper.AddComponent<Image>().color = kPaper;
    const int cols = 9, rows = 16;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Only cells with an even r + c get a tile, and the paper shows through the rest: 72
            // tiles of the 144 cells.
            if ((r + c) % 2) continue;
            SceneObject& tile = Child(canvas, "Tile");
            Stretch(Rt(tile), {float(c) / cols, float(r) / rows}, {float(c + 1) / cols, float(r + 1) / rows});
            tile.AddComponent<Image>().color = kTile;
        }
    return canvas;
}

}  // namespace

// Gives each test a fresh world and a headless window to draw in. Teardown runs in the reverse
// order of setup, so the world goes while the window is still open.
class ScreensTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test draws without a window.
        ASSERT_TRUE(Window::OpenHeadless(kW, kH));
    }
    void TearDown() override {
        WorldTest::TearDown();
        Window::Close();
    }
};

// Each step starts from the state the one before it left: open, closed by the circle, opened by
// it, closed by the rectangle, opened again. The order of the steps therefore matters.
TEST_F(ScreensTest, LoadingMaskClosesAndOpens) {
    Mgr_UI* ui = Mgr_UI::Instance();
    ASSERT_NE(ui, nullptr);
    ui->F_Init();  // the registry shows its interface, as at boot
    Backdrop();
    Frames(1);
    const float cx = kW / 2.f, cy = kH / 2.f;
    auto masked = [](const Picture& p, float x, float y) { return Near(p.At(x, y), kMask); };

    Picture open = Shot("mask_0_open");
    EXPECT_FALSE(masked(open, cx, cy));
    EXPECT_FALSE(masked(open, 3, 3));

    // Circle shrinking over the screen: a third of the way in, the corners are covered and
    // the centre is not.
    bool closed = false;
    // The second argument is true to cover and false to reveal. The callback writes to a local by
    // reference, so the effect has to end within this test, which the frames below see to.
    Event_请求LoadingMask::Trigger_圆形遮罩(0.5f, true, false, [&] { closed = true; });
    Frames(10);
    Picture p = Shot("mask_1_circle_closing");
    EXPECT_TRUE(masked(p, 3, 3));
    EXPECT_TRUE(masked(p, kW - 3, kH - 3));
    EXPECT_FALSE(masked(p, cx, cy)) << "the centre still shows";
    // If 10 frames are a third of the 0.5 s, the whole effect takes 30. 10 + 25 = 35 frames go
    // just past its end, as do 15 + 20 for the rectangles.
    Frames(25);
    EXPECT_TRUE(closed);
    p = Shot("mask_2_circle_closed");
    EXPECT_TRUE(masked(p, cx, cy)) << "closed: the centre is covered";
    EXPECT_TRUE(masked(p, 3, 3));

    // Circle growing from the centre, revealing: a third of the way, a small hole.
    bool opened = false;
    Event_请求LoadingMask::Trigger_圆形遮罩(0.5f, false, true, [&] { opened = true; });
    Frames(10);
    p = Shot("mask_3_circle_opening");
    EXPECT_FALSE(masked(p, cx, cy)) << "the hole opens in the middle";
    EXPECT_TRUE(masked(p, 3, 3));
    Frames(25);
    EXPECT_TRUE(opened);
    p = Shot("mask_4_circle_opened");
    EXPECT_FALSE(masked(p, 3, 3));
    EXPECT_FALSE(masked(p, cx, cy));

    // Rectangle covering upwards: halfway the lower half is covered.
    Event_请求LoadingMask::Trigger_矩形遮罩(0.5f, true, Enum_矩形运动方向::上, {});
    Frames(15);
    p = Shot("mask_5_rect_closing_up");
    // Picture coordinates have y growing upwards, so y = 40 is near the bottom edge and kH - 40
    // near the top.
    EXPECT_TRUE(masked(p, cx, 40));
    EXPECT_FALSE(masked(p, cx, kH - 40));
    Frames(20);
    p = Shot("mask_6_rect_closed");
    EXPECT_TRUE(masked(p, cx, 40));
    EXPECT_TRUE(masked(p, cx, kH - 40));

    // Rectangle revealing to the left: halfway one side shows and the other is still covered.
    Event_请求LoadingMask::Trigger_矩形遮罩(0.5f, false, Enum_矩形运动方向::左, {});
    Frames(15);
    p = Shot("mask_7_rect_opening_left");
    // Exactly one of the two sides must be covered; the check leaves open which one.
    EXPECT_NE(masked(p, 20, cy), masked(p, kW - 20, cy)) << "half the width is covered";
    Frames(20);
    p = Shot("mask_8_rect_opened");
    EXPECT_FALSE(masked(p, 20, cy));
    EXPECT_FALSE(masked(p, kW - 20, cy));
}

// Places the three bars from templates, and reads their state back from screenshot pixels at
// points worked out from each bar's own screen rectangle. Build has to run before any of the
// reading helpers, since they use the component pointers it fills in.
class BarScreensTest : public ScreensTest {
protected:
    std::string AssetsDir() const override { return testing_support::SourceDir() + "/tests/e2e/screens/fixture"; }

    // The ASSERT macros only leave this function, not the test, so the caller has to check
    // HasFatalFailure before it uses the bars.
    void Build() {
        Backdrop();
        canvas = &CreateObject("Canvas", "RectTransform");
        canvas->AddComponent<Canvas>();

        SceneObject& title = Child(*canvas, "Title");
        Stretch(Rt(title), {0.05f, 0.82f}, {0.95f, 0.97f});
        title.AddComponent<Text>();
        Text& t = *title.GetComponent<Text>();
        t.text = "资源条演示：生命、气力与首领血量";
        t.fontSize = 60;
        t.color = Hex(0x2d2b40);
        t.alignment = TextAnchor::MiddleCenter;

        SceneObject* sliderRow = Place("Screens/SliderBar", 450);
        SceneObject* energyRow = Place("Screens/EnergyBar", 150);
        SceneObject* bossRow = Place("Screens/BossBar", -250);
        // Place gives null for a template that did not load, so this has to come before the rows
        // are dereferenced.
        ASSERT_TRUE(sliderRow && energyRow && bossRow);
        slider = sliderRow->GetComponent<UIItem_资源条_通用资源条>();
        // The energy component sits on the row's first child, while the other two are on the
        // placed object itself.
        energy = energyRow->transform().GetChild(0).object().GetComponent<UIItem_资源条_Player气力>();
        boss = bossRow->GetComponent<UIItem_资源条_Boss血量>();
        ASSERT_NE(slider, nullptr);
        ASSERT_NE(energy, nullptr);
        ASSERT_NE(boss, nullptr);
        // Makes a 16 by 16 opaque face: a flat colour with dark eyes in rows 10 and 11 and a mouth
        // in row 4. Pixel 164, for example, is x = 4, y = 10 and belongs to an eye.
        auto face = [](uint32_t rgb) {
            std::vector<uint8_t> px(16 * 16 * 4);
            for (int i = 0; i < 16 * 16; ++i) {
                int x = i % 16, y = i / 16;
                bool eye = (y == 10 || y == 11) && (x == 4 || x == 5 || x == 10 || x == 11);
                bool mouth = y == 4 && x >= 4 && x <= 11;
                uint32_t c = (eye || mouth) ? 0x202020 : rgb;
                // Splits 0xRRGGBB into bytes: 0x7ee081 becomes 126, 224, 129.
                px[i * 4] = (c >> 16) & 255, px[i * 4 + 1] = (c >> 8) & 255, px[i * 4 + 2] = c & 255;
                px[i * 4 + 3] = 255;
            }
            return Sprite::FromTexture(Texture::FromPixels(16, 16, px.data()));
        };
        // The faces are set before the reset and the first frame, so the bar is never drawn
        // without them.
        boss->_表情_好 = face(0x7ee081);
        boss->_表情_中 = face(0xf2d46b);
        boss->_表情_差 = face(0xb0b0b0);
        boss->F_重置状态();
        Frames(1);
    }
    // Puts an instance of the template on the canvas, which must exist by then. A missing template
    // is recorded with EXPECT, because ASSERT cannot be used in a function that returns a value,
    // and null is returned.
    SceneObject* Place(const std::string& path, float y) {
        SceneObject* proto = Resources::LoadTemplate(path);
        EXPECT_NE(proto, nullptr) << path;
        if (!proto) return nullptr;
        SceneObject& o = Instantiate(*proto, &canvas->transform());
        Rt(o).setAnchoredPosition({0, y});
        return &o;
    }
    // Share of the slider's track row covered by the fill colour.
    float SliderFill(const Picture& p) const {
        Rect r = static_cast<RectTransform&>(slider->_Slider->transform()).screenRect();
        float y = r.y + r.h * 0.12f;
        int fill = 0, n = 0;
        // Walks one pixel row in steps of one pixel, leaving out a pixel at both ends. A bar at 90
        // of 120 should come out near 0.75.
        for (float x = r.x + 1; x < r.x + r.w - 1; x += 1, ++n) fill += Near(p.At(x, y), kGreen);
        // With no pixels sampled, -1 is outside the tolerance of every expected share, so the
        // check fails instead of passing as an empty bar.
        return n ? float(fill) / n : -1;
    }
    // Each energy cell's colour at its lower part.
    std::vector<Color> Cells(const Picture& p) const {
        std::vector<Color> out;
        Transform& bar = energy->transform();
        // The colours come out in child order, which the test takes as the order in which the
        // cells fill.
        for (size_t i = 0; i < bar.childCount(); ++i) {
            Rect r = static_cast<RectTransform&>(bar.GetChild(i)).screenRect();
            out.push_back(p.At(r.x + r.w / 2, r.y + r.h * 0.15f));
        }
        return out;
    }
    // The colour where the boss bar's segment k shows (0 front; 1, 2 the strips below it).
    Color BossSegment(const Picture& p, int k) const {
        // k must be 0, 1 or 2, as it indexes the offsets unchecked. The offsets scale with the
        // bar's width on screen: if it is 350 pixels wide, the scale is 0.5 and strip 2 is read 39
        // pixels below the centre.
        Rect r = static_cast<RectTransform&>(boss->transform()).screenRect();
        const float scale = r.w / 700;  // screen pixels per template unit
        const float y[3] = {0, -47, -78};  // template units from the bar's centre
        return p.At(r.x + r.w * (k == 0 ? 0.88f : 0.6f), r.y + r.h / 2 + y[k] * scale);
    }

    SceneObject* canvas = nullptr;
    UIItem_资源条_通用资源条* slider = nullptr;
    UIItem_资源条_Player气力* energy = nullptr;
    UIItem_资源条_Boss血量* boss = nullptr;
};

TEST_F(BarScreensTest, BarsAtSeveralValues) {
    Build();
    ASSERT_FALSE(HasFatalFailure());
    // Its zero alpha marks a segment that should be gone; the check below tests for that.
    const Color none = Color::Clear();  // no segment's colour
    struct Case {
        float life, lifeMax, energy, boss;
        int fullCells;  // energy of 100 in 10 cells
        Color front, second, third;  // the boss bar's segments, front to back
        bool reset = false;  // the boss bar starts over before this value
    };
    // The boss bar falls through its three segments (the front one is always red, the ones
    // left wait behind it) to empty, then, started over, jumps from full over both boundaries.
    const Case cases[] = {
        {120, 120, 100, 999, 10, kRed, kOrange, kYellow}, {90, 120, 35, 800, 3, kRed, kOrange, kYellow},
        {60, 120, 80, 600, 8, kRed, kYellow, none},       {30, 120, 5, 40, 0, kRed, none, none},
        {30, 0, 0, 0, 0, none, none, none},               {0, 120, 100, 100, 10, kRed, none, none, true},
    };
    int i = 0;
    // The bars keep their state from case to case, so the order of the table is part of the test.
    for (const Case& c : cases) {
        // The case with a maximum of 0 expects an empty bar.
        slider->F_SetVal(c.life, c.lifeMax);
        energy->F_SetVal(c.energy, 100);
        // The case before left the boss bar empty, so it is reset before the new value is set.
        if (c.reset) boss->F_重置状态();
        boss->F_SetVal(c.boss, 999);
        Frames(45);  // past the boss bar's hand-over
        Picture p = Shot("bars_" + std::to_string(i++) + "_boss_" + std::to_string(int(c.boss)));
        const float share = c.lifeMax > 0 ? c.life / c.lifeMax : 0;
        EXPECT_NEAR(SliderFill(p), share, 0.03f) << c.life << "/" << c.lifeMax;
        auto cells = Cells(p);
        // Fatal, because the loop below indexes ten cells.
        ASSERT_EQ(cells.size(), 10u);
        for (int k = 0; k < 10; ++k) {
            bool full = k < c.fullCells;
            // Energy 35 fills cells 0 to 2 and leaves cell 3 half full; energy 5 leaves cell 0
            // half full. The two values are listed by hand, so a new case with a part-filled cell
            // has to be added here, or that cell is expected to have the track's colour.
            bool half = !full && (c.energy == 35 || c.energy == 5) && k == c.fullCells;
            if (half) {
                EXPECT_FALSE(Near(cells[k], kCell) || Near(cells[k], kTrack)) << "half cell " << k;
            } else {
                EXPECT_TRUE(Near(cells[k], full ? kCell : kTrack)) << "energy " << c.energy << " cell " << k;
            }
        }
        const Color want[3] = {c.front, c.second, c.third};
        for (int k = 0; k < 3; ++k) {
            Color got = BossSegment(p, k);
            if (want[k].a > 0) {
                EXPECT_TRUE(Near(got, want[k])) << "boss " << c.boss << " segment " << k;
            } else {
                // Whatever lies behind a lost segment may show, as long as it is none of the three
                // segment colours.
                EXPECT_FALSE(Near(got, kRed) || Near(got, kOrange) || Near(got, kYellow))
                    << "boss " << c.boss << " segment " << k << " gone";
            }
        }
    }
}

// Sets up its own canvas without Build, so the bar pointers stay null here.
TEST_F(BarScreensTest, ChineseText) {
    Backdrop();
    SceneObject& c = CreateObject("Canvas", "RectTransform");
    c.AddComponent<Canvas>();
    SceneObject& label = Child(c, "Label");
    Stretch(Rt(label), {0.05f, 0.3f}, {0.95f, 0.7f});
    Text& t = label.AddComponent<Text>();
    t.text = "搭建场景中... 45%\n王的洗礼 驻唱麦克风\n继续游戏 · 设置 · 退出";
    t.fontSize = 72;
    t.color = Hex(0x2d2b40);
    t.alignment = TextAnchor::MiddleCenter;
    Frames(1);
    Picture p = Shot("text_chinese");
    // Glyphs leave dark ink on the backdrop across the label's rows.
    int ink = 0;
    // The 0.15 tolerance also counts pixels slightly off the text colour, such as softened glyph
    // edges, while the light backdrop stays out of the count.
    for (int y = int(kH * 0.3f); y < int(kH * 0.7f); ++y)
        for (int x = 0; x < kW; ++x) ink += Near(p.At(float(x), float(y)), Hex(0x2d2b40), 0.15f);
    EXPECT_GT(ink, 3000);
}
