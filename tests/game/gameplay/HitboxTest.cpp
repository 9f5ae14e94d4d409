// The hitbox: camp filter, one hit per contact, exit, enable, area ticks and hit origins.
#include <gtest/gtest.h>

#include "GameplayFixture.h"

using namespace eng;

namespace {
// Written by the captureless lambda in Count, which can reach only globals. SetUp zeroes both, so
// no count carries over from the test before.
int g_callbacks = 0;
float g_lastDamage = 0;
}  // namespace

// Adds callback counting to the gameplay fixture. The base SetUp runs first. A test that wants
// callbacks counted subscribes its hitbox with Count and reads the two globals after stepping.
class HitboxTest : public GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        g_callbacks = 0;
        g_lastDamage = 0;
    }
    // Adds one more subscriber per call, so a hitbox passed in twice would raise the counter twice
    // for one accepted hit.
    static void Count(C_伤害检测& h) {
        h._攻击命中回调 += KRM::KRM_Delegate<float>([](float d) {
            ++g_callbacks;
            g_lastDamage = d;
        });
    }
};

TEST_F(HitboxTest, ContactHitsOncePerContactAndOnlyOtherCamps) {
    // Hits and callbacks are separate columns because a refusing target still receives the hit,
    // while the callback needs its acceptance. The second row therefore expects 1 hit and 0
    // callbacks.
    struct Case {
        const char* name;
        int hitboxCamp, targetCamp;
        bool accept;
        int hits, callbacks;
    } cases[] = {
        {"hostile, accepted", 1, 2, true, 1, 1},
        {"hostile, refused: marked, no callback", 1, 2, false, 1, 0},
        {"own camp passes through", 2, 2, true, 0, 0},
        {"player weapon on the player", 1, 1, true, 0, 0},
        {"obstacle camp", 1, 3, true, 1, 1},
    };
    for (const Case& c : cases) {
        // A fresh world per row keeps earlier targets and hitboxes out of the contact. SetUp ran
        // once for the whole table, so the counter is zeroed by hand as well.
        World::Get().Reset();
        World::Get().Init(AssetsDir());
        g_callbacks = 0;
        TestTarget& t = Target("T", {0, 0}, c.targetCamp, c.accept);
        C_伤害检测& h = Hitbox({0, 0}, c.hitboxCamp);
        h._伤害 = 7;
        Count(h);
        Steps(10);  // stays inside for many steps
        EXPECT_EQ(static_cast<int>(t.hits.size()), c.hits) << c.name;
        EXPECT_EQ(g_callbacks, c.callbacks) << c.name;
        if (c.callbacks) {
            EXPECT_FLOAT_EQ(g_lastDamage, 7) << c.name;
        }
        // The rows with equal camps leave the hit list empty, so hits[0] may be read only when a
        // hit is expected.
        if (c.hits) {
            const AttackInfo& a = t.hits[0];
            EXPECT_EQ(a.atk_阵营, c.hitboxCamp);
            EXPECT_FLOAT_EQ(a.atk_伤害, 7);
            EXPECT_FLOAT_EQ(a.atk_击退力度, 5);
            EXPECT_FALSE(a._是王之洗礼);
        }
    }
}

TEST_F(HitboxTest, TwoCollidersOfOneTargetAreOneHitAndExitUnmarks) {
    // The contract sits on the parent; both children carry colliders.
    SceneObject& root = Object("Boss", {0, 0});
    TestTarget& t = root.AddComponent<TestTarget>();
    // Two separate child colliders, one on each side of the centre, both touched by a hitbox at
    // the origin. Each has to lead to the one contract on Boss.
    for (float x : {-0.3f, 0.3f}) {
        SceneObject& part = Object("Part", {x, 0}, &root);
        part.AddComponent<BoxCollider2D>().setSize({0.4f, 0.4f});
    }
    C_伤害检测& h = Hitbox({0, 0});
    Steps(3);
    EXPECT_EQ(t.hits.size(), 1u) << "both colliders entered: one hit";
    EXPECT_TRUE(h.F_已标记(t));

    // Leaving one collider unmarks the target: the next area tick skips it.
    root.child(0).SetActive(false);
    // The exit arrives with a physics step, so the mark is read after stepping. The other child
    // still overlaps at this point, and the mark goes all the same.
    Steps(2);
    EXPECT_FALSE(h.F_已标记(t));
    h.F_对范围人员造成伤害();
    EXPECT_EQ(t.hits.size(), 1u);

    // A new entry hits again.
    root.child(0).SetActive(true);
    // The returning collider marks Boss anew and hits, although the other one never left: the
    // total goes from 1 to 2.
    Steps(3);
    EXPECT_EQ(t.hits.size(), 2u);

    // Moving away and back: a new contact, a new hit.
    MoveTo(h, {20, 0});
    Steps(2);
    EXPECT_FALSE(h.F_已标记(t));
    MoveTo(h, {0, 0});
    Steps(2);
    EXPECT_EQ(t.hits.size(), 3u);
}

