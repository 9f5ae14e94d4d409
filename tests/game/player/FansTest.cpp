// Fan companions: their places on the ellipse, the shots they copy, their spray, and their
// container's life with the Daru.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "_02_Scripts/Event/Event_Player_子弹攻击.h"
#include "_02_Scripts/Player/C_Player_Daru的洗礼.h"
#include "_02_Scripts/Player/C_子弹.h"
#include "_02_Scripts/Player/C_炸弹.h"
#include "_02_Scripts/Player/C_狂热粉丝.h"
#include "_02_Scripts/Manager/Mgr_Camera.h"
#include "engine/core/Scenes.h"
#include "engine/render/Camera.h"

using namespace eng;

namespace {
// Callers do not rely on the order of this list; where a fan's place matters they ask for its
// sibling index.
std::vector<C_狂热粉丝*> Fans() { return Scenes::FindObjectsOfType<C_狂热粉丝>(); }
}  // namespace

TEST_F(PlayerTest, FansSpreadEvenlyOnTheEllipseAroundTheDaru) {
    PlayerController& pc = Player();
    // Away from the origin, so that places computed without the Daru's position would show up as
    // wrong.
    pc.transform().setPosition({2, 1, 0});
    Frames(1, 0.02f);
    for (int i = 0; i < 3; ++i) pc.F_获得道具(Enum_道具::狂热粉丝);
    std::vector<C_狂热粉丝*> fans = Fans();
    ASSERT_EQ(fans.size(), 3u);
    // The half-axes are 2.5 and 1.65, and three fans stand 120 degrees apart. The second is at 2.5
    // * cos 120 = -1.25 and 1.65 * sin 120 = 1.429, and the third mirrors it below.
    const Vec2 expected[] = {{2.5f, 0}, {-1.25f, 1.429f}, {-1.25f, -1.429f}};
    for (C_狂热粉丝* f : fans) {
        // Recomputed now that all three fans exist, because the spacing depends on how many share
        // the ellipse.
        f->F_更新目标位置();
        const Vec2 off = f->_Pos_Target - pc._Rb2D->position();
        const Vec2 want = expected[f->transform().GetSiblingIndex()];
        EXPECT_NEAR(off.x, want.x, 1e-3f);
        EXPECT_NEAR(off.y, want.y, 1e-3f);
    }
    // One second of walking; the targets stay put because the Daru does not move.
    Frames(60, 1.0f / 60);
    for (C_狂热粉丝* f : fans) {
        const Vec3 p = f->transform().position();
        EXPECT_NEAR(glm::distance(Vec2(p.x, p.y), f->_Pos_Target), 0, 0.05f) << "they walk to their places";
    }
}

