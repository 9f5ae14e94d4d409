// The interface and the camera at six window shapes (the phone's three sizes, two landscape
// desktop windows, a taller phone): every panel lies inside the picture the camera draws (the centred 9:16
// column on a landscape window, the middle 9:16 of a taller phone), the Daru is framed in the middle of the play area between the
// top bars and the controls, and the boss bar's reserves stay inside its frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "_02_Scripts/Event/Event_BossHP_Change.h"
#include "_02_Scripts/Event/Event_请求LoadingMask.h"
#include "_02_Scripts/Manager/Mgr_Camera.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/UI/UIItem_资源条_Boss血量.h"
#include "_02_Scripts/UI/UI_InGame.h"
#include "_02_Scripts/UI/UI_LoadingMask.h"
#include "_02_Scripts/UI/UI_MainMenu.h"
#include "_02_Scripts/UI/UI_Pause.h"
#include "_02_Scripts/UI/UI_歪瓜.h"
#include "_02_Scripts/UI/UI_游戏结束.h"
#include "_02_Scripts/Player/C_攻击控制遥感.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "support/WorldFixture.h"

using namespace eng;

namespace {

struct Shape {
    int w, h;
};

// The Daru's picture around his feet (the follow target), in world units.
constexpr float kDaruHalfWidth = 0.6f, kDaruBottom = -0.15f, kDaruTop = 2.15f;

Rect Bounds(const Transform& t) { return static_cast<const RectTransform&>(t).screenRect(); }

bool Inside(const Rect& r, const Rect& area, float tol = 1) {
    return r.x >= area.x - tol && r.y >= area.y - tol && r.xMax() <= area.xMax() + tol &&
           r.yMax() <= area.yMax() + tol;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

std::string Path(const SceneObject& o) {
    std::string s = o.name();
    for (const SceneObject* p = o.parent(); p; p = p->parent()) s = p->name() + "/" + s;
    return s;
}

// A picture of the frame for a look, in <build>/screens/.
void Look(const std::string& name) {
    const std::string dir = std::string(DARU_BIN_DIR) + "/screens";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(Window::Screenshot(dir + "/" + name + ".png"));
}

std::string Str(const Rect& r) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.1f, %.1f, %.1f x %.1f)", r.x, r.y, r.w, r.h);
    return b;
}

}  // namespace

class ScreenShapesTest : public testing_support::WorldTest, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(Window::OpenHeadless(GetParam().w, GetParam().h));
        ASSERT_TRUE(Scenes::LoadNow("TestLevel"));  // 40 x 30: room for the camera to follow freely
        camera = Mgr_Camera::Instance();
        ui = Mgr_UI::Instance();
        ASSERT_TRUE(camera && ui);
        ui->F_Init();
        Frames(2);
    }
    void TearDown() override {
        Time::setTimeScale(1);
        WorldTest::TearDown();
        Window::Close();
    }
    std::string Name() const { return std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h); }
    // The screen pixels the camera draws into.
    Rect View() const {
        const Rect& v = camera->_Camera->rect;
        const float W = float(GetParam().w), H = float(GetParam().h);
        return {v.x * W, v.y * H, v.w * W, v.h * H};
    }
    // Every active graphic of the panel lies inside the camera's picture.
    void ExpectInsideTheView(UIPanelBase& panel, const std::string& what) {
        const Rect view = View();
        int n = 0;
        for (Graphic* g : panel.object().GetComponentsInChildren<Graphic>()) {
            if (!g->isActiveAndEnabled()) continue;
            ++n;
            const Rect r = Bounds(g->transform());
            EXPECT_TRUE(Inside(r, view)) << what << ": " << Path(g->object()) << " " << Str(r) << " outside the view "
                                         << Str(view);
        }
        EXPECT_GT(n, 0) << what;
    }
    Mgr_Camera* camera = nullptr;
    Mgr_UI* ui = nullptr;
};

TEST_P(ScreenShapesTest, EveryPanelLiesInsideThePictureTheCameraDraws) {
    // The camera keeps its 9:16 picture, centred.
    const Rect view = View();
    EXPECT_NEAR(view.w / view.h, 0.5625f, 0.002f);
    EXPECT_NEAR(view.center().x, GetParam().w / 2.f, 0.5f);
    EXPECT_NEAR(view.center().y, GetParam().h / 2.f, 0.5f);

    auto& hud = ui->F_GetUIPanel<UI_InGame>();
    hud.F_显示();
    Event_BossHP_Change::Trigger(999, 0, 999);
    Frames(2);
    ExpectInsideTheView(hud, "in-game display");
    Look("shape_" + Name() + "_ingame");

    ui->F_GetUIPanel<UI_歪瓜>().F_显示();
    Frames(1);
    ExpectInsideTheView(ui->F_GetUIPanel<UI_歪瓜>(), "cheat panel");
    ui->F_GetUIPanel<UI_歪瓜>().F_隐藏();

    auto& pause = ui->F_GetUIPanel<UI_Pause>();
    pause.F_显示();
    Frames(1);
    ExpectInsideTheView(pause, "pause");
    pause.F_隐藏();
    hud.F_隐藏();

    auto& menu = ui->F_GetUIPanel<UI_MainMenu>();
    menu.F_显示();
    Frames(15);
    ExpectInsideTheView(menu, "main menu");
    pause.F_显示();  // settings over the menu
    Frames(1);
    ExpectInsideTheView(pause, "settings");
    pause.F_隐藏();
    menu.F_隐藏();

    auto& over = ui->F_GetUIPanel<UI_游戏结束>();
    Time::setTimeScale(0);
    for (Enum_游戏结束 e : {Enum_游戏结束::结局1_资本你赢了, Enum_游戏结束::结局2_深藏功与名,
                            Enum_游戏结束::结局3_荣耀回归舞台, Enum_游戏结束::结局4_赛博造神}) {
        over.F_显示游戏通关(e);
        Frames(60);  // the banner has dropped in
        ExpectInsideTheView(over, "game over " + std::to_string(int(e)));
    }
    Look("shape_" + Name() + "_gameover");
    over.F_隐藏();
    Time::setTimeScale(1);

    bool covered = false;
    Event_请求LoadingMask::Trigger_矩形遮罩(0.2f, true, Enum_矩形运动方向::右, [&] { covered = true; });
    Frames(20);
    ASSERT_TRUE(covered);
    ExpectInsideTheView(ui->F_GetUIPanel<UI_LoadingMask>(), "loading mask");
    // Covered means the whole picture: the mask's rectangle is the view.
    for (Graphic* g : ui->F_GetUIPanel<UI_LoadingMask>().object().GetComponentsInChildren<Graphic>()) {
        const Rect r = Bounds(g->transform());
        EXPECT_NEAR(r.w, view.w, 1) << Path(g->object());
        EXPECT_NEAR(r.h, view.h, 1) << Path(g->object());
    }
}