TEST_F(HitboxTest, EnablingEmptiesTheMarkedSet) {
    TestTarget& t = Target("T", {0, 0}, 2, false);  // refused: stays marked
    C_伤害检测& h = Hitbox({0, 0});
    Steps(3);
    ASSERT_TRUE(h.F_已标记(t));
    // Toggling the component empties the set but leaves the physics contact in place, so no new
    // entry follows and the target is neither marked nor hit again.
    h.setEnabled(false);
    h.setEnabled(true);
    EXPECT_TRUE(h._Hsah_本次受击人员.empty());
    Steps(3);
    EXPECT_EQ(t.hits.size(), 1u) << "the ongoing contact is not a new entry";

    // A re-activated object starts a new contact with nobody marked.
    h.object().SetActive(false);
    Steps(2);
    h.object().SetActive(true);
    Steps(3);
    EXPECT_EQ(t.hits.size(), 2u);
}

TEST_F(HitboxTest, AreaTickHitsTheMarkedInEntryOrderAndDropsTheDestroyed) {
    TestTarget& a = Target("A", {5, 0});
    TestTarget& b = Target("B", {0, 0}, 2, false);
    TestTarget& c = Target("C", {-5, 0});
    C_伤害检测& h = Hitbox({0, 0});
    Count(h);
    // The set goes through {B}, {A}, {A, B} and {A, B, C}. B's first entry does not count for the
    // order, since B left before it came back behind A.
    Steps(2);  // B enters first
    MoveTo(h, {5, 0});
    Steps(2);  // A; B leaves
    MoveTo(h, {2.5f, 0});
    h.transform().setLocalScale({6, 6, 1});  // covers A and B
    Steps(2);
    MoveTo(h, {0, 0});
    h.transform().setLocalScale({12, 12, 1});  // covers all three
    Steps(2);
    // The entries above have already logged hits and raised callbacks. Both records are emptied so
    // that what follows measures the area tick alone.
    HitLog().clear();
    g_callbacks = 0;

    h.F_对范围人员造成伤害();
    EXPECT_EQ(HitLog(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(g_callbacks, 0) << "area ticks raise no callback";

    Destroy(b.object());
    World::Get().FlushDestroyed();
    HitLog().clear();
    h.F_对范围人员造成伤害();
    EXPECT_EQ(HitLog(), (std::vector<std::string>{"A", "C"}));
    // Size 2 shows that the tick removes the destroyed target from the set and does not merely
    // pass over it.
    EXPECT_EQ(h._Hsah_本次受击人员.size(), 2u);
    (void)a;
    (void)c;
}

TEST_F(HitboxTest, AreaTickWalksACopySoHandlersMayChangeTheSet) {
    TestTarget& a = Target("A", {0, 0});
    TestTarget& b = Target("B", {0, 0.2f});
    TestTarget& c = Target("C", {0, -0.2f});
    C_伤害检测& h = Hitbox({0, 0});
    Steps(2);
    ASSERT_EQ(h._Hsah_本次受击人员.size(), 3u);
    // All three enter in the same step, so their order is read from the set instead of assumed.
    // The names are copied now because one target will be destroyed during the tick.
    std::vector<std::string> order;
    for (auto& r : h._Hsah_本次受击人员) order.push_back(r->_GO().name());

    // The first one hit destroys the next one and empties the set.
    TestTarget& first = *dynamic_cast<TestTarget*>(h._Hsah_本次受击人员[0].get());
    TestTarget& second = *dynamic_cast<TestTarget*>(h._Hsah_本次受击人员[1].get());
    // Runs in the middle of the tick's walk. The third target is still hit after the set was
    // emptied, which works because the walk has its own copy.
    first.onHit = [&](TestTarget&) {
        Destroy(second.object());
        h.F_清空_本次受击人员();
    };
    HitLog().clear();
    h.F_对范围人员造成伤害();
    EXPECT_EQ(HitLog(), (std::vector<std::string>{order[0], order[2]}))
        << "the destroyed one is skipped, the rest of the walk goes on";
    EXPECT_TRUE(h._Hsah_本次受击人员.empty());
    (void)a;
    (void)b;
    (void)c;
}

TEST_F(HitboxTest, HitsComeFromTheAttackTransformOrFromBehindAProjectile) {
    TestTarget& t = Target("T", {10, 0});
    C_伤害检测& h = Hitbox({10, 0});
    SceneObject& marker = Object("Marker", {3, 4});
    h._Tsf_攻击位置 = Ref<Transform>(marker.transform());
    EXPECT_TRUE(h.F_对角色造成伤害(t));
    EXPECT_EQ(t.hits.back().atk_Pos, Vec2(3, 4));

    h._攻击位置是弹道方向 = Vec2(1, 0);
    // The marker is still assigned, so this also shows that a projectile direction wins over the
    // attack transform: 10 - 5 * 1 = 5 on x, measured from the hitbox and not from the marker.
    h.F_对角色造成伤害(t);
    EXPECT_EQ(t.hits.back().atk_Pos, Vec2(5, 0)) << "5 units behind a projectile flying right";

    C_伤害检测& plain = Hitbox({-2, 1});
    plain.F_对角色造成伤害(t);
    EXPECT_EQ(t.hits.back().atk_Pos, Vec2(-2, 1)) << "its own transform by default";
}

TEST_F(HitboxTest, ClearingTheCallbackDropsEverySubscriber) {
    Target("T", {0, 0});
    C_伤害检测& h = Hitbox({0, 0});
    Count(h);
    Count(h);
    h.F_清空回调();
    Steps(3);
    EXPECT_EQ(g_callbacks, 0);
    // The contact itself still delivers its hit; clearing affects the subscribers and nothing
    // else.
    EXPECT_EQ(HitLog().size(), 1u);
}
