// The boss's life, hits and death, the game over after it, the cooldown ramp, the attack ids,
// the chase step and the chase point, and the boss getter.
#include <gtest/gtest.h>

#include <cmath>

#include "BossFixture.h"
#include "_02_Scripts/Event/Event_BossHP_Change.h"
#include "_02_Scripts/Manager/Mgr_Camera.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

using namespace eng;

namespace {
Vec2 XY(const Vec3& v) { return {v.x, v.y}; }
// The clamp matters for nearly parallel vectors: rounding can push the dot product slightly past
// 1, and acos would then return NaN. Neither vector may be zero, because normalize divides by the
// length.
float AngleBetween(Vec2 a, Vec2 b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}
}  // namespace

TEST_F(BossTest, AHitOf30At20LifeKillsOnceAndLaterHitsAreRefused) {
    // The log has to exist before Boss() runs, since the boss publishes its full life during the
    // start step inside that call.
    auto& bus = CreateObject("Bus").AddComponent<BusLog<Event_BossHP_Change>>();
    Enemy_Boss& b = Boss({6, 0});
    const float full = Tuning()._Boss血量;
    ASSERT_FALSE(bus.got.empty()) << "the start publishes the full life";
    EXPECT_FLOAT_EQ(bus.got.back()._当前Val, full);
    EXPECT_FLOAT_EQ(bus.got.back()._最大Val, full);
    // The log is cleared after life is set to 20, so the size check further down counts events
    // from the hits alone. The hit of 30 then gives 20 - 30 = -10.
    b._Curr血量(20);
    bus.got.clear();
    AudioRecorder::Clear();

    EXPECT_TRUE(b.BeAttack(Hit(30))) << "the killing hit is accepted";
    EXPECT_FLOAT_EQ(b._Curr血量(), -10) << "life is not clamped";
    ASSERT_EQ(bus.got.size(), 1u);
    EXPECT_FLOAT_EQ(bus.got[0]._当前Val, -10);
    // The change field is pinned at 0 although life fell by 30, so a listener can't read the size
    // of a hit from it.
    EXPECT_FLOAT_EQ(bus.got[0]._变动Val, 0);
    EXPECT_FLOAT_EQ(bus.got[0]._最大Val, full);
    EXPECT_TRUE(b._已经死亡());
    EXPECT_EQ(Sfx("BOSS_死亡_SFX"), 1);
    EXPECT_EQ(Sfx("BOSS_受伤_SFX"), 1);
    // The killing hit plays two animations at once, death on track 0 and the hit reaction on track
    // 1.
    EXPECT_EQ(Track(*b._BossModel, 0), "死亡");
    EXPECT_EQ(Track(*b._BossModel, 1), "受击");
    EXPECT_TRUE(b._Rb2D->isKinematic());
    EXPECT_EQ(glm::length(b._Rb2D->velocity()), 0);

    EXPECT_FALSE(b.BeAttack(Hit(30)));
    EXPECT_TRUE(bus.got.size() == 1u) << "a refused hit publishes nothing";
    EXPECT_FLOAT_EQ(b._Curr血量(), -10);
    EXPECT_EQ(Sfx("BOSS_死亡_SFX"), 1) << "it dies once";
    EXPECT_EQ(Sfx("BOSS_受伤_SFX"), 1);
    // The setter leaves the camp at 2 and logs one error. The count of one also shows that the
    // killing and refused hits above logged none.
    b._阵营(1);
    EXPECT_EQ(b._阵营(), 2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Boss阵营不可修复");
}

TEST_F(BossTest, TheGameOverComesOnce2Point5PhysicsSecondsAfterDeathWhileHitsGoOn) {
    std::vector<std::string> warnings;
    // The sink writes into a local vector by reference, so it has to be removed before that vector
    // goes out of scope.
    const int w = Log::AddSink([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Warning) warnings.push_back(text);
    });
    Enemy_Boss& b = Boss({6, 0});
    b.BeAttack(Hit(b._Curr血量() + 1));
    ASSERT_TRUE(b._已经死亡());
    int steps = 0;
    // The cap of 300 steps is 6 s, so a game over that doesn't come fails the test instead of
    // hanging it. The expected 2.5 s is 125 steps, and the tolerance allows one step either way.
    while (!game->_已结束游戏 && steps < 300) {
        EXPECT_FALSE(b.BeAttack(Hit(5)));
        Steps(1);
        ++steps;
    }
    EXPECT_NEAR(steps * 0.02f, 2.5f, 0.021f) << "steps until the game over: " << steps;
    EXPECT_TRUE(over->_可见性());
    // Full life, full energy: energy above 0.67 of its maximum.
    EXPECT_EQ(over->_当前结局, Enum_游戏结束::结局3_荣耀回归舞台);
    EXPECT_EQ(Time::timeScale(), 0) << "the game over pauses";
    Mgr_Game::_暂停游戏(false);
    // With the pause lifted, 200 steps run for 4 s. That is longer than the 2.5 s delay, so a
    // second game over set off by the refused hits would have shown up as a warning by now.
    Steps(200);
    Log::RemoveSink(w);
    for (const std::string& text : warnings) EXPECT_EQ(text.find("游戏已经结束"), std::string::npos) << "called again";
}

