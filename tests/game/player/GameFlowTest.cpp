// The game-flow manager: the three statics, the endings and their once-per-game rule, pause
// and continue, the player getter's switches, the off-screen point and the skeleton fade.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "_02_Scripts/Manager/Mgr_Camera.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Tween.h"

using namespace eng;

// Covers the order of the checks as well as their limits: no player or a dead one comes first,
// then life above its maximum, then energy above 0.67 of its maximum, and ending 2 is what
// remains.
TEST_F(PlayerTest, EndingsFollowLifeAndEnergyWithStrictComparisons) {
    struct Case {
        const char* what;
        bool player, dead;
        float L, Lmax, E, Emax;
        Enum_游戏结束 ending;
    };
    // The rows overlap on purpose. The dead Daru has 90 energy and still gets ending 1, and 210 of
    // 200 life with 90 energy gives ending 4, not 3.
    const Case cases[] = {
        {"no player", false, false, 0, 0, 0, 0, Enum_游戏结束::结局1_资本你赢了},
        {"dead", true, true, 150, 200, 90, 100, Enum_游戏结束::结局1_资本你赢了},
        {"energy above 0.67", true, false, 150, 200, 68, 100, Enum_游戏结束::结局3_荣耀回归舞台},
        {"energy exactly 0.67 is not above", true, false, 150, 200, 67, 100, Enum_游戏结束::结局2_深藏功与名},
        {"life above its maximum", true, false, 210, 200, 90, 100, Enum_游戏结束::结局4_赛博造神},
        {"life at its maximum is not above", true, false, 200, 200, 0, 100, Enum_游戏结束::结局2_深藏功与名},
        {"life at its maximum, high energy", true, false, 200, 200, 68, 100, Enum_游戏结束::结局3_荣耀回归舞台},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->F_清空玩家();
        Frames(1);
        if (c.player) {
            // The old Daru was cleared above, so this makes a new one. With player false none is
            // made, and the ending is chosen without one.
            Player_StateData& d = Player()._Data();
            d._Is死亡 = c.dead;
            // Written to the fields directly, which puts 210 of 200 in place exactly as the row
            // says.
            d._mCurr生命 = c.L;
            d._mMax生命 = c.Lmax;
            d._mCurr气力 = c.E;
            d._mMax气力 = c.Emax;
        }
        // Without the reset the once-per-game rule would keep the first row's ending for all the
        // others.
        game->F_重置游戏结束();
        // Lifted before the call, so the pause seen below is the work of this row's ending.
        Mgr_Game::_暂停游戏(false);
        game->F_游戏结束();
        EXPECT_EQ(over->_当前结局, c.ending);
        EXPECT_TRUE(over->_可见性());
        EXPECT_TRUE(Mgr_Game::_暂停游戏());
        EXPECT_EQ(Time::timeScale(), 0);
    }
}

TEST_F(PlayerTest, AnEndingIsChosenOncePerGame) {
    Player_StateData& d = Player()._Data();
    d._mCurr气力 = 90;  // ending 3
    game->F_游戏结束();
    ASSERT_EQ(over->_当前结局, Enum_游戏结束::结局3_荣耀回归舞台);

    // The Daru's death sequence calls in later: nothing changes, nothing is shown again.
    d._Is死亡 = true;
    // Panel and pause are put back by hand, so a second ending would be seen in either of them.
    over->F_直接隐藏();
    Mgr_Game::_暂停游戏(false);
    game->F_游戏结束();
    EXPECT_EQ(over->_当前结局, Enum_游戏结束::结局3_荣耀回归舞台);
    EXPECT_FALSE(over->_可见性());
    EXPECT_FALSE(Mgr_Game::_暂停游戏());

    // A restart starts a new game.
    game->F_重新开始本关卡();
    game->F_游戏结束();
    // A dead Daru and no Daru both give ending 1, so the result holds whichever the restart
    // leaves. It differs from the ending 3 above, which proves a new choice was made.
    EXPECT_EQ(over->_当前结局, Enum_游戏结束::结局1_资本你赢了);
    EXPECT_TRUE(over->_可见性());
}

TEST_F(PlayerTest, PauseShowsThePanelAndContinueOnlyUnpauses) {
    game->F_暂停游戏();
    EXPECT_TRUE(pause->_可见性());
    EXPECT_TRUE(Mgr_Game::_暂停游戏());
    EXPECT_EQ(Time::timeScale(), 0);
    // Continuing restores the time scale but leaves the panel alone, so code that calls it from
    // elsewhere must hide the panel itself.
    game->F_继续游戏();
    EXPECT_FALSE(Mgr_Game::_暂停游戏());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(pause->_可见性()) << "the pause panel hides itself";
}