TEST_F(PlayerTest, FansCopyEveryShotAtHalfSizeAndTheirShareOfTheDamage) {
    PlayerController& pc = Player();
    Frames(1, 0.02f);
    pc.F_获得道具(Enum_道具::狂热粉丝);
    pc.F_获得道具(Enum_道具::狂热粉丝);
    Player_StateData& d = pc._Data();
    // Copies do half of these values: 15, 30 and 20. Within one case the Daru's own shot therefore
    // differs in damage from its copies, which is how check tells them apart.
    d._炸弹伤害 = 30;
    d._巨大炸弹伤害 = 60;
    d._烤串伤害 = 40;
    struct Case {
        const char* what;
        std::function<void()> shoot;
        float damage, speed;
        bool grenade;
    };
    const Case cases[] = {{"grenade", [&] { pc.F_发射炸弹({0, 1}); }, 15, 20, true},
                          {"giant grenade", [&] { pc.F_发射炸弹巨大({0, 1}); }, 30, 25, true},
                          {"skewer", [&] { pc.F_发射烤串({0, 1}); }, 20, 30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Shots of the previous case must be gone. The Daru's own grenade does 30, exactly what a
        // copy of the giant grenade does, and would be counted as a copy.
        for (C_炸弹* g : Scenes::FindObjectsOfType<C_炸弹>()) Destroy(g->object());
        for (C_子弹* s : Scenes::FindObjectsOfType<C_子弹>()) Destroy(s->object());
        Frames(1, 0.02f);
        // No frame runs between the shot and the checks, so the fans must fire within this call
        // and the copies are still where they were spawned.
        c.shoot();
        int copies = 0;
        // Generic because grenades and skewers are different classes that share the member names
        // used here.
        auto check = [&](auto* p, float size) {
            if (p->_C_伤害检测->_伤害 != c.damage) return;  // the Daru's own shot
            ++copies;
            EXPECT_FLOAT_EQ(size, 0.5f);
            EXPECT_NEAR(glm::length(p->_Rb2D->velocity()), c.speed, 1e-3f);
            // A copy does not say which fan fired it, so it is compared with the hand of each fan:
            // the grenade hand for grenades, the skewer hand for skewers.
            bool fromAHand = false;
            for (C_狂热粉丝* f : Fans()) {
                Transform* hand = c.grenade ? f->_Tsf_炸弹.get() : f->_Tsf_烤串.get();
                fromAHand = fromAHand || glm::distance(hand->position(), p->transform().position()) < 1e-4f;
            }
            EXPECT_TRUE(fromAHand);
        };
        if (c.grenade)
            for (C_炸弹* g : Scenes::FindObjectsOfType<C_炸弹>()) check(g, g->_初始大小);
        else
            for (C_子弹* s : Scenes::FindObjectsOfType<C_子弹>()) check(s, s->_初始大小);
        EXPECT_EQ(copies, 2) << "one copy per fan";
    }
    // The pet's kind and no kind fire nothing.
    for (Enum_Player主要攻击 kind : {Enum_Player主要攻击::猪咪炒饭, Enum_Player主要攻击::NULL_}) {
        // Both projectile types are counted together, so a shot of the wrong type would be noticed
        // as well.
        const int before = Count<C_炸弹>() + Count<C_子弹>();
        auto record = std::make_shared<Event_Player_子弹攻击>();
        record->_Enum_Player主要攻击 = kind;
        // The record carries a usable prefab, so it is the kind, and not an empty prefab, that
        // keeps the fans from firing.
        record->_C_炸弹_Prefab = pc._C_炸弹_Prefab;
        record->Trigger();
        EXPECT_EQ(Count<C_炸弹>() + Count<C_子弹>(), before);
    }
}

TEST_F(PlayerTest, FanSpraysFollowTheBaptismAndItsSettingsWhenEverTheyJoin) {
    PlayerController& pc = Player();
    Player_StateData& d = pc._Data();
    Frames(1, 0.02f);
    pc.F_获得道具(Enum_道具::狂热粉丝);
    pc.F_Key_Down_J();  // the switch's record sets the sprays
    pc.F_获得道具(Enum_道具::狂热粉丝);  // joins during the baptism
    std::vector<C_狂热粉丝*> fans = Fans();
    ASSERT_EQ(fans.size(), 2u);
    for (C_狂热粉丝* f : fans) {
        // The damage is halved as for copied shots, but the interval is taken over whole. The
        // first fan learned both from the switch, the second on joining.
        EXPECT_FLOAT_EQ(f->_C_Player_Daru的洗礼->_伤害, 0.5f * d._Daru的洗礼伤害);
        EXPECT_FLOAT_EQ(f->_C_Player_Daru的洗礼->_生成间隔, d._Daru的洗礼伤害生成间隔);
    }
    Aim({0, 1});
    Frames(2, 0.02f);
    for (C_狂热粉丝* f : fans) {
        EXPECT_TRUE(f->_C_Player_Daru的洗礼->_isSpraying);
        // The spray points along its local right axis, so aiming at (0, 1) turns right() to (0,
        // 1).
        EXPECT_NEAR(f->_C_Player_Daru的洗礼->transform().right().y, 1, 1e-4f) << "aimed with the stick";
    }
    pc.F_Key_Down_J();  // back to grenades with the stick still held
    // Checked without running a frame: the key handler itself has to stop the sprays.
    for (C_狂热粉丝* f : fans) EXPECT_FALSE(f->_C_Player_Daru的洗礼->_isSpraying) << "they stop with the Daru";
    Aim({0, 0});
}

TEST_F(PlayerTest, WithThePCInterfaceFanSpraysAimAtThePointerAsTheDaruDoes) {
    // A static that outlives the test; the fixture's TearDown sets it back to false.
    Launcher::_是PCUI = true;
    PlayerController& pc = Player();
    Frames(2, 0.02f);
    pc.F_获得道具(Enum_道具::狂热粉丝);
    pc.F_Key_Down_J();
    Camera& cam = *Mgr_Camera::Instance()->_Camera;
    // Three left and three down gives the unit direction (-0.7071, -0.7071) expected below.
    const Vec3 target = pc.transform().position() + Vec3(-3, -3, 0);
    // Mouse events take screen positions, so the world target goes through the camera first.
    const Vec3 screen = cam.WorldToScreenPoint(target);
    Device("mouse move " + std::to_string(screen.x) + " " + std::to_string(screen.y));
    Device("mouse down left");
    Frames(3, 0.02f);
    C_狂热粉丝& fan = *Fans().at(0);
    ASSERT_TRUE(fan._C_Player_Daru的洗礼->_isSpraying);
    const Vec3 r = fan._C_Player_Daru的洗礼->transform().right();
    EXPECT_NEAR(r.x, -0.7071f, 2e-2f);
    EXPECT_NEAR(r.y, -0.7071f, 2e-2f);
    // Both are unit vectors, so a dot product of 1 means the same direction. The fan takes over
    // the Daru's direction instead of turning from its own place towards the pointer.
    EXPECT_NEAR(glm::dot(r, pc._C_Player_Daru的洗礼->transform().right()), 1, 1e-3f) << "parallel to the Daru's";
    Device("mouse up left");
    Frames(2, 0.02f);
    EXPECT_FALSE(fan._C_Player_Daru的洗礼->_isSpraying);
}

TEST_F(PlayerTest, TheFanContainerTravelsWithTheDaruAndGoesWithHim) {
    PlayerController& pc = Player();
    Frames(1, 0.02f);
    // As a root object the container is no longer carried or destroyed along with the Daru by the
    // hierarchy, so both have to be arranged separately, as the rest of this test checks.
    ASSERT_EQ(pc._Tsf_狂热粉丝->parent(), nullptr) << "detached before the first frame";
    pc.F_获得道具(Enum_道具::狂热粉丝);
    auto* bus = KRM::KRM_EventManager::Instance();
    // Taken with exactly one fan present, so the count without fans is one less.
    const int listeners = bus->GetListenerCount<Event_Player_子弹攻击>();
    EXPECT_GE(listeners, 1);

    // Just the Daru is marked here; the container has to come along without being marked by the
    // test.
    Scenes::KeepAcrossLoads(pc.object());
    Scenes::LoadAsync("TestLevel");
    Frames(6, 0.02f);
    ASSERT_EQ(Scenes::Active()->name(), "TestLevel");
    ASSERT_TRUE(pc._Tsf_狂热粉丝) << "the container survives the load with the Daru";
    EXPECT_EQ(Fans().size(), 1u);
    pc.F_获得道具(Enum_道具::狂热粉丝);
    EXPECT_EQ(Fans().size(), 2u);

    // Copied out because pc must not be read once its object is destroyed.
    Ref<Transform> container = pc._Tsf_狂热粉丝;
    Destroy(pc.object());
    Frames(1, 0.02f);
    EXPECT_FALSE(container) << "gone with the Daru";
    EXPECT_EQ(Fans().size(), 0u);
    // The second fan raised the count to listeners + 1; with both gone it must fall by two.
    EXPECT_EQ(bus->GetListenerCount<Event_Player_子弹攻击>(), listeners - 1) << "no fan is left listening";
    EXPECT_EQ(Mgr_Input::Instance()->_Key_Down_J.size(), 1u) << "only the input layer's own no-op handler";
}