TEST_P(ScreenShapesTest, TheDaruIsFramedInTheMiddleOfThePlayArea) {
    auto& hud = ui->F_GetUIPanel<UI_InGame>();
    hud.F_显示();
    SceneObject& daru = CreateObject("Daru");
    camera->_Tsf_跟随目标 = &daru.transform();
    Frames(2);

    const Rect view = View();
    const Rect bars = Bounds(hud.object().Find("HUD/Backing")->transform());
    std::vector<std::pair<std::string, Rect>> controls = {
        {"movement stick", Bounds(hud._Joystick->transform())},
        {"attack stick", Bounds(hud._C_攻击控制遥感->transform())},
        {"J", Bounds(hud._Btn_J->transform())},
        {"K", Bounds(hud._Btn_K->transform())}};
    float controlsTop = view.y;
    for (auto& [name, r] : controls) controlsTop = std::max(controlsTop, r.yMax());
    // The play area: the picture between the top bars and the controls.
    const Rect play{view.x, controlsTop, view.w, bars.y - controlsTop};
    ASSERT_GT(play.h, view.h * 0.5f) << "the bars and the controls leave half the picture or more";

    // Walk the Daru about the level's middle, where the camera follows him without a limit.
    const Camera& cam = *camera->_Camera;
    for (Vec2 at : {Vec2(0, 0), Vec2(-3, 2), Vec2(4, -3)}) {
        daru.transform().setPosition(Vec3(at, 0));
        Frames(1);
        const Vec3 lo = cam.WorldToScreenPoint(Vec3(at.x - kDaruHalfWidth, at.y + kDaruBottom, 0));
        const Vec3 hi = cam.WorldToScreenPoint(Vec3(at.x + kDaruHalfWidth, at.y + kDaruTop, 0));
        const Rect body{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
        EXPECT_FALSE(Overlap(body, bars)) << "under the top bars at " << at.x << ", " << at.y;
        for (auto& [name, r] : controls) EXPECT_FALSE(Overlap(body, r)) << "under the " << name;
        EXPECT_NEAR(body.center().x, play.center().x, 0.5f);
        EXPECT_NEAR(body.center().y, play.center().y, view.h * 0.01f) << "in the middle of the play area";
    }

    // The figures the level and boss data are made for, in world units (the same at every shape).
    const float unitsPerPixel = 2 * cam.orthographicSize / view.h;
    const Vec3 feet = cam.WorldToScreenPoint(daru.transform().position());
    std::printf("[ %s ] play area %.2f x %.2f units, its centre %.2f above the Daru's feet; view %.2f x %.2f\n",
                Name().c_str(), play.w * unitsPerPixel, play.h * unitsPerPixel,
                (play.center().y - feet.y) * unitsPerPixel, view.w * unitsPerPixel, view.h * unitsPerPixel);
}

TEST_P(ScreenShapesTest, TheBossBarsReservesStayInsideItsFrame) {
    auto& hud = ui->F_GetUIPanel<UI_InGame>();
    hud.F_显示();
    UIItem_资源条_Boss血量& bar = *hud._资源条_Boss血量;
    const Rect frame = Bounds(bar._BG->transform());
    const Rect bars = Bounds(hud.object().Find("HUD/Backing")->transform());
    EXPECT_TRUE(Inside(frame, bars)) << "the boss bar sits on the top bars' backing";
    // Full, then each hand-over: every segment still shown lies in the frame, none over another.
    for (float life : {999.f, 600.f, 200.f}) {
        Event_BossHP_Change::Trigger(life, 0, 999);
        Frames(45);  // past the hand-over
        Look("shape_" + Name() + "_boss_" + std::to_string(int(life)));
        std::vector<Rect> shown;
        for (const auto& seg : bar._RTsf_血) {
            const Rect r = Bounds(*seg);
            EXPECT_TRUE(Inside(r, frame)) << "life " << life << ": " << seg->object().name() << " " << Str(r);
            if (seg->GetChild(0).GetComponent<Graphic>()->color.a > 0.5f) shown.push_back(r);
        }
        EXPECT_EQ(shown.size(), life > 666 ? 3u : life > 333 ? 2u : 1u) << life;
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) EXPECT_FALSE(Overlap(shown[i], shown[j])) << life;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapesTest,
                         ::testing::Values(Shape{540, 960}, Shape{720, 1280}, Shape{1080, 1920}, Shape{1200, 675},
                                           Shape{1920, 1080}, Shape{1080, 2400}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });
