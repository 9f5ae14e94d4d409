// The level flows on the game's assets: entry from the menu, restart, return to the menu and
// the portal change, each with its loading-mask requests, real-time waits, frame waits and
// play flags; and what they do with a level that cannot load or has no boundary object.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "_02_Scripts/Enemy/Enemy_Boss.h"
#include "_02_Scripts/Event/Event_请求LoadingMask.h"
#include "_02_Scripts/Manager/Launcher.h"
#include "_02_Scripts/Manager/Mgr_Camera.h"
#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/Map/C_下一关传送门.h"
#include "_02_Scripts/Map/C_显示同步边界.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "_02_Scripts/UI/UIItem_资源条_Boss血量.h"
#include "_02_Scripts/UI/UI_InGame.h"
#include "_02_Scripts/UI/UI_LoadingMask.h"
#include "_02_Scripts/UI/UI_MainMenu.h"
#include "_02_Scripts/UI/UI_Pause.h"
#include "_02_Scripts/UI/UI_游戏结束.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "support/WorldFixture.h"

using namespace eng;

namespace {

// One loading-mask request as the flows make it, with the real time it was made.
struct Mask {
    Enum_过度类型 shape;
    float time;
    bool cover, outward;
    IVec2 dir;
    double at;
    // The request time is left out of the comparison, so expected masks can carry 0 there and the
    // tests check `at` separately with a tolerance.
    bool operator==(const Mask& o) const {
        return shape == o.shape && time == o.time && cover == o.cover && outward == o.outward && dir == o.dir;
    }
};
// Lets gtest print a readable mask when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Mask& m) {
    return os << EnumName(m.shape) << " " << m.time << (m.cover ? " cover" : " reveal") << (m.outward ? " out" : "")
              << " (" << m.dir.x << "," << m.dir.y << ")";
}

constexpr auto kCircle = Enum_过度类型::圆形遮罩;
constexpr auto kRect = Enum_过度类型::矩形遮罩;
const IVec2 kRight{1, 0}, kNone{0, 0};

}  // namespace

class FlowsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        prefs = OpenFreshPreferences("flows_prefs.json");
        // These names are static and some tests change them, so they are all set again here.
        // Levels 1 and 2 share a scene; a test that must tell the two apart picks its own names.
        Launcher::_主菜单 = "MainMenu_New";
        Launcher::_关卡1 = "TestLevel";
        Launcher::_关卡2 = "TestLevel";
        Launcher::_关卡3 = "GrenadeRange";  // a scene without a boundary object
        Mgr_Game::_暂停游戏(true);
        // Has to come after the pause call, since pausing brings the time scale to 0.
        Time::setTimeScale(1);  // the pause flag starts set with the time scale at 1
        Mgr_Game::_CanPlay(false);
        Mgr_Game::_GameTime(0);
        ASSERT_TRUE(Scenes::LoadNow("MainMenu_New"));
        Mgr_Camera::Instance();
        ui = Mgr_UI::Instance();
        ASSERT_NE(ui, nullptr);
        ui->F_Init();
        game = Mgr_Game::Instance();
        KRM::KRM_EventManager::Instance()->AddListener<Event_请求LoadingMask>(
            KRM::KRM_Handler<Event_请求LoadingMask>([this](const std::shared_ptr<Event_请求LoadingMask>& e) {
                // The unscaled time is stored because the scaled clock stands still during a
                // pause, and several of the flows start from one.
                masks.push_back({e->_Enum_过度类型, e->_time, e->_是遮盖屏幕, e->_圆形遮罩_是往外扩,
                                 e->_dir_矩形运动方向, Time::unscaledTime()});
            }));
        Frames(2);  // the panels start and bind their buttons
        ui->F_GetUIPanel<UI_MainMenu>().F_显示();
        Frames(15);
    }
    // The play flag, the pause flag and the time scale are global and outlive the fixture, so they
    // are put back to their starting values for the tests that follow.
    void TearDown() override {
        WorldTest::TearDown();
        Mgr_Game::_CanPlay(false);
        Mgr_Game::_暂停游戏(true);
        Time::setTimeScale(1);
    }

    // Frames until `done` (at most `limit`); the number run.
    int RunUntil(const std::function<bool()>& done, int limit = 600) {
        int n = 0;
        while (!done() && n < limit) {
            Frames(1);
            ++n;
        }
        // Running out of frames records a failure but doesn't stop the test, so the checks after a
        // call may still run in the wrong state. The default of 600 frames is 10 s.
        EXPECT_TRUE(done()) << "not reached in " << limit << " frames";
        return n;
    }
    bool InScene(const std::string& name) const { return Scenes::Active() && Scenes::Active()->name() == name; }
    UI_InGame& Hud() { return ui->F_GetUIPanel<UI_InGame>(); }
    UI_MainMenu& Menu() { return ui->F_GetUIPanel<UI_MainMenu>(); }
    UI_游戏结束& Over() { return ui->F_GetUIPanel<UI_游戏结束>(); }
    UI_LoadingMask& MaskPanel() { return ui->F_GetUIPanel<UI_LoadingMask>(); }
    // The restart button of the ending shown.
    Button& Restart() {
        // The list holds the buttons of the different endings. The one active in the hierarchy
        // belongs to the ending on screen. Entries can be empty, hence the null check.
        for (auto& b : Over()._List_Btn_重新开始)
            if (b && b->object().activeInHierarchy()) return *b;
        throw std::runtime_error("no restart button shown");
    }
    // All three conditions are needed: on the first entry the time scale is already 1 while the
    // pause flag is still set and play is not allowed.
    bool Playing() const { return Mgr_Game::_CanPlay() && !Mgr_Game::_暂停游戏() && Time::timeScale() == 1; }
    // The reveal's transition has ended (the mask hid itself).
    bool Revealed() { return !MaskPanel()._可见性(); }
    // Enters level 1 from the menu and runs until play is allowed.
    void Enter() {
        Menu()._Btn_开始游戏->Press();
        // The mask is also hidden before its first request takes effect, so Revealed alone could
        // be true too early. Waiting for the scene as well rules that out.
        RunUntil([&] { return InScene(Launcher::_关卡1) && Revealed() && Playing(); });
    }

    std::string prefs;
    Mgr_UI* ui = nullptr;
    Mgr_Game* game = nullptr;
    std::vector<Mask> masks;
};

