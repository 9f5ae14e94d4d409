// Paired portals (lids, teleport, partner switching) and the next-level portal.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "_02_Scripts/Map/C_下一关传送门.h"
#include "_02_Scripts/Map/C_传送门.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"

using namespace eng;

namespace {
// Two portals 20 units apart on the x axis, so the Daru's x alone tells at which of them he is.
// The pointers stay null until Pair() has run.
class PortalTest : public MapTest {
protected:
    C_传送门* a = nullptr;
    C_传送门* b = nullptr;
    const Vec2 posA{0, 0}, posB{20, 0};

    // Links the two in both directions before the first frame runs, then gives them two frames to
    // start. A test calls this before it uses a or b.
    void Pair() {
        a = &Spawn<C_传送门>("Map/C_传送门", posA);
        b = &Spawn<C_传送门>("Map/C_传送门", posB);
        a->_目标传送门 = Ref<C_传送门>(*b);
        b->_目标传送门 = Ref<C_传送门>(*a);
        Frames(2);
    }
    // Reads the lid's state from its animator parameter, so the answer does not depend on how far
    // the lid has moved.
    static bool Open(const C_传送门& p) { return p._Ani_井盖->GetBool("是打开"); }
};
}  // namespace

TEST_F(PortalTest, FirstFrameSwitchesThePortalOnWithItsLidClosed) {
    Pair();
    for (C_传送门* p : {a, b}) {
        EXPECT_TRUE(p->_启用());
        EXPECT_TRUE(p->_Ani_井盖->GetBool("启用"));
        EXPECT_TRUE(p->_Ani_井盖->IsInState("关闭"));
        EXPECT_NEAR(p->transform().Find("井盖")->localPosition().x, 0, 1e-4f) << "lid over the hole";
    }
}

// Follows a round trip. The Daru starts outside the zones and is moved inwards in steps, with
// frames in between so that the physics notices each entry and exit.
TEST_F(PortalTest, ArrivalSwitchesThePartnerOffUntilThePlayerWalksOutOfItsZone) {
    Pair();
    PlayerController& daru = Player();
    Place(daru, {-6, 0});
    Frames(3);
    Place(daru, {-2, 0});  // the animation zone
    Frames(5);
    EXPECT_TRUE(Open(*a)) << "the lid opens for the player";
    Place(daru, posA);     // the teleport zone
    Frames(3);
    EXPECT_FALSE(b->_启用()) << "the partner is switched off before the arrival";
    // With the three frames above this is about 0.15 s after stepping in, still short of the 0.2 s
    // delay. The next wait brings it to 0.35 s, well past it.
    Seconds(0.1f);
    EXPECT_NEAR(At(daru).x, posA.x, 1e-3f) << "still at the departure portal 0.1 s after stepping in";
    Seconds(0.2f);
    EXPECT_NEAR(At(daru).x, posB.x, 1e-3f) << "moved onto the partner after 0.2 s";
    EXPECT_NEAR(At(daru).y, posB.y, 1e-3f);

    // Standing in the partner: no lid, no return trip, also long after the 1.8 s re-enabling.
    Seconds(3);
    EXPECT_NEAR(At(daru).x, posB.x, 1e-3f);
    // Time alone does not bring the partner back while the player stands in it. Otherwise it would
    // send him straight back to where he came from.
    EXPECT_FALSE(b->_启用());
    EXPECT_FALSE(Open(*b));
    EXPECT_TRUE(a->_启用());
    EXPECT_FALSE(Open(*a)) << "the departure lid closed when the player left its zone";

    Place(daru, posB + Vec2(5, 0));  // out of the partner's zone
    Frames(3);
    EXPECT_TRUE(b->_启用()) << "walking out switches the partner on again";
    Place(daru, posB + Vec2(2, 0));  // the next approach opens its lid
    Frames(3);
    EXPECT_TRUE(Open(*b));
    Place(daru, posB);               // and it works the other way
    // Twice the teleport delay, so the return trip is over when the position is read.
    Seconds(0.4f);
    EXPECT_NEAR(At(daru).x, posA.x, 1e-3f);
    EXPECT_FALSE(a->_启用());
}

// The teleport zone is the glowing lid: feet anywhere on it carry the Daru, feet beside it (where
// the open lid already glows) do not.
TEST_F(PortalTest, ADaruStandingAnywhereOnTheGlowingLidIsCarriedAndOneBesideItIsNot) {
    // The offsets bracket the edge of the zone from both sides: along x, 0.9 is carried and 1.9 is
    // not; along y, 0.4 is and 1.2 is not. Negative offsets show that the zone does not lean to
    // one side.
    const struct {
        Vec2 feet;  // from the lid's centre
        bool carried;
    } cases[] = {{{0, 0}, true},       {{0.9f, 0}, true},     {{-0.9f, 0}, true},  {{0, 0.4f}, true},
                 {{0, -0.4f}, true},   {{0.6f, 0.3f}, true},  {{-0.6f, -0.3f}, true},
                 {{1.9f, 0}, false},   {{-1.9f, 0}, false},   {{0, 1.2f}, false},  {{0, -1.1f}, false},
                 {{1.5f, 0.6f}, false}};
    PlayerController& daru = Player();
    float y = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "feet at (" << c.feet.x << ", " << c.feet.y << ")");
        // The earlier pairs stay in the scene, so each new one stands 40 units further up, out of
        // their reach.
        y += 40;  // a fresh pair for each case
        auto& from = Spawn<C_传送门>("Map/C_传送门", {0, y});
        auto& to = Spawn<C_传送门>("Map/C_传送门", {20, y});
        from._目标传送门 = Ref<C_传送门>(to);
        to._目标传送门 = Ref<C_传送门>(from);
        Place(daru, {-6, y});
        Frames(3);
        Place(daru, Vec2(0, y) + c.feet);
        Seconds(0.5f);
        // The portals stand at x = 0 and x = 20, so 10 is halfway and tells a carried Daru from
        // one left near the departure portal.
        EXPECT_EQ(At(daru).x > 10, c.carried);
        if (!c.carried) {
            EXPECT_TRUE(Open(from)) << "beside the lid, which is open and glows";
        }
    }
}

