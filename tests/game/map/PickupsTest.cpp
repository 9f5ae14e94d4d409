// Breakables, chests (the spray-only one too) and pick-up items: hits, breaking, drops, the
// hops, the flight to the Daru and the grant.
#include <gtest/gtest.h>

#include "game/player/PlayerFixture.h"
#include "_02_Scripts/Map/C_可破坏障碍.h"
#include "_02_Scripts/Map/C_宝箱.h"
#include "_02_Scripts/Map/C_宝箱_TF.h"
#include "_02_Scripts/Map/C_道具.h"
#include "_05_Data/SOData_数值.h"
#include "engine/core/Resources.h"

using namespace eng;

namespace {
// Loads the template at the path as T and puts a copy of it at pos, on the z = 0 plane and
// unrotated (the quaternion takes w first). T may be a base of the template's own class: the
// weapon table below loads the spray-only chest as C_宝箱.
template <class T> T& Place(const std::string& path, Vec2 pos) {
    T* proto = Resources::Load<T>(path);
    EXPECT_NE(proto, nullptr) << path;
    return Instantiate(*proto, Vec3(pos.x, pos.y, 0), Quat(1, 0, 0, 0));
}
// The defaults make an ordinary hit of camp 1, which obstacles accept. Camp 2 stands for the
// boss's side, and the spray flag is what the spray-only chest asks for.
AttackInfo Hit(float damage, int camp = 1, bool spray = false) {
    AttackInfo a(damage);
    a.atk_阵营 = camp;
    a._是王之洗礼 = spray;
    return a;
}
}  // namespace

// The life is looked at before a hit is taken off it, so the hit that spends it does not break the
// crate. Here 60 and 50 bring the life to -10 with the crate still standing, and the next hit, of
// just 1, breaks it.
TEST_F(PlayerTest, AnObstacleShakesUnderHitsAndBreaksAtTheFirstHitThatFindsItSpent) {
    auto& crate = Place<C_可破坏障碍>("Map/C_可破坏障碍_木箱", {4, 0});
    const Vec3 home = crate._Tsf_Model->localPosition();
    // The Ref turns false once the crate is destroyed, so the test can ask whether it is gone
    // without touching a dead object.
    Ref<C_可破坏障碍> ref(crate);
    EXPECT_FALSE(crate.BeAttack(Hit(60, 2))) << "the boss's camp does not hurt obstacles";
    EXPECT_TRUE(crate.BeAttack(Hit(60)));
    EXPECT_TRUE(crate._Tween_震动.IsActive());
    EXPECT_TRUE(crate.BeAttack(Hit(50)));
    EXPECT_FLOAT_EQ(crate._血量, -10);
    // 0.6 s, long enough for the shake to run out before the model's position is compared.
    Frames(30, 0.02f);
    ASSERT_TRUE(ref) << "spent but still there";
    EXPECT_EQ(crate._Tsf_Model->localPosition(), home) << "the shake ends where it began";
    EXPECT_TRUE(crate.BeAttack(Hit(1)));
    // The broken flag is set within the hit itself while the object goes with the next frame, so
    // crate may still be used here but not after the Frames call below.
    EXPECT_TRUE(crate._已经被波坏());
    EXPECT_FALSE(crate.BeAttack(Hit(1))) << "broken: refused until it is gone";
    Frames(1, 0.02f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Count<C_道具>(), 0) << "obstacles drop nothing";
    EXPECT_EQ(AudioRecorder::Count(), 0) << "and play no sound";
}

TEST_F(PlayerTest, AChestDropsOneItemOfItsListWhenItBreaks) {
    auto& chest = Place<C_宝箱>("Map/C_宝箱", {4, 1});
    ASSERT_EQ(chest._List_道具Prefab.size(), 13u) << "every kind";
    // Cut to a single kind, the list leaves one possible drop, so the kind can be checked exactly.
    chest._List_道具Prefab = {Ref<C_道具>(Resources::Load<C_道具>("Map/道具/C_道具_科技_中"))};
    chest._血量 = 40;
    // The life goes 40, 20, 0, and the third hit finds it spent and breaks the chest.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(chest.BeAttack(Hit(20)));
    EXPECT_FALSE(chest.BeAttack(Hit(20))) << "the third accepted hit broke it";
    Frames(1, 0.02f);
    std::vector<C_道具*> items = Scenes::FindObjectsOfType<C_道具>();
    ASSERT_EQ(items.size(), 1u) << "one item, however many hits";
    EXPECT_EQ(items[0]->_Enum_道具, Enum_道具::科技_中);
    EXPECT_EQ(Count<C_宝箱>(), 0);
    EXPECT_EQ(AudioRecorder::Count("道具掉落_SFX"), 1);
    EXPECT_EQ(AudioRecorder::Count("障碍物破坏_宝箱_SFX"), 1);
    // The drop: a slide and two hops in real time, then a bob on the spot.
    C_道具& item = *items[0];
    EXPECT_GT(glm::length(item._Rb2D->velocity()), 0);
    EXPECT_TRUE(item._GO_掉落特效->activeSelf());
    Time::setTimeScale(0);
    float highest = 0;
    // One real second in steps of 1/60. The height is sampled at every frame because the model
    // comes down again, and its position at the end would not show the hops.
    for (int i = 0; i < 60; ++i) {
        Frames(1, 1.0f / 60);
        highest = std::max(highest, item._Tsf_Model->localPosition().y);
    }
    Time::setTimeScale(1);
    EXPECT_GT(highest, 1.0f) << "the hops run at time scale 0 too";
    EXPECT_TRUE(item._Rb2D->isKinematic()) << "settled";
    EXPECT_EQ(item._Rb2D->velocity(), Vec2(0, 0));
}