TEST_F(FlowsTest, EntryFromTheMenuCoversWaitsLoadsPlacesAndAllowsPlayAtTheRevealsEnd) {
    Menu()._Btn_开始游戏->Press();
    Menu()._Btn_开始游戏->Press();  // the menu takes no second press
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_EQ(masks[0], (Mask{kRect, 0.5f, true, false, kRight, 0}));
    EXPECT_FALSE(Menu()._CG().interactable);

    RunUntil([&] { return !Menu()._可见性(); });
    const double covered = Time::unscaledTime();
    // A change is seen at the end of a frame, so the moment can be off by a frame. The tolerance
    // of one and a half frames allows for that.
    EXPECT_NEAR(covered - masks[0].at, 0.5, 1.5 / 60);
    EXPECT_TRUE(InScene("MainMenu_New"));

    // A value other than 0, so the 0 found after the load shows that the flow reset the clock.
    Mgr_Game::_GameTime(7);
    RunUntil([&] { return InScene("TestLevel"); });
    // 100 ms of real time, then the load (three frames to activation).
    EXPECT_NEAR(Time::unscaledTime() - covered, 0.1 + 3.0 / 60, 1.5 / 60);
    EXPECT_FLOAT_EQ(Mgr_Game::_GameTime(), 0);
    ASSERT_EQ(masks.size(), 2u);
    EXPECT_EQ(masks[1], (Mask{kRect, 0.5f, false, false, kRight, 0}));
    EXPECT_TRUE(Hud()._可见性());
    ASSERT_TRUE(game->_PC);
    const Vec3 p = game->_PC->transform().position();
    // The player is created at the origin, so standing at (-12, -6) shows that the flow moved it
    // to the level's start point.
    EXPECT_FLOAT_EQ(p.x, -12);
    EXPECT_FLOAT_EQ(p.y, -6);
    EXPECT_EQ(Mgr_Camera::Instance()->_Tsf_跟随目标.get(), &game->_PC->transform());
    // The boss comes two frames after the reveal's request, while the mask still covers.
    EXPECT_FALSE(game->_Boss);
    Frames(1);
    EXPECT_FALSE(game->_Boss);
    Frames(1);
    ASSERT_TRUE(game->_Boss);
    // Two frames are about 0.03 s of the 0.5 s reveal, so the boss appears before the picture is
    // clear.
    EXPECT_TRUE(MaskPanel()._可见性());
    EXPECT_EQ(Scenes::FindObjectsOfType<Enemy_Boss>().size(), 1u);

    // The first entry: paused (time scale 1) and not allowed until the reveal ends.
    EXPECT_FALSE(Mgr_Game::_CanPlay());
    EXPECT_TRUE(Mgr_Game::_暂停游戏());
    // Play has to be allowed when the reveal ends, so the time is measured from the reveal's
    // request and not from the load.
    RunUntil([&] { return Mgr_Game::_CanPlay(); });
    EXPECT_NEAR(Time::unscaledTime() - masks[1].at, 0.5, 1.5 / 60);
    EXPECT_TRUE(Playing());
    EXPECT_EQ(masks.size(), 2u);
}

