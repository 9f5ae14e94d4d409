// Resource bars: the slider bar, the energy cells and the boss's three-segment bar.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "_02_Scripts/UI/UIItem_资源条_Boss血量.h"
#include "_02_Scripts/UI/UIItem_资源条_Player气力.h"
#include "_02_Scripts/UI/UIItem_资源条_通用资源条.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/WorldFixture.h"

using namespace eng;

namespace {
::testing::AssertionResult Near(Vec2 a, Vec2 b) {
    // The tolerance is absolute, 1e-4 per component. A NaN component makes its comparison false,
    // so the check fails instead of passing unnoticed.
    if (std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}
::testing::AssertionResult Near(const Color& a, const Color& b) {
    if (std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
        std::abs(a.a - b.a) < 1e-4f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r
                                         << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}
}  // namespace

// Fixture for bars built by hand from scene objects. The tests push values in through F_SetVal and
// read the result straight back from the slider, text or images, without running a frame, so the
// bars are expected to update within the call.
class BarsTest : public testing_support::WorldTest {
protected:
    std::string AssetsDir() const override { return testing_support::SourceDir() + "/tests/game/interface/fixture"; }

    // The cells are attached before the component is added, because the bar has already looked
    // through its children when AddComponent returns: the tests read its error log and cell count
    // with no frame in between. The text is set afterwards and is first needed by F_SetVal.
    UIItem_资源条_Player气力& EnergyBar(int cells, bool withStranger = false) {
        SceneObject& bar = CreateObject("Energy");
        for (int i = 0; i < cells; ++i) {
            SceneObject& c = CreateObject("Cell" + std::to_string(i));
            c.transform().SetParent(&bar.transform());
            c.AddComponent<Image>().color = Color(0.2f, 0.8f, 1, 1);
            // The stranger follows Cell1, so it sits at child index 2 between real cells, and
            // Cell2 moves to index 3. With fewer than two cells none is created.
            if (withStranger && i == 1) CreateObject("NoImage").transform().SetParent(&bar.transform());
        }
        auto& b = bar.AddComponent<UIItem_资源条_Player气力>();
        b._Text = Ref<Text>(&CreateObject("Text").AddComponent<Text>());
        return b;
    }
    // The index counts children, not cells, and the child must have an Image. The two agree only
    // for a bar built without the stranger.
    float CellAlpha(UIItem_资源条_Player气力& b, size_t i) {
        return b.transform().GetChild(i).GetComponent<Image>()->color.a;
    }
};

TEST_F(BarsTest, SliderBarShowsTheShareAndAnEmptyBarForNoMaximum) {
    SceneObject& o = CreateObject("Bar");
    auto& bar = o.AddComponent<UIItem_资源条_通用资源条>();
    bar._Slider = Ref<Slider>(&CreateObject("Slider").AddComponent<Slider>());
    bar._Text = Ref<Text>(&CreateObject("Text").AddComponent<Text>());
    struct Case {
        float curr, max, value;
        const char* text;
    };
    // The slider gets curr / max, for example 30 / 120 = 0.25, and 0 when the maximum is not
    // positive or the value is NaN. The text shows both numbers as passed but rounded: 12.5 reads
    // "13" while the slider keeps the exact 0.125.
    for (Case c : {Case{30, 120, 0.25f, "30/120"}, Case{120, 120, 1, "120/120"}, Case{30, 0, 0, "30/0"},
                   Case{0, 0, 0, "0/0"}, Case{12.5f, 100, 0.125f, "13/100"}, Case{NAN, 100, 0, "NaN/100"},
                   Case{50, -10, 0, "50/-10"}}) {
        bar.F_SetVal(c.curr, c.max);
        EXPECT_FLOAT_EQ(bar._Slider->value(), c.value) << c.text;
        EXPECT_EQ(bar._Text->text, c.text);
    }
}

TEST_F(BarsTest, EnergyCellsFillByOpacity) {
    auto& bar = EnergyBar(10);
    ASSERT_EQ(bar.F_格子数量(), 10u);
    bar.F_SetVal(35, 100);
    // 35 of 100 over ten cells is 3.5 cells: indices 0 to 2 are opaque, index 3 gets the remaining
    // 0.5 and the others are fully transparent.
    for (size_t i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(CellAlpha(bar, i), i < 3 ? 1 : i == 3 ? 0.5f : 0) << i;
    EXPECT_EQ(bar._Text->text, "35/100");
    EXPECT_FLOAT_EQ(bar.transform().GetChild(3).GetComponent<Image>()->color.r, 0.2f) << "colour kept";

    for (float max : {0.0f, -5.0f, NAN}) {
        bar.F_SetVal(35, max);
        for (size_t i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(CellAlpha(bar, i), 0) << "max " << max << " cell " << i;
    }
    bar.F_SetVal(NAN, 100);
    for (size_t i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(CellAlpha(bar, i), 0) << i;
}

TEST_F(BarsTest, EnergyBarSkipsChildrenWithoutImagesAndIgnoresUpdatesWithoutCells) {
    // The capture has to exist before the bar is built, since the error is logged while the
    // component is being added.
    LogCapture log;
    auto& bar = EnergyBar(3, true);
    EXPECT_EQ(log.Count(LogLevel::Error, "玩家能量格子怎么会没有呢?"), 1);
    EXPECT_EQ(bar.F_格子数量(), 3u);
    auto& empty = EnergyBar(0);
    empty._Text->text = "before";
    // With no cells F_SetVal stops before it writes the text too, so the old string stays.
    empty.F_SetVal(10, 20);
    EXPECT_EQ(empty._Text->text, "before");
}

// Fixture for the three-segment bar made from a template. Each F_SetVal picks the phase, 1 to 3
// for the segment in use and 4 for dead. Crossing a boundary starts timed hand-overs, so phase,
// text and faces can be checked at once, but positions, scales and fades only after Settle.
class BossBarTest : public BarsTest {
protected:
    void SetUp() override {
        BarsTest::SetUp();
        SceneObject* proto = Resources::LoadTemplate("Bars/BossBar");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use bar
        // without a null check.
        ASSERT_NE(proto, nullptr);
        bar = Instantiate(*proto).GetComponent<UIItem_资源条_Boss血量>();
        ASSERT_NE(bar, nullptr);
        auto tex = Texture::White();
        // All three sprites show the same area of the same texture. Only their pointers differ,
        // and the face checks compare exactly those.
        good = Sprite::Create(tex, Rect(0, 0, 1, 1));
        mid = Sprite::Create(tex, Rect(0, 0, 1, 1));
        bad = Sprite::Create(tex, Rect(0, 0, 1, 1));
        bar->_表情_好 = good;
        bar->_表情_中 = mid;
        bar->_表情_差 = bad;
        bar->F_重置状态();
    }
    RectTransform& Seg(int i) const { return *bar->_RTsf_血[static_cast<size_t>(i)]; }
    Image& BG(int i) const { return *bar->F_段背景(static_cast<size_t>(i)); }
    Image& Face(int i) const { return *bar->F_段表情(static_cast<size_t>(i)); }
    // 45 frames at about 1/60 s each are 0.75 s.
    void Settle() { Frames(45); }  // past every 0.6 s hand-over

    UIItem_资源条_Boss血量* bar = nullptr;
    std::shared_ptr<Sprite> good, mid, bad;
};

TEST_F(BossBarTest, FacesFollowTheFillOfTheCurrentSegment) {
    struct Step {
        float value;
        int phase;
        int segment;  // whose face is checked (0-based)
        char face;  // g, m, b
    };
    // Each segment covers 333 of 999. In the first, 900 leaves (900 - 666) / 333 = 0.70 (good),
    // 800 leaves 0.40 (middle) and 700 leaves 0.10 (bad). Exactly 666 already belongs to the
    // second segment. There 500 gives 0.50, and the final 800 would give 1.40, which is capped at
    // full.
    const Step steps[] = {
        {999, 1, 0, 'g'}, {900, 1, 0, 'g'}, {800, 1, 0, 'm'},
        {700, 1, 0, 'b'},  {666, 2, 1, 'g'},  // hand-over: face set to good
        {600, 2, 1, 'g'}, {500, 2, 1, 'm'},  {400, 2, 1, 'b'},
        {800, 2, 1, 'g'},  // rising: no way back, capped at good
    };
    for (const Step& s : steps) {
        bar->F_SetVal(s.value, 999);
        EXPECT_EQ(bar->F_当前阶段(), s.phase) << s.value;
        EXPECT_EQ(Face(s.segment).sprite, s.face == 'g' ? good : s.face == 'm' ? mid : bad) << s.value;
    }
    EXPECT_EQ(bar->_Text->text, "800/999");
    // The sprite is cleared so that any write to the first face would show. 700 would give that
    // segment its bad face if the phase could still go back.
    Face(0).sprite = nullptr;
    bar->F_SetVal(700, 999);
    EXPECT_EQ(Face(0).sprite, nullptr) << "only the current segment's face changes";
}

TEST_F(BossBarTest, HandOversMoveTheSegmentsUpAndDeathFadesTheBar) {
    // The slots are recorded before anything moves, because the later checks compare segments with
    // the places their predecessors had.
    const Vec2 p0 = Seg(0).anchoredPosition(), p1 = Seg(1).anchoredPosition();
    bar->F_SetVal(600, 999);
    Settle();
    // One hand-over moves every remaining segment up a slot: the second takes the first place at
    // full size, and the third takes the second place at the waiting size of 0.6.
    EXPECT_TRUE(Near(Seg(1).anchoredPosition(), p0));
    EXPECT_FLOAT_EQ(Seg(1).localScale().x, 1);
    EXPECT_TRUE(Near(Seg(2).anchoredPosition(), p1));
    EXPECT_FLOAT_EQ(Seg(2).localScale().x, 0.6f);
    EXPECT_FLOAT_EQ(BG(0).color.a, 0);
    EXPECT_FLOAT_EQ(Face(0).color.a, 0);
    EXPECT_TRUE(Near(BG(1).color, Color(1, 0, 0, 1))) << "takes segment 1's default colour";
    EXPECT_FLOAT_EQ(Face(1).color.a, 1);

    bar->F_SetVal(300, 999);
    // Lets the second hand-over finish, so that death starts from a resting bar. The next test
    // covers overlapping ones.
    Settle();
    bar->F_SetVal(0, 999);
    EXPECT_EQ(bar->F_当前阶段(), 4);
    Settle();
    EXPECT_FLOAT_EQ(BG(2).color.a, 0);
    EXPECT_FLOAT_EQ(Face(2).color.a, 0);
    EXPECT_FLOAT_EQ(bar->_BG->color.a, 0);
    // 500 would lie in the second segment, but phase 4 is left only through F_重置状态.
    bar->F_SetVal(500, 999);
    EXPECT_EQ(bar->F_当前阶段(), 4);
    EXPECT_EQ(bar->_Text->text, "500/999") << "only the text changes when dead";
}

TEST_F(BossBarTest, JumpsOverSeveralBoundariesEndWithTheRightSegments) {
    const Vec2 p0 = Seg(0).anchoredPosition();
    struct Case {
        std::vector<float> values;  // applied one after the other without waiting
        int phase;
    };
    // A single call may cross one, two or all three boundaries, and a later call may arrive while
    // an earlier hand-over is still running. Either way the end state must match that of a slow
    // descent.
    for (const Case& c : {Case{{200}, 3}, Case{{999, 650, 200}, 3}, Case{{0}, 4}, Case{{650, 0}, 4}}) {
        // The same bar serves all cases, and a dead one would ignore the next values unless it was
        // reset.
        bar->F_重置状态();
        for (float v : c.values) bar->F_SetVal(v, 999);
        EXPECT_EQ(bar->F_当前阶段(), c.phase);
        Settle();
        for (int i = 0; i < 2; ++i) {
            EXPECT_FLOAT_EQ(BG(i).color.a, 0) << "segment " << i + 1 << " gone, phase " << c.phase;
            EXPECT_FLOAT_EQ(Face(i).color.a, 0) << "segment " << i + 1 << " gone, phase " << c.phase;
        }
        // The third segment ends in the first slot even when the bar dies: the fade changes
        // opacity, not the place it moves to.
        EXPECT_TRUE(Near(Seg(2).anchoredPosition(), p0)) << c.phase;
        EXPECT_FLOAT_EQ(Seg(2).localScale().x, 1);
        const float shown = c.phase == 3 ? 1.0f : 0.0f;
        EXPECT_FLOAT_EQ(Face(2).color.a, shown) << c.phase;
        EXPECT_FLOAT_EQ(BG(2).color.a, shown) << c.phase;
        EXPECT_FLOAT_EQ(bar->_BG->color.a, shown) << c.phase;
    }
}

TEST_F(BossBarTest, ResetRestoresPhaseOneAndKillsRunningHandOvers) {
    const Vec2 p1 = Seg(1).anchoredPosition();
    bar->F_SetVal(600, 999);
    Frames(10);
    bar->F_重置状态();
    // The reset comes about 0.17 s into the 0.6 s hand-over. These 40 frames go past its planned
    // end, so a surviving tween would have moved the segment.
    Frames(40);
    EXPECT_EQ(bar->F_当前阶段(), 1);
    EXPECT_TRUE(Near(Seg(1).anchoredPosition(), p1)) << "the hand-over was killed";
    EXPECT_FLOAT_EQ(Seg(1).localScale().x, 0.6f);
    EXPECT_FLOAT_EQ(Face(0).color.a, 1);
    // A waiting segment hides its face and gets back its own default colour, not the red it takes
    // on when it becomes current.
    EXPECT_FLOAT_EQ(Face(1).color.a, 0);
    EXPECT_TRUE(Near(BG(1).color, Color(1, 170.0f / 255, 0, 1)));
}

TEST_F(BossBarTest, NoMaximumShowsAnEmptyBarWithoutNaN) {
    // A maximum of 0 counts as no health left, so one call runs through every hand-over to phase
    // 4.
    bar->F_SetVal(50, 0);
    EXPECT_EQ(bar->F_当前阶段(), 4);
    Settle();
    EXPECT_FLOAT_EQ(bar->_BG->color.a, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(std::isnan(Seg(i).anchoredPosition().x));
        EXPECT_FALSE(std::isnan(Face(i).color.a));
    }
    EXPECT_EQ(bar->_Text->text, "50/0");
}

TEST_F(BossBarTest, HandOversStandStillWhileTheGameIsPaused) {
    const Vec2 p1 = Seg(1).anchoredPosition();
    Time::setTimeScale(0);
    bar->F_SetVal(600, 999);
    // 60 frames would be ample for the hand-over, but it runs on scaled time and makes no progress
    // at scale 0.
    Frames(60);
    EXPECT_TRUE(Near(Seg(1).anchoredPosition(), p1));
    Time::setTimeScale(1);
    Settle();
    EXPECT_NEAR(Seg(1).anchoredPosition().y, Seg(0).anchoredPosition().y, 1e-4f);
}