// A refused hit returns false and leaves the life as it was. Both conditions have to hold: the
// spray flag with camp 2 is turned away just like camp 1 without the flag.
TEST_F(PlayerTest, TheSprayOnlyChestYieldsOnlyToTheSpray) {
    auto& chest = Place<C_宝箱_TF>("Map/C_宝箱_TF", {4, 1});
    const float life = chest._血量;
    EXPECT_FALSE(chest.BeAttack(Hit(20))) << "grenades and skewers do nothing";
    EXPECT_FLOAT_EQ(chest._血量, life);
    EXPECT_FALSE(chest.BeAttack(Hit(20, 2, true))) << "nor anything of another camp";
    EXPECT_TRUE(chest.BeAttack(Hit(20, 1, true)));
    EXPECT_FLOAT_EQ(chest._血量, life - 20);
}

// A chest is a quick reward: two or three throws of any weapon, a short burst of the spray for the
// spray-only one (the spray's recoil pushes the Daru away for as long as it fires).
TEST_F(PlayerTest, ChestsOpenInTwoOrThreeHitsOfTheShippedWeapons) {
    // The damages come from the game's own data asset, so a change of balance there that makes
    // chests too tough or too weak fails here.
    const std::shared_ptr<SOData_数值> data = Resources::LoadAsset<SOData_数值>("SOData/SOData_数值");
    ASSERT_NE(data, nullptr);
    const struct {
        const char* chest;
        const char* weapon;
        float damage;
        bool spray;
        int least, most;
    } cases[] = {{"Map/C_宝箱", "grenade", data->_炸弹伤害, false, 2, 3},
                 {"Map/C_宝箱", "skewer", data->_烤串伤害, false, 2, 3},
                 {"Map/C_宝箱", "giant grenade", data->_巨大炸弹伤害, false, 2, 3},
                 {"Map/C_宝箱", "spray", data->_Daru的洗礼伤害, true, 2, 5},
                 {"Map/C_宝箱_TF", "spray", data->_Daru的洗礼伤害, true, 2, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chest) + " under the " + c.weapon);
        auto& chest = Place<C_宝箱>(c.chest, {4, 1});
        int hits = 0;
        // The cap of 20 ends the loop if the chest refuses the hits and never breaks. The breaking
        // hit is counted too: a life of 40 under hits of 20 makes 3, not 2.
        while (!chest._已经被波坏() && hits < 20) {
            EXPECT_TRUE(chest.BeAttack(Hit(c.damage, 1, c.spray)));
            ++hits;
        }
        EXPECT_GE(hits, c.least);
        EXPECT_LE(hits, c.most);
        // Lets the broken chest go before the next one is placed on the same spot.
        Frames(1, 0.02f);
    }
}

TEST_F(PlayerTest, AnItemHopsAwayFliesToTheDaruAndGrantsItselfOnArrival) {
    PlayerController& pc = Player();
    Frames(1, 0.02f);
    auto& item = Place<C_道具>("Map/道具/C_道具_应援_中", {3, 0});
    item.F_掉落();
    Ref<C_道具> ref(item);
    pc._Rb2D->setVelocity({0, 0});
    pc.transform().setPosition({2.6f, 0, 0});  // walks into it while it still drops
    Frames(2, 1.0f / 60);  // one physics step
    ASSERT_TRUE(item._已经销毁) << "the touch starts the pick-up at once";
    EXPECT_FALSE(item._Rb2D->simulated());
    Frames(10, 1.0f / 60);
    const Vec3 p = item.transform().position();
    // The item lay at x = 3 and the Daru stands at 2.6, so a place beyond 3.5 means it moved away
    // from him.
    EXPECT_GT(p.x, 3.5f) << "first it hops away from the Daru";
    Frames(40, 1.0f / 60);
    EXPECT_FALSE(ref) << "then it flies to him";
    // He starts with full life, so the grant of 40 shows as life above the maximum: it is not cut
    // off there.
    EXPECT_FLOAT_EQ(pc._Data()._Curr生命(), pc._Data()._Max生命() + 40);
}

TEST_F(PlayerTest, AnItemWhoseDaruIsGoneStopsWhereItIsAndGrantsNothing) {
    PlayerController& pc = Player();
    auto& item = Place<C_道具>("Map/道具/C_道具_应援_中", {6, 0});
    Ref<C_道具> ref(item);
    // Starts the pick-up directly, with no contact needed, although the Daru is nowhere near the
    // item.
    item.F_目标获得道具触发跟随(&pc);
    // Polls for the end of the hop instead of assuming its length. The limit of 40 frames keeps a
    // hop that never ends from hanging the test.
    for (int i = 0; i < 40 && !item._开启跟随; ++i) Frames(1, 1.0f / 60);
    ASSERT_TRUE(item._开启跟随) << "following after its hop";
    game->F_清空玩家();
    // The removal gets two frames to take effect before the resting place is noted. The reference
    // pc must not be used from here on.
    Frames(2, 1.0f / 60);
    const Vec3 at = item.transform().position();
    Frames(30, 1.0f / 60);
    ASSERT_TRUE(ref);
    EXPECT_EQ(item.transform().position(), at);
    EXPECT_EQ(Count<C_道具>(), 1);
    auto& other = Place<C_道具>("Map/道具/C_道具_应援_小", {-6, 0});
    other.F_目标获得道具触发跟随(nullptr);
    EXPECT_FALSE(other._已经销毁) << "no Daru: no pick-up";
}