TEST_F(FlowsTest, RestartFromLevelThreeAtTimeScaleZeroLoadsLevelOneWithTheClockAtZero) {
    Enter();
    const int oldPlayer = game->_PC->object().instanceId();
    ASSERT_TRUE(game->_Boss);
    const int oldBoss = game->_Boss->object().instanceId();
    game->F_传送到关卡(3);  // carries the player and the boss into "level 3"
    RunUntil([&] { return InScene("GrenadeRange") && Playing() && Revealed(); });
    ASSERT_TRUE(game->_PC);
    EXPECT_EQ(game->_PC->object().instanceId(), oldPlayer) << "carried";
    Frames(30);
    EXPECT_GT(Mgr_Game::_GameTime(), 0.4f);

    game->F_游戏结束();
    EXPECT_EQ(Time::timeScale(), 0);
    ASSERT_TRUE(Over()._可见性());
    masks.clear();
    Button& restart = Restart();
    EventSystem::current().SetSelectedGameObject(&restart.object());
    restart.Press();
    EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), &restart.object()) << "the selection stays";
    EXPECT_TRUE(Over()._CG().interactable) << "and so does the panel";
    Frames(5);
    restart.Press();  // a second press replaces the first cover
    ASSERT_EQ(masks.size(), 2u);
    EXPECT_EQ(masks[1], (Mask{kCircle, 0.75f, true, false, kNone, 0}));

    RunUntil([&] { return !Over()._可见性(); });
    const double covered = Time::unscaledTime();
    EXPECT_NEAR(covered - masks[1].at, 0.75, 1.5 / 60) << "one restart, after the last press's cover";
    RunUntil([&] { return InScene("TestLevel"); });
    EXPECT_NEAR(Time::unscaledTime() - covered, 0.2 + 3.0 / 60, 1.5 / 60);
    EXPECT_EQ(Time::timeScale(), 0) << "still paused by the game over while it loads";
    EXPECT_FLOAT_EQ(Mgr_Game::_GameTime(), 0);
    ASSERT_EQ(masks.size(), 3u);
    EXPECT_EQ(masks[2], (Mask{kCircle, 0.5f, false, true, kNone, 0}));
    ASSERT_TRUE(game->_PC);
    EXPECT_NE(game->_PC->object().instanceId(), oldPlayer) << "a fresh Daru, not the carried one";
    EXPECT_FALSE(game->_PC->_Data()._Is死亡);
    EXPECT_EQ(Scenes::FindObjectsOfType<PlayerController>().size(), 1u);
    Frames(2);
    ASSERT_TRUE(game->_Boss);
    EXPECT_NE(game->_Boss->object().instanceId(), oldBoss) << "a fresh boss, not the carried one";
    EXPECT_EQ(Scenes::FindObjectsOfType<Enemy_Boss>().size(), 1u);

    RunUntil([&] { return Playing(); });
    EXPECT_NEAR(Time::unscaledTime() - masks[2].at, 0.5, 1.5 / 60);
    EXPECT_FLOAT_EQ(Mgr_Game::_GameTime(), 0);
    Frames(30);
    EXPECT_GT(Mgr_Game::_GameTime(), 0.4f) << "the clock runs again";
}

