// Headless screenshots of the loading mask, the bars and Chinese text, with pixel checks.
// The pictures go to <build>/screens/ for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "_02_Scripts/Event/Event_请求LoadingMask.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/UI/UIItem_资源条_Boss血量.h"
#include "_02_Scripts/UI/UI_LoadingMask.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/WorldFixture.h"

using namespace eng;

namespace {
std::string Shot(const std::string& name) {
    std::string dir = std::string(DARU_BIN_DIR) + "/screens";
    std::filesystem::create_directories(dir);
    std::string file = dir + "/" + name + ".png";
    EXPECT_TRUE(Window::Screenshot(file)) << file;
    return file;
}
// Alpha-blended darkness of a screen pixel (0 clear background .. 1 black mask).
Color Pixel(int x, int y) {
    auto px = Renderer2D::Get().ReadPixels(Rect{static_cast<float>(x), static_cast<float>(y), 1, 1});
    if (px.size() < 4) return Color::Clear();
    return Color(px[0] / 255.f, px[1] / 255.f, px[2] / 255.f, px[3] / 255.f);
}
}  // namespace

class ScreensTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(Window::OpenHeadless(540, 960));
    }
    void TearDown() override {
        WorldTest::TearDown();
        Window::Close();
    }
    // Draws one frame and returns the centre and a corner pixel.
    void Draw() { Window::Screenshot(std::string(DARU_BIN_DIR) + "/screens/.last.png"); }
};

TEST_F(ScreensTest, LoadingMaskClosesAndOpens) {
    std::filesystem::create_directories(std::string(DARU_BIN_DIR) + "/screens");
    Mgr_UI* ui = Mgr_UI::Instance();
    ASSERT_NE(ui, nullptr);
    Frames(1);
    // Circle closing over the screen: halfway the corners are covered, the centre is not.
    bool done = false;
    Event_请求LoadingMask::Trigger_圆形遮罩(0.5f, true, false, [&] { done = true; });
    Frames(15);
    Shot("mask_circle_closing");
    EXPECT_GT(Pixel(2, 2).r + Pixel(2, 2).g + Pixel(2, 2).b < 0.3f ? 1 : 0, 0) << "corner covered";
    Frames(20);
    EXPECT_TRUE(done);
    Shot("mask_circle_closed");
    Color c = Pixel(270, 480);
    EXPECT_LT(c.r + c.g + c.b, 0.3f) << "closed: the centre is covered";
    // Opening outward.
    Event_请求LoadingMask::Trigger_圆形遮罩(0.5f, false, true, {});
    Frames(15);
    Shot("mask_circle_opening");
    // Rectangle covering upwards, and revealing to the left.
    Event_请求LoadingMask::Trigger_矩形遮罩(0.5f, true, Enum_矩形运动方向::上, {});
    Frames(15);
    Shot("mask_rect_closing_up");
    Color low = Pixel(270, 40), high = Pixel(270, 920);
    EXPECT_NE(low.r + low.g + low.b < 0.3f, high.r + high.g + high.b < 0.3f) << "half the screen is covered";
    Frames(20);
    Event_请求LoadingMask::Trigger_矩形遮罩(0.5f, false, Enum_矩形运动方向::左, {});
    Frames(15);
    Shot("mask_rect_opening_left");
}

class BarScreensTest : public ScreensTest {
protected:
    std::string AssetsDir() const override { return testing_support::SourceDir() + "/tests/game/interface/fixture"; }
};

TEST_F(BarScreensTest, BarsAndChineseText) {
    SceneObject& canvas = CreateObject("Canvas", "RectTransform");
    canvas.AddComponent<Canvas>();
    SceneObject& bg = CreateObject("BG", "RectTransform");
    bg.transform().SetParent(&canvas.transform(), false);
    bg.AddComponent<Image>().color = Color(0.15f, 0.18f, 0.25f, 1);

    SceneObject& label = CreateObject("Label", "RectTransform");
    label.transform().SetParent(&canvas.transform(), false);
    auto& rt = static_cast<RectTransform&>(label.transform());
    rt.setAnchorMin({0, 0.75f});
    rt.setAnchorMax({1, 0.95f});
    Text& t = label.AddComponent<Text>();
    t.text = "搭建场景中... 45%\n王的洗礼 驻唱麦克风";
    t.fontSize = 64;

    SceneObject* proto = Resources::LoadTemplate("Bars/BossBar");
    ASSERT_NE(proto, nullptr);
    SceneObject& bar = Instantiate(*proto, &canvas.transform());
    auto* boss = bar.GetComponent<UIItem_资源条_Boss血量>();
    ASSERT_NE(boss, nullptr);
    Frames(1);
    for (float v : {999.0f, 700.0f, 333.0f, 40.0f}) {
        boss->F_SetVal(v, 999);
        Frames(60);
        Shot("bar_boss_" + std::to_string(static_cast<int>(v)));
    }
    Shot("text_chinese");
}