TEST_F(BossTest, TheBossKilledEndsTheGameWithTheEndingOfTheDarusState) {
    struct Case {
        const char* what;
        float L, E;
        Enum_游戏结束 ending;
    };
    const float full = Tuning()._玩家生命;
    // In the first row life of full + 10 gives ending 4 with energy at only 10. In the second,
    // energy of 100 does not save a dead Daru from ending 1.
    const Case cases[] = {{"life above its maximum", full + 10, 10, Enum_游戏结束::结局4_赛博造神},
                          {"dead", -1, 100, Enum_游戏结束::结局1_资本你赢了}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The getter hands back an existing boss, so the dead one from the previous row must be
        // gone before Boss() is called. The frame lets the destruction happen.
        if (game->_Boss) Destroy(game->_Boss->object());
        Frames(1);
        Mgr_Game::_暂停游戏(false);
        game->F_重置游戏结束();
        Enemy_Boss& b = Boss({6, 0});
        Player_StateData& d = Player()._Data();
        d._mCurr生命 = c.L;
        d._mCurr气力 = c.E;
        d._Is死亡 = c.L <= 0;
        // Writing life 0 through the setter kills the boss without a hit. The 130 steps are 2.6 s,
        // just past the 2.5 s delay.
        b._Curr血量(0);
        Steps(130);
        EXPECT_EQ(over->_当前结局, c.ending);
    }
}