TEST_F(FlowsTest, ReturnToTheMenuFromPauseAllowsPlayBeforeItsRevealEnds) {
    Enter();
    Hud()._Btn_暂停游戏->Press();
    UI_Pause& pause = ui->F_GetUIPanel<UI_Pause>();
    ASSERT_TRUE(pause._可见性());
    EXPECT_EQ(Time::timeScale(), 0);
    masks.clear();
    pause._Btn_返回主页->Press();
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_EQ(masks[0], (Mask{kRect, 0.5f, true, false, kRight, 0}));
    EXPECT_TRUE(pause._可见性()) << "stays under the cover until the flow hides the panels";
    // Kept apart from the manager's own reference, so the test can see that the object itself was
    // destroyed and not merely let go.
    Ref<PlayerController> pc = game->_PC;

    RunUntil([&] { return masks.size() == 2; });
    // Cover and load take 0.5 + 0.05 = 0.55 s. This way back has no extra wait, unlike the entry's
    // 0.1 s and the restart's 0.2 s.
    EXPECT_NEAR(masks[1].at - masks[0].at, 0.5 + 3.0 / 60, 2.0 / 60);
    EXPECT_EQ(masks[1], (Mask{kRect, 0.5f, false, false, kRight, 0}));
    EXPECT_TRUE(InScene("MainMenu_New"));
    EXPECT_FALSE(pc) << "the player is destroyed";
    EXPECT_TRUE(Scenes::FindObjectsOfType<Enemy_Boss>().empty()) << "no boss is left alive in the menu";
    EXPECT_FALSE(Hud()._可见性());
    EXPECT_FALSE(pause._可见性());
    EXPECT_TRUE(Menu()._可见性());
    EXPECT_TRUE(Playing()) << "allowed at once, while the reveal still runs";
    EXPECT_TRUE(MaskPanel()._可见性());
}

TEST_F(FlowsTest, PortalChangeCarriesThePlayerKeepsTheClockAndIgnoresOtherIds) {
    Launcher::_关卡1 = "Level1";
    Launcher::_关卡2 = "Level2";
    Enter();
    for (int id : {0, 4, -1}) game->F_传送到关卡(id);
    Frames(60);
    EXPECT_EQ(masks.size(), 2u) << "ids outside 1 to 3: no mask, no load";

    Ref<PlayerController> pc = game->_PC;
    pc->transform().setPosition({5, 5, 0});
    Ref<Enemy_Boss> boss = game->_Boss;
    ASSERT_TRUE(boss);
    const int max = static_cast<int>(boss->_Max血量);
    boss->_Curr血量(static_cast<float>(max * 2 / 5));  // 40 % of its life left
    const float clock = Mgr_Game::_GameTime();
    game->F_传送到关卡(2);
    ASSERT_EQ(masks.size(), 3u);
    EXPECT_EQ(masks[2], (Mask{kCircle, 0.75f, true, false, kNone, 0}));
    RunUntil([&] { return masks.size() == 4; });
    // 0.75 s cover, 200 ms of real time, the load; play never stops meanwhile.
    EXPECT_NEAR(masks[3].at - masks[2].at, 0.75 + 0.2 + 3.0 / 60, 2.5 / 60);
    EXPECT_EQ(masks[3], (Mask{kCircle, 0.5f, false, true, kNone, 0}));
    EXPECT_TRUE(Playing());
    ASSERT_TRUE(pc) << "the same player, carried";
    EXPECT_EQ(game->_PC.get(), pc.get());
    EXPECT_TRUE(InScene("Level2"));
    SceneObject* bounds = Scenes::FindWithTag("C_显示同步边界");
    ASSERT_NE(bounds, nullptr);
    const Vec2 start = bounds->GetComponent<C_显示同步边界>()->F_Get_玩家初始位置();
    EXPECT_FLOAT_EQ(pc->transform().position().x, start.x) << "at level 2's start point";
    EXPECT_FLOAT_EQ(pc->transform().position().y, start.y);
    EXPECT_GT(Mgr_Game::_GameTime(), clock + 0.9f) << "the clock kept running";
    EXPECT_TRUE(Hud()._可见性());
    ASSERT_TRUE(boss) << "the same boss, carried";
    EXPECT_EQ(Hud()._资源条_Boss血量->_Text->text, std::to_string(max * 2 / 5) + "/" + std::to_string(max))
        << "the bar shows its current life, not full";
    EXPECT_EQ(Hud()._资源条_Boss血量->F_当前阶段(), 2);
    const Vec3 before = boss->transform().position();
    Frames(2);
    EXPECT_EQ(pc->transform().parent(), nullptr);
    EXPECT_NE(boss->transform().position(), before) << "moved off the view two frames after the reveal starts";
}

