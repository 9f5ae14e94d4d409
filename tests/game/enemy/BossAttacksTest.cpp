// The five attacks, the banknote volley and the two movement steps: geometry, counts, timing,
// what the boss looks like meanwhile, and how an attack ends when the player is gone or the
// boss dies.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "BossFixture.h"
#include "_02_Scripts/Enemy/Enemy_小怪.h"
#include "engine/core/Random.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Animator.h"

using namespace eng;

namespace {
Vec2 XY(const Vec3& v) { return {v.x, v.y}; }
template <class T> int Count() { return static_cast<int>(Scenes::FindObjectsOfType<T>().size()); }

// Runs `routine` on the boss as the scheduler would (busy flag set, chase and scheduler idle
// unless the attack runs its own), stepping until it ends or `seconds` pass; the step count.
int RunUntilIdle(Enemy_Boss& b, float seconds) {
    // Call this only after Start has set the busy flag; with the flag clear it runs no frame and
    // returns 0. The time limit keeps a stuck attack from hanging the test, so a return near
    // seconds / 0.02 means the flag may still be set.
    int steps = 0;
    while (b._是否释放技能中 && steps * 0.02f < seconds) {
        eng::World::Get().Frame(0.02f);
        ++steps;
    }
    return steps;
}
}  // namespace

// Tests call Quiet to place the boss and silence its own decisions, then Start to launch one
// attack, and step the world until the attack clears the busy flag itself.
class BossAttackTest : public BossTest {
protected:
    // The boss at `at`, the Daru at `player`, nothing scheduled: the test starts attacks.
    Enemy_Boss& Quiet(Vec2 at, Vec2 player) {
        Enemy_Boss& b = Boss(at, player);
        // The scheduler waits for this cooldown, so a huge value keeps it from launching an attack
        // in the middle of a test.
        b._攻击冷却Timer = 1e9f;
        b._更新追击点间隔帧Timer = 1 << 30;  // no new chase point
        // The chase target is the boss's own place, so nothing pulls him away from where the test
        // put him.
        b._Pos_目标点 = at;
        return b;
    }
    void Start(Enemy_Boss& b, Routine r) {
        // The flag goes up before the routine starts because the attack lowers it at its end. The
        // routine's first part already runs inside StartRoutine: tests check its sounds and flags
        // without a step in between.
        b._是否释放技能中 = true;
        b.StartRoutine(std::move(r));
    }
};