// The delay runs on scaled time. Time stops about 0.05 s into it, and a real second, five times
// the whole delay, moves nobody. Once time runs again, 0.3 s covers what was left.
TEST_F(PortalTest, PauseHoldsThePlayerAtTheDeparturePortal) {
    Pair();
    PlayerController& daru = Player();
    Place(daru, {-6, 0});
    Frames(2);
    Place(daru, posA);
    Frames(3);
    Time::setTimeScale(0);
    Seconds(1);
    EXPECT_NEAR(At(daru).x, posA.x, 1e-3f);
    Time::setTimeScale(1);
    Seconds(0.3f);
    EXPECT_NEAR(At(daru).x, posB.x, 1e-3f);
}

TEST_F(PortalTest, PlayerGoneDuringTheTeleportDelayIsLeftAlone) {
    Pair();
    PlayerController& daru = Player();
    Place(daru, {-6, 0});
    Frames(2);
    Place(daru, posA);
    Frames(3);
    Destroy(daru.object());
    LogCapture log;
    Seconds(2.5f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries()[0].text);
    EXPECT_TRUE(a->_启用());
}

// A portal asks for the tag and the player component together. Each round offers one without the
// other, first to the paired portal and then to the next-level portal, which stands at y = 10,
// clear of the pair.
TEST_F(PortalTest, ColliderWithoutTheTagOrWithoutThePlayerComponentIsIgnoredByEveryPortal) {
    Pair();
    auto& exit = Spawn<C_下一关传送门>("Map/C_下一关传送门", {0, 10});
    exit._下一关ID = 2;
    for (bool tagged : {true, false}) {
        SCOPED_TRACE(tagged ? "tagged, no player component" : "player component, no tag");
        SceneObject* o = &Body({-6, 0});
        if (!tagged) {
            o = &Player().object();
            o->setTag("Untagged");
        }
        Frames(2);
        Place(*o, posA);
        Seconds(0.5f);
        EXPECT_FALSE(Open(*a));
        EXPECT_NEAR(o->transform().position().x, posA.x, 1e-3f) << "not teleported";
        Place(*o, {0, 10});
        Frames(3);
        EXPECT_FALSE(exit._已触发);
        Destroy(*o);
        Frames(2);
    }
}

// Walking in fires for ids above 0, with no upper limit checked by the portal itself, which is why
// 4 still fires here.
TEST_F(PortalTest, NextLevelPortalHidesItsMarkerAndFiresOnceForAValidId) {
    struct Case {
        int id;
        bool fires;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {3, true}, {4, true}};  // the manager ignores 4
    PlayerController& daru = Player();
    for (const Case& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id));
        auto& exit = Spawn<C_下一关传送门>("Map/C_下一关传送门", {0, 0});
        exit._下一关ID = c.id;
        ASSERT_EQ(exit.tag(), "下一关传送门");
        Place(daru, {8, 0});
        Frames(1);
        EXPECT_FALSE(exit.GetComponentInChildren<SpriteRenderer>(true)->enabled()) << "an invisible trigger";
        LogCapture log;
        // The second visit tests the flag: the portal has already fired, so the log must still
        // hold one message and not two.
        for (int visit = 0; visit < 2; ++visit) {  // in, out and in again
            Place(daru, {0, 0});
            Frames(3);
            Place(daru, {8, 0});
            Frames(3);
        }
        EXPECT_EQ(exit._已触发, c.fires);
        // The portal logs this message at error level each time it fires, so counting it counts
        // the firings.
        EXPECT_EQ(log.Count(LogLevel::Error, "触发传送"), c.fires ? 1 : 0);
        // The next case spawns its portal on the same spot, so this one has to be gone first.
        Destroy(exit.object());
        Frames(2);
    }
}

// The id and the flag are checked where the player walks in, not in F_触发传送 itself. Three calls
// therefore log three messages, even with id 0 and with the flag already set by the first call.
TEST_F(PortalTest, DirectCallFiresWhateverTheIdAndTheFlagEveryTime) {
    for (int id : {0, 2}) {
        SCOPED_TRACE("id " + std::to_string(id));
        auto& exit = Spawn<C_下一关传送门>("Map/C_下一关传送门", {0, 0});
        exit._下一关ID = id;
        Frames(1);
        LogCapture log;
        for (int i = 0; i < 3; ++i) exit.F_触发传送();
        EXPECT_TRUE(exit._已触发);
        EXPECT_EQ(log.Count(LogLevel::Error, "触发传送"), 3) << "the flag guards only the trigger";
        Destroy(exit.object());
        Frames(1);
    }
}