TEST_F(BossTest, ADeadBossStopsWhereItIsAndItsBodyHurtsNoOneEvenMidDash) {
    Enemy_Boss& b = Boss({0, 0}, {0, 0});
    PlayerController& pc = Player();
    Steps(3);
    const float hurt = pc._Data()._Max生命() - Tuning()._碰撞伤害;
    EXPECT_FLOAT_EQ(pc._Data()._Curr生命(), hurt) << "a living boss's body hurts the Daru standing in it";

    // Mid-dash the body hurts as much as a dash does.
    b._开始固定出招 = true;
    b._固定出招ID = 1;
    b._攻击冷却Timer = -1;
    // The Daru stands 12 units below to give the dash a direction. The last life check compares
    // with the same value as before, so it also requires that these 20 steps cost him nothing.
    pc.transform().setPosition({0, -12, 0});
    Steps(20);
    ASSERT_TRUE(b._暂停追击);
    ASSERT_FLOAT_EQ(b._C_伤害检测->_伤害, Tuning()._冲刺伤害);
    b.BeAttack(Hit(b._Curr血量() + 1));
    ASSERT_TRUE(b._已经死亡());
    const Vec2 where = b._Rb2D->position();
    // Each round puts the Daru in the body for 0.4 s and then 10 units away for 0.1 s, which tests
    // a fresh contact as well as a lasting one.
    for (int i = 0; i < 4; ++i) {
        pc.transform().setPosition({where.x, where.y, 0});
        Steps(20);
        pc.transform().setPosition({where.x + 10, where.y, 0});
        Steps(5);
    }
    EXPECT_FLOAT_EQ(pc._Data()._Curr生命(), hurt) << "no hit from a dead boss";
    EXPECT_LT(glm::distance(b._Rb2D->position(), where), 1e-4f) << "frozen where it died";
    EXPECT_TRUE(b._Rb2D->isKinematic());
    EXPECT_EQ(Track(*b._BossModel, 0), "死亡");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(BossTest, TheCooldownFollowsTheGameClockNeverBelowItsFloor) {
    Enemy_Boss& b = Boss({6, 0});
    struct Case {
        float clock, floor, ramp, expected;
    };
    // The floor is 0 in the rows that use this value, so they expose the cap of 50 ramp steps:
    // 2000 / 40 is 50 and 3000 / 40 is 75, yet both give 5 * 0.8^50, about 0.00007.
    const float tiny = 5 * std::pow(0.8f, 50.0f);
    // Each full ramp period multiplies the base of 5 by 0.8. At 85 s, 85 / 40 gives two whole
    // periods, so 5 * 0.64 = 3.2; at 39.9 s there is none yet. A ramp of zero or less and a
    // negative clock take no step.
    const Case cases[] = {
        {0, 0.5f, 40, 5},         {39.9f, 0.5f, 40, 5},    {40, 0.5f, 40, 4},    {85, 0.5f, 40, 3.2f},
        {130, 0.5f, 40, 2.56f},   {2000, 0.5f, 40, 0.5f},  {1e9f, 0.5f, 40, 0.5f}, {2000, 0, 40, tiny},
        {3000, 0, 40, tiny},      {85, 0.5f, 0, 5},        {85, 0.5f, -40, 5},   {-10, 0.5f, 40, 5},
    };
    for (const Case& c : cases) {
        Mgr_Game::_GameTime(c.clock);
        b._攻速最短限制 = c.floor;
        b._攻速强化时间 = c.ramp;
        EXPECT_NEAR(b.F_计算攻击冷却(), c.expected, 1e-5f)
            << "clock " << c.clock << ", floor " << c.floor << ", ramp " << c.ramp;
    }
    Mgr_Game::_GameTime(std::nanf(""));
    EXPECT_NEAR(b.F_计算攻击冷却(), 5, 1e-5f) << "a clock that is not a number takes no step";
}

TEST_F(BossTest, TheFixedAttackSwitchPicksTheAttackAndUnknownIdsDash) {
    Enemy_Boss& b = Boss({6, 0});
    struct Case {
        int id;
        const char* firstAnimation;
    };
    const Case cases[] = {{1, "加速冲刺"}, {2, "释放子弹"}, {3, "释放子弹抬手"}, {4, "撒钱"},
                          {5, "召唤小怪"}, {0, "加速冲刺"}, {9, "加速冲刺"}};
    b._开始固定出招 = true;
    for (const Case& c : cases) {
        b._固定出招ID = c.id;
        b._攻击冷却Timer = -1;
        b.F_攻击调度();
        EXPECT_TRUE(b._是否释放技能中) << c.id;
        EXPECT_EQ(Track(*b._BossModel, 0), c.firstAnimation) << "id " << c.id;
        EXPECT_NEAR(b._攻击冷却Timer, 5, 1e-5f) << "the cooldown is set when an attack is chosen";
        b.StopAllRoutines();
        b._是否释放技能中 = false;
        // Idle goes back on track 0 so that a leftover animation can't satisfy the next row. Ids 0
        // and 9 follow each other and both expect the dash.
        b._BossModel->F_播放动画(0, "待机", true);
    }
    // One call takes one physics step off the timer, 1 - 0.02 = 0.98.
    b._攻击冷却Timer = 1;
    b.F_攻击调度();
    EXPECT_FALSE(b._是否释放技能中) << "no attack while the cooldown counts";
    EXPECT_NEAR(b._攻击冷却Timer, 0.98f, 1e-5f);
}

TEST_F(BossTest, TheChaseTurnsAtMost90DegreesASecondAndNeverExceedsItsSpeed) {
    Enemy_Boss& b = Boss({0, 0}, {0, -20});
    // The cases are laid out for this speed and acceleration.
    b._移动速度 = 10;
    b._加速度 = 3;
    b._Pos_目标点 = b._Rb2D->position() + Vec2(10, 0);
    struct Case {
        Vec2 v;
        Vec2 expected;  // (0, 0): checked by the rules only
    };
    const Case cases[] = {
        {{0, 0}, {10, 0}},       // at a standstill: full speed toward the point at once
        {{0.005f, 0.005f}, {10, 0}},
        {{0, 8}, {0, 0}},        // a quarter turn away
        {{-6, 0.01f}, {0, 0}},   // nearly opposite
        {{0, -15}, {0, 0}},      // faster than the cap
    };
    for (const Case& c : cases) {
        // A long timer keeps the chase from picking a new point and replacing the one set by hand
        // above.
        b._更新追击点间隔帧Timer = 1000;
        b._Rb2D->setVelocity(c.v);
        b.F_追击();
        const Vec2 v = b._Rb2D->velocity();
        if (c.expected != Vec2(0, 0)) {
            EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
            EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
            continue;
        }
        EXPECT_NEAR(AngleBetween(c.v, v), 1.8f, 1e-2f) << "90 degrees a second over one 0.02 s step";
        EXPECT_LT(AngleBetween(v, {1, 0}), AngleBetween(c.v, {1, 0})) << "it turns toward the point";
        EXPECT_LE(glm::length(v), 10 + 1e-4f);
        const float s = glm::length(c.v);
        // The speed closes in on 10 by a fraction 3 * 0.02 / 10 = 0.006 of the gap. From 8 it
        // becomes 8 + 2 * 0.006 = 8.012; from 15 it would be 14.97, which the cap cuts to 10.
        EXPECT_NEAR(glm::length(v), std::min(10.0f, s + (10 - s) * 3 * 0.02f / 10), 1e-4f);
    }
}

TEST_F(BossTest, TheChasePointKeepsTheFollowDistanceOnTheBossSide) {
    Enemy_Boss& b = Boss({20, 0}, {0, 0});
    b._跟随距离 = 10;  // the places below are laid out for it
    Random::Seed(7);
    for (int i = 0; i < 50; ++i) {
        const Vec2 p = b.F_寻找追击点();
        EXPECT_NEAR(glm::length(p), 10, 1e-4f) << "10 from the player";
        EXPECT_GE(p.x, -1e-4f) << "on the boss's side";
    }
    // At 3 units the boss is inside the follow distance of 10, so the circle is now centred on the
    // boss and the half facing away from the player is used.
    b.transform().setPosition({3, 0, 0});
    for (int i = 0; i < 50; ++i) {
        const Vec2 p = b.F_寻找追击点();
        EXPECT_NEAR(glm::distance(p, Vec2(3, 0)), 10, 1e-4f) << "10 from a boss that is too close";
        EXPECT_GE(p.x, 3 - 1e-4f) << "away from the player";
    }
    b.transform().setPosition({0, 0, 0});
    EXPECT_EQ(b.F_寻找追击点(), Vec2(0, 0)) << "on the player: its own position";
}

TEST_F(BossTest, TheBossGetterMakesOneBoss5UnitsOutsideTheView) {
    Player();
    Enemy_Boss* b = game->F_GetBoss();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(game->F_GetBoss(), b);
    Camera* cam = Mgr_Camera::Instance()->_Camera.get();
    ASSERT_NE(cam, nullptr);
    const Vec3 lb = cam->ScreenToWorldPoint({0, 0, 0.3f});
    const Vec3 rt = cam->ScreenToWorldPoint({float(Screen::width()), float(Screen::height()), 0.3f});
    const Vec2 p = XY(b->transform().position());
    // A corner beyond both edges passes neither test: one coordinate must lie 5 units outside
    // while the other stays within the view.
    const bool side = (std::abs(p.x - (lb.x - 5)) < 1e-3f || std::abs(p.x - (rt.x + 5)) < 1e-3f) &&
                      p.y >= lb.y - 1e-3f && p.y <= rt.y + 1e-3f;
    const bool edge = (std::abs(p.y - (lb.y - 5)) < 1e-3f || std::abs(p.y - (rt.y + 5)) < 1e-3f) &&
                      p.x >= lb.x - 1e-3f && p.x <= rt.x + 1e-3f;
    EXPECT_TRUE(side || edge) << p.x << ", " << p.y;
    // The id is copied before the boss is destroyed, and ids are compared because a new object may
    // reuse the old address.
    const auto firstId = b->object().instanceId();
    Destroy(b->object());
    Frames(1);
    Enemy_Boss* again = game->F_GetBoss();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->object().instanceId(), firstId) << "a new boss once the old one is gone";
}