// The carried Daru stays out of the physics from the level change until he stands at the new
// level's start: the new scene's first physics step would otherwise find him at his old place
// among its objects (here level 2's exit, which would fire, and its cover would be lost under
// the arrival's reveal).
TEST_F(FlowsTest, ACarriedDaruMeetsNothingOfTheNextLevelBeforeHeStandsAtItsStart) {
    Launcher::_关卡2 = "Level2";
    std::ifstream in(testing_support::SourceDir() + "/assets/Scenes/Level2.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    Vec3 exitAt{0, 0, 0};
    for (const auto& o : scene["objects"])
        if (o.value("template", "") == "Map/C_下一关传送门") {
            const auto& p = o["transform"]["position"];
            exitAt = {p[0].get<float>(), p[1].get<float>(), 0};
        }
    Enter();
    game->_PC->transform().setPosition(exitAt);  // where level 2's exit will stand
    LogCapture log;
    game->F_传送到关卡(2);
    // A physics step in every frame, so the frame that activates the scene has one too.
    for (int n = 0; n < 300 && !(InScene("Level2") && Revealed() && Playing()); ++n) Frames(1, 0.02f);
    ASSERT_TRUE(InScene("Level2") && Revealed() && Playing());
    Frames(30, 0.02f);
    auto* exit = Scenes::FindObjectOfType<C_下一关传送门>();
    ASSERT_NE(exit, nullptr);
    EXPECT_FALSE(exit->_已触发) << "the exit did not fire under the arrival";
    EXPECT_EQ(log.Count(LogLevel::Error, "触发传送"), 0);
    ASSERT_TRUE(game->_PC);
    EXPECT_TRUE(game->_PC->_Rb2D->simulated()) << "back in the physics once placed";
}

TEST_F(FlowsTest, ALevelWithoutItsBoundaryObjectIsLoggedAndStillRevealed) {
    Launcher::_关卡1 = "GrenadeRange";
    LogCapture log;
    // Entering succeeds only if the reveal still ends and play is allowed, so this call already
    // checks that the missing object doesn't block the flow.
    Enter();
    EXPECT_EQ(log.Count(LogLevel::Error, "关卡「GrenadeRange」没有带C_显示同步边界的边界物体"), 1);
    ASSERT_TRUE(game->_PC);
    EXPECT_FLOAT_EQ(game->_PC->transform().position().x, 0) << "stays at the origin";
    EXPECT_TRUE(Hud()._可见性());
}

TEST_F(FlowsTest, ASceneOutsideTheBuildIsReportedAndTheCoverLifts) {
    LogCapture log;
    Launcher::_关卡1 = "Nowhere";
    Menu()._Btn_开始游戏->Press();
    // The second mask is the reveal. Waiting for it and for the mask to hide shows that a failed
    // load doesn't leave the screen covered.
    RunUntil([&] { return masks.size() == 2 && Revealed(); });
    EXPECT_EQ(log.Count(LogLevel::Error, "无法加载场景「Nowhere」"), 1);
    EXPECT_EQ(masks[1], (Mask{kRect, 0.5f, false, false, kRight, 0}));
    EXPECT_TRUE(InScene("MainMenu_New"));
    EXPECT_TRUE(Menu()._可见性()) << "the menu is back, usable";
    EXPECT_TRUE(Menu()._CG().interactable);

    // A portal to a scene outside the build: the player goes on where it is.
    Launcher::_关卡1 = "TestLevel";
    Enter();
    Launcher::_关卡2 = "Nowhere";
    game->F_传送到关卡(2);
    // Six masks: a cover and a reveal each for the failed entry, the successful entry and the
    // failed portal change.
    RunUntil([&] { return masks.size() == 6 && Revealed(); });
    EXPECT_EQ(masks[5], (Mask{kCircle, 0.5f, false, true, kNone, 0}));
    EXPECT_TRUE(InScene("TestLevel"));
    EXPECT_TRUE(game->_PC);
    EXPECT_TRUE(Playing());
}

TEST_F(FlowsTest, AGameOverDuringAPortalChangeStaysPausedAfterTheReveal) {
    Enter();
    game->F_传送到关卡(2);
    RunUntil([&] { return masks.size() == 4; });  // the reveal has started
    // The game over comes while the portal flow is still waiting for its reveal to finish, so the
    // end of that flow runs with the game already paused.
    game->F_游戏结束();
    RunUntil([&] { return Revealed(); });
    // A few frames more, so that an unpause arriving just after the mask hides would be caught
    // too.
    Frames(5);
    EXPECT_TRUE(Mgr_Game::_暂停游戏());
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(Over()._可见性());
}