TEST_F(BossAttackTest, TheDashGoesBesideThePlayerThenChargesThroughHim) {
    // Both results lie 8 units from the first point, at right angles to the line joining the two
    // points; the last argument picks the side.
    EXPECT_EQ(Enemy_Boss::F_冲刺绕行点({5, 0}, {0, 0}, 0), Vec2(5, 8));
    EXPECT_EQ(Enemy_Boss::F_冲刺绕行点({5, 0}, {0, 0}, 1), Vec2(5, -8));

    Enemy_Boss& b = Quiet({0, 0}, {5, 0});
    PlayerController& pc = Player();
    const float full = pc._Data()._Curr生命();
    Start(b, b.Cor_冲刺());
    EXPECT_TRUE(b._暂停追击);
    EXPECT_FLOAT_EQ(b._C_伤害检测->_伤害, Tuning()._冲刺伤害);
    EXPECT_EQ(Sfx("BOSS_冲刺_SFX"), 1);
    float nearSide = 1e9f, nearPlayer = 1e9f;
    int steps = 0;
    while (b._是否释放技能中 && steps < 500) {
        Steps(1);
        ++steps;
        const Vec2 p = b._Rb2D->position();
        // Either side may be chosen, so the distance to the nearer of the two points counts.
        // Positions are seen only once per step, hence the running minimum.
        nearSide = std::min({nearSide, glm::distance(p, Vec2(5, 8)), glm::distance(p, Vec2(5, -8))});
        // The second dash sound marks the charge. Measuring only from then on keeps the earlier
        // run from counting as a pass through the player.
        if (Sfx("BOSS_冲刺_SFX") == 2) nearPlayer = std::min(nearPlayer, glm::distance(p, Vec2(5, 0)));
    }
    ASSERT_FALSE(b._是否释放技能中) << "the dash ends";
    // The bound is 1.5 units plus one 0.02 s step at 25 units a second: 1.5 + 0.5 = 2.0.
    EXPECT_LT(nearSide, 1.5f + 25 * 0.02f) << "the run reaches the point beside the player";
    EXPECT_LT(nearPlayer, 1.0f) << "the charge goes through the player";
    EXPECT_FLOAT_EQ(pc._Data()._Curr生命(), full - Tuning()._冲刺伤害) << "one dash hit";
    EXPECT_FALSE(b._暂停追击);
    EXPECT_FLOAT_EQ(b._C_伤害检测->_伤害, Tuning()._碰撞伤害) << "the body's own damage again";
    EXPECT_EQ(b._Tsf_Model->localPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(b._Tsf_Model->localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(Track(*b._BossModel, 0), "待机");
    const Vec2 v = b._Rb2D->velocity();
    // An assert, because normalizing a zero velocity below would give NaN instead of a direction.
    ASSERT_GT(glm::length(v), 0.1f);
    EXPECT_NEAR(glm::distance(b._Pos_目标点, b._Rb2D->position() + 4.0f * glm::normalize(v)), 0, 0.6f)
        << "the chase resumes toward a point 4 units ahead";
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(BossAttackTest, TheMovementStepsStopDeadOrBrakeLinearly) {
    Enemy_Boss& b = Quiet({0, 0}, {0, -30});
    // With the chase paused, the movement step alone drives the body.
    b._暂停追击 = true;
    b._是否释放技能中 = true;
    b._Rb2D->setLinearDrag(0);  // the steps' own speeds, without the body's drag

    // Move to a point, stopping on arrival.
    RoutineHandle h = b.StartRoutine(b.F_物理移动到位置({3, 0}, 10, 0.5f, 0.5f, true));
    int steps = 0;
    while (h.running() && steps < 200) Steps(1), ++steps;
    EXPECT_FALSE(h.running());
    EXPECT_EQ(b._Rb2D->velocity(), Vec2(0, 0));
    EXPECT_LT(glm::distance(b._Rb2D->position(), Vec2(3, 0)), 0.5f);

    // Charge arriving at about 40 units a second, braking: linear to 0 over 0.2 s.
    b._Rb2D->setVelocity({40, 0});
    h = b.StartRoutine(b.执行惯性冲刺({b._Rb2D->position().x + 2.5f, 0}, 50, 0.3f, 2, true, true));
    std::vector<float> speeds;
    steps = 0;
    while (h.running() && steps < 100) {
        Steps(1), ++steps;
        speeds.push_back(glm::length(b._Rb2D->velocity()));
    }
    EXPECT_FALSE(h.running());
    EXPECT_EQ(b._Rb2D->velocity(), Vec2(0, 0));
    // The first sample at the start of the brake (accelerated from 40), then ten linear steps.
    size_t first = 0;
    while (first + 1 < speeds.size() && speeds[first + 1] >= speeds[first]) ++first;
    // The loop below reads ten samples and the check after it reads index first + 10, so at least
    // first + 11 must exist.
    ASSERT_GE(speeds.size(), first + 11);
    const float s0 = speeds[first];
    EXPECT_GT(s0, 40);
    // With a start of 42 the samples run 42, 37.8, 33.6 and so on, a tenth of the start less per
    // step. The divisor must be a float: k / 10 in whole numbers would stay 0.
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(speeds[first + k], s0 * (1 - k / 10.0f), 1e-3f) << "brake step " << k;
    EXPECT_NEAR(speeds[first + 10], 0, 1e-2f);

    // Without the stop, arriving at 40 leaves half the top speed.
    b._Rb2D->setVelocity({40, 0});
    h = b.StartRoutine(b.执行惯性冲刺({b._Rb2D->position().x + 1, 0}, 50, 0.3f, 2, false, true));
    Steps(1);
    EXPECT_FALSE(h.running());
    // 25 is half of the 50 passed as top speed, not half of the 40 the body had on arrival.
    EXPECT_NEAR(glm::length(b._Rb2D->velocity()), 25, 1e-3f);
}

TEST_F(BossAttackTest, TheOrbitVolleyMakesTheNextWholeNumberOfBulletsTwoTenthsOfASecondApart) {
    struct Case {
        float count;
        int bullets;
        float seconds;  // until the attack ends
    };
    // 7.5 rounds up to 8 and takes as long as 8. A count of 0 makes no bullet but still takes 2.0
    // s; eight bullets add 8 * 0.2 = 1.6 s.
    for (const Case c : {Case{8, 8, 3.6f}, Case{7.5f, 8, 3.6f}, Case{0, 0, 2.0f}}) {
        SCOPED_TRACE(c.count);
        // Bullets outlive the attack that made them, so those of the previous case must go or they
        // would be counted again.
        for (Enemy_Boss_丑化弹* old : Scenes::FindObjectsOfType<Enemy_Boss_丑化弹>()) Destroy(old->object());
        Enemy_Boss& b = Quiet({0, 0}, {0, -30});
        b._丑化弹数量 = c.count;
        Start(b, b.Cor_丑化弹());
        EXPECT_EQ(Track(*b._BossModel, 0), "释放子弹抬手");
        // 25 steps (0.5 s) for the lift, seven gaps of 10 steps (0.2 s) between eight bullets, and
        // 3 steps to spare.
        Steps(25 + 7 * 10 + 3);
        EXPECT_EQ(Count<Enemy_Boss_丑化弹>(), c.bullets) << "all made within 1.6 s of the lift";
        const int steps = 25 + 7 * 10 + 3 + RunUntilIdle(b, 10);
        EXPECT_NEAR(steps * 0.02f, c.seconds, 0.03f);
        EXPECT_EQ(Count<Enemy_Boss_丑化弹>(), c.bullets);
        EXPECT_EQ(Sfx("BOSS_召唤_SFX"), c.bullets);
        for (Enemy_Boss_丑化弹* bullet : Scenes::FindObjectsOfType<Enemy_Boss_丑化弹>()) {
            EXPECT_FLOAT_EQ(bullet->_C_伤害检测->_伤害, 5);
            EXPECT_FLOAT_EQ(bullet->_C_伤害检测->_蓝量伤害, 10);
        }
        EXPECT_EQ(Track(*b._BossModel, 0), "释放子弹落手");
        AudioRecorder::Clear();
        Destroy(b.object());
        Frames(1);
    }
}

TEST_F(BossAttackTest, TheSummonMakesMinionsAroundThePlayerWhileTheBossIsTranslucentAndUnhittable) {
    Random::Seed(3);
    Enemy_Boss& b = Quiet({0, 6}, {0, -2});
    PlayerController& pc = Player();
    pc._Data()._拥有王之护盾 = true;  // the minions do not end the test
    // A player hitbox lying over the boss.
    SceneObject& h = CreateObject("Hitbox");
    h.transform().setPosition({0, 6, 0});
    h.AddComponent<RigidBody2D>().setBodyType(RigidbodyType2D::Kinematic);
    auto& c = h.AddComponent<CircleCollider2D>();
    c.setRadius(0.5f);
    c.setIsTrigger(true);
    h.AddComponent<C_伤害检测>()._阵营 = 1;
    Steps(2);
    // This proves that the hitbox can hurt the boss; without it the later check for no damage
    // could pass with a hitbox that never works.
    ASSERT_LT(b._Curr血量(), b._Max血量) << "the hitbox reaches the boss while it is solid";
    const float life = b._Curr血量();

    Start(b, b.Cor_隐身召唤小怪());
    ASSERT_TRUE(b._SkelAni_召唤小怪动画->object().activeSelf());
    std::set<Enemy_小怪*> seen;
    int steps = 0;
    // -1 marks a life value not sampled yet, so each is taken only once, at the first step of its
    // phase.
    float lowestAlpha = 1, lifeHidden = -1, lifeShownAgain = -1;
    while (b._是否释放技能中 && steps < 600) {
        pc.transform().setPosition({std::sin(steps * 0.05f) * 4, -2, 0});  // the Daru walks
        h.transform().setPosition(b.transform().position());                // the hitbox stays on the boss
        Steps(1), ++steps;
        for (Enemy_小怪* m : Scenes::FindObjectsOfType<Enemy_小怪>()) {
            // insert reports false for a minion already known, so each is measured only on the
            // step it first appears, before it can walk far from its starting place.
            if (!seen.insert(m).second) continue;
            const float d = glm::distance(XY(m->transform().position()), XY(pc.transform().position()));
            EXPECT_GE(d, 7 - 1e-3f);
            EXPECT_LE(d, 14 + 1e-3f);
            EXPECT_FLOAT_EQ(m->_Curr血量(), 30);
            EXPECT_FLOAT_EQ(m->_每秒扣血(), 5);
            EXPECT_FALSE(b._GO碰撞相关->activeSelf()) << "unhittable while minions appear";
            // Before 1.40 s the fade may still be under way, so the translucency is checked only
            // for minions that appear later.
            if (steps * 0.02f < 0.88f + 0.5f + 0.02f) continue;  // the fade starts with the first minion
            EXPECT_NEAR(b._BossModel->_SkelAni->skeleton()->alpha(), 0.6f, 0.01f) << "translucent";
            EXPECT_NEAR(b._SR_影子->color.a, 0.25f, 0.01f);
        }
        lowestAlpha = std::min(lowestAlpha, b._BossModel->_SkelAni->skeleton()->alpha());
        if (!b._GO碰撞相关->activeSelf() && lifeHidden < 0) lifeHidden = b._Curr血量();
        if (b._GO碰撞相关->activeSelf() && lifeHidden >= 0 && lifeShownAgain < 0) lifeShownAgain = b._Curr血量();
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(lifeHidden, life);
    EXPECT_FLOAT_EQ(lifeShownAgain, life) << "no hit while the colliders are hidden";
    EXPECT_NEAR(lowestAlpha, 0.6f, 0.01f);
    // 2.18 s plus 0.66 to 1.22 s per minion.
    EXPECT_GE(steps * 0.02f, 2.18f + 4 * 0.66f - 0.03f);
    EXPECT_LE(steps * 0.02f, 2.18f + 4 * 1.22f + 0.03f);
    EXPECT_TRUE(b._GO碰撞相关->activeSelf());
    EXPECT_NEAR(b._BossModel->_SkelAni->skeleton()->alpha(), 1, 1e-4f);
    EXPECT_NEAR(b._SR_影子->color.a, 0.5f, 1e-4f);
    EXPECT_LT(b._Curr血量(), life) << "hittable again once the colliders are back";
    Steps(15);
    EXPECT_FALSE(b._SkelAni_召唤小怪动画->object().activeSelf()) << "the figure fades out and hides";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(BossAttackTest, EveryMoneyThrowGivesOneVolleyEvenWhileThePreviousThrowStillPlays) {
    Enemy_Boss& b = Quiet({0, 6}, {0, -2});
    Start(b, b.Cor_撒币());
    EXPECT_EQ(Track(*b._BossModel, 0), "撒钱");
    Steps(30);  // 0.6 s: the money has left the hand, the animation (0.8 s) still plays
    ASSERT_EQ(Track(*b._BossModel, 0), "撒钱");
    EXPECT_FALSE(b._是否释放技能中) << "the throw itself lasts 0.5 s";
    // The second throw asks for an animation that is still on the track. If its volley were lost
    // there, 4 banknotes would be found below instead of 8.
    Start(b, b.Cor_撒币());
    Steps(150);
    EXPECT_EQ(Scenes::FindObjectsOfType<Enemy_Boss_钞票>().size(), 8u) << "four banknotes per throw";
    for (Enemy_Boss_钞票* n : Scenes::FindObjectsOfType<Enemy_Boss_钞票>()) {
        EXPECT_FLOAT_EQ(n->_C_伤害检测->_伤害, Tuning()._钞票落地弹伤害);
        EXPECT_TRUE(n->F_已落地());
    }
    EXPECT_EQ(Sfx("BOSS_钱堆落地_SFX"), 8);
    EXPECT_EQ(Track(*b._BossModel, 0), "待机");
}

TEST_F(BossAttackTest, TheLaserAimsAtThePlayerAndIsHiddenWhenTheAttackEndsEvenWithoutItsHideEvent) {
    Enemy_Boss& b = Quiet({0, 6}, {3, -2});
    Enemy_Boss_封杀弹& laser = *b._Enemy_Boss_封杀弹;
    laser.GetComponent<Animator>()->setEnabled(false);  // no animation to hide it
    Start(b, b.Cor_封杀弹());
    EXPECT_TRUE(b._暂停追击);
    EXPECT_EQ(Sfx("BOSS_激光_SFX"), 1);
    EXPECT_FALSE(laser.object().activeSelf());
    Steps(27);
    ASSERT_TRUE(laser.object().activeSelf());
    EXPECT_FLOAT_EQ(laser._C_伤害检测->_伤害, Tuning()._封杀弹伤害);
    const Vec2 toPlayer = glm::normalize(Vec2(3, -2) - XY(laser.transform().position()));
    // Both vectors have unit length, so a dot product of 1 means the laser's right axis points
    // straight at the player, measured from the laser's own position rather than the boss's.
    EXPECT_NEAR(glm::dot(XY(laser.transform().right()), toPlayer), 1, 1e-4f);
    const int steps = 27 + RunUntilIdle(b, 10);
    EXPECT_NEAR(steps * 0.02f, 3.5f, 0.03f);
    EXPECT_FALSE(laser.object().activeSelf());
    EXPECT_FALSE(b._暂停追击);
}

TEST_F(BossAttackTest, AnAttackWhosePlayerIsGoneEndsCleanly) {
    struct Case {
        int id;
        float goneAt;  // seconds into the attack
    };
    for (const Case c : {Case{1, 0.3f}, Case{2, 0.2f}, Case{3, 0.6f}, Case{4, 0.1f}, Case{5, 1.0f}}) {
        SCOPED_TRACE(c.id);
        if (game->_Boss) Destroy(game->_Boss->object());
        Frames(1);
        Enemy_Boss& b = Quiet({0, 6}, {1, -2});
        b._开始固定出招 = true;
        b._固定出招ID = c.id;
        // A cooldown already run out lets the direct call below launch the fixed attack at once,
        // through the real scheduler rather than Start.
        b._攻击冷却Timer = -1;
        b.F_攻击调度();
        ASSERT_TRUE(b._是否释放技能中);
        Steps(static_cast<int>(c.goneAt / 0.02f));
        game->F_清空玩家();
        // Out of reach again before the attack ends; otherwise the scheduler could launch the
        // fixed attack anew and raise the busy flag this test waits on.
        b._攻击冷却Timer = 1e9f;
        int steps = RunUntilIdle(b, 6);
        EXPECT_FALSE(b._是否释放技能中) << "not stuck busy (" << steps << " steps)";
        EXPECT_FALSE(b._暂停追击);
        EXPECT_FLOAT_EQ(b._C_伤害检测->_伤害, Tuning()._碰撞伤害);
        EXPECT_TRUE(b._C_伤害检测->object().activeSelf());
        EXPECT_TRUE(b._GO碰撞相关->activeSelf());
        EXPECT_FALSE(b._Enemy_Boss_封杀弹->object().activeSelf());
        EXPECT_EQ(b._Tsf_Model->localPosition(), Vec3(0, 1, 0));
        // 0.8 s for a model that was translucent when the attack broke off to fade back to full.
        Steps(40);
        EXPECT_NEAR(b._BossModel->_SkelAni->skeleton()->alpha(), 1, 1e-4f);
        EXPECT_TRUE(errors.empty()) << errors.front();
        // Cleared so that an error in one attack is not reported again for the next.
        errors.clear();
    }
}

TEST_F(BossAttackTest, DeathStopsTheRunningAttackAndItsVolley) {
    Enemy_Boss& b = Quiet({0, 6}, {0, -2});
    Start(b, b.Cor_丑化弹());
    // Bullets come at about 0.5 s and 0.7 s; 40 steps is 0.8 s, before the third at 0.9 s.
    Steps(25 + 15);  // two bullets
    b._Curr血量(0);
    Steps(150);
    EXPECT_EQ(Count<Enemy_Boss_丑化弹>(), 2) << "no bullet after death";

    if (game->_Boss) Destroy(game->_Boss->object());
    Frames(1);
    // A new reference, since b still names the boss destroyed above.
    Enemy_Boss& m = Quiet({0, 6}, {0, -2});
    Start(m, m.Cor_撒币());
    Steps(25);  // the money has left the hand: the volley runs
    const int before = Count<Enemy_Boss_钞票>();
    m._Curr血量(0);
    Steps(50);
    EXPECT_EQ(Count<Enemy_Boss_钞票>(), before) << "no banknote after death";
    // Shows that the volley really was cut short; had all four banknotes been out before the
    // death, the check above would prove nothing.
    EXPECT_LT(before, 4);
}