TEST_F(PlayerTest, TheClockRunsOnlyWhilePlayIsAllowedAndNotPaused) {
    Mgr_Game::_CanPlay(false);
    // Ten frames of 0.1 s would add a full second if the clock were running.
    Frames(10, 0.1f);
    EXPECT_EQ(Mgr_Game::_GameTime(), 0) << "not before play is allowed";
    Mgr_Game::_CanPlay(true);
    Frames(10, 0.1f);
    // The tolerance covers the rounding of ten additions of 0.1.
    EXPECT_NEAR(Mgr_Game::_GameTime(), 1.0f, 1e-4f);
    Mgr_Game::_暂停游戏(true);
    Frames(10, 0.1f);
    EXPECT_NEAR(Mgr_Game::_GameTime(), 1.0f, 1e-4f) << "not while paused";
}

TEST_F(PlayerTest, ThePlayerGetterHonoursItsSwitchAndTheClearing) {
    // The next request uses the switch up: it returns null, and the one after it makes a player
    // again.
    game->F_禁用下一个场景生成角色();
    EXPECT_EQ(game->F_GetPlayer(), nullptr) << "the switch makes no player";
    EXPECT_EQ(Count<PlayerController>(), 0);
    PlayerController* first = game->F_GetPlayer();
    ASSERT_NE(first, nullptr) << "it holds for one request only";
    // The raw pointer cannot tell whether its object still lives, and the Ref can.
    Ref<PlayerController> ref(first);
    game->F_清空玩家();
    // The manager forgets the player at once, while the object itself goes with the next frame.
    EXPECT_FALSE(game->_PC.isSet());
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_NE(game->F_GetPlayer(), nullptr);
}

TEST_F(PlayerTest, TheOffScreenPointLiesExactlyBeyondOneEdge) {
    Camera* cam = Mgr_Camera::Instance()->_Camera.get();
    ASSERT_NE(cam, nullptr);
    // Off the origin, so a point worked out from the screen size alone would fail.
    cam->transform().setPosition({3, -2, -15});
    // Screen zero is the lower left corner, so lb and rt hold the smallest and largest visible
    // coordinates.
    const Vec3 lb = cam->ScreenToWorldPoint({0, 0, 0});
    const Vec3 rt = cam->ScreenToWorldPoint({float(Screen::width()), float(Screen::height()), 0});
    bool sides[4] = {};
    for (int i = 0; i < 60; ++i) {
        const Vec2 p = game->F_获取屏幕外的生成位置(5);
        const bool inX = p.x >= lb.x && p.x <= rt.x, inY = p.y >= lb.y && p.y <= rt.y;
        // Exact comparison is meant: one coordinate lies precisely 5 beyond an edge while the
        // other stays within the view, so a point diagonally off a corner fails.
        if (p.x == lb.x - 5 && inY) sides[0] = true;
        else if (p.x == rt.x + 5 && inY) sides[1] = true;
        else if (p.y == lb.y - 5 && inX) sides[2] = true;
        else if (p.y == rt.y + 5 && inX) sides[3] = true;
        else ADD_FAILURE() << "(" << p.x << ", " << p.y << ") is on no side";
    }
    // If the sides are equally likely, 60 draws miss one of them about once in ten million runs.
    EXPECT_TRUE(sides[0] && sides[1] && sides[2] && sides[3]) << "each side is drawn";
}

TEST_F(PlayerTest, TheSkeletonFadeCallsBackEveryTimeAndNeverWritesIntoARemovedSkeleton) {
    SceneObject& o = CreateObject("Skel");
    auto& skel = o.AddComponent<SkeletonAnimation>();
    skel.setSkeletonData(Resources::LoadAsset<SkeletonData>("Skeletons/Daru_Singer"));
    ASSERT_NE(skel.skeleton(), nullptr);
    int calls = 0;
    auto count = [&] { ++calls; };

    Mgr_Game::F_控制skel动画透明度(&skel, 0.25f, 0, count);
    EXPECT_EQ(skel.skeleton()->alpha(), 0.25f);
    EXPECT_EQ(calls, 1) << "a zero duration sets and calls back in the same call";

    Mgr_Game::F_控制skel动画透明度(nullptr, 1, 1, count);
    EXPECT_EQ(calls, 2) << "no component: at once";

    Mgr_Game::F_控制skel动画透明度(&skel, 1, 0.5f, count);
    // 0.3 s of the 0.5 s fade, so it is under way but not finished; the next 15 frames take it to
    // 0.6 s.
    Frames(15, 0.02f);
    EXPECT_EQ(calls, 2);
    EXPECT_GT(skel.skeleton()->alpha(), 0.25f);
    Frames(15, 0.02f);
    EXPECT_EQ(calls, 3) << "when the fade completes";
    EXPECT_FLOAT_EQ(skel.skeleton()->alpha(), 1);

    // Removed while fading: the fade stops writing (the sanitizers would see a write into
    // freed memory) and the caller still hears that it is over.
    Mgr_Game::F_控制skel动画透明度(&skel, 0, 0.5f, count);
    // 0.1 s in, so the fade is certainly still running when its object goes.
    Frames(5, 0.02f);
    Destroy(o);
    Frames(30, 0.02f);
    // Exactly one more call: the removal must neither swallow the callback nor cause it twice.
    // skel is not touched here because its object is gone.
    EXPECT_EQ(calls, 4);
}
