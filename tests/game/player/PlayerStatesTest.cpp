// The Daru's three states: the firing loop of every main attack with the throw lock, the
// spray's energy and recoil, the limited weapons' counts, J, the stagger and the death.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "_02_Scripts/Event/Event_Player_主要攻击_Change.h"
#include "_02_Scripts/Event/Event_Player_子弹攻击.h"
#include "_02_Scripts/Player/C_Player_Daru的洗礼.h"
#include "_02_Scripts/Player/C_子弹.h"
#include "_02_Scripts/Player/C_炸弹.h"
#include "_02_Scripts/Player/PlayerModel.h"
#include "_02_Scripts/Player/PlayerMovement.h"
#include "_02_Scripts/Player/PlayerState/Player_State_站立和移动.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody2D.h"

using namespace eng;

namespace {
constexpr float dt = 0.02f;  // one physics step per frame

// Shots and main-attack changes in the order they were published.
class ShotJournal : public Script {
public:
    // Shots and attack changes share one list, so a test can tell whether a weapon switched back
    // before or after its last shot.
    std::vector<std::string> lines;
    // Absolute frame numbers: a test has to subtract the frame it started at.
    std::vector<int> shotFrames;
    void Awake() override {
        auto* bus = KRM::KRM_EventManager::Instance();
        bus->AddListener<Event_Player_子弹攻击>(this, KRM_METHOD(&ShotJournal::Shot));
        bus->AddListener<Event_Player_主要攻击_Change>(this, KRM_METHOD(&ShotJournal::Attack));
    }
    void Shot(const std::shared_ptr<Event_Player_子弹攻击>& e) {
        lines.push_back("shot " + EnumName(e->_Enum_Player主要攻击));
        shotFrames.push_back(static_cast<int>(Time::frameCount()));
    }
    void Attack(const Event_Player_主要攻击_Change& e) { lines.push_back("attack " + EnumName(e._当前Val)); }
    // `kind` must be the full name as EnumName gives it, because whole lines are compared.
    int Shots(const std::string& kind) const {
        int n = 0;
        for (auto& l : lines) n += l == "shot " + kind;
        return n;
    }
};

// The cast is unchecked and relies on this key holding that state class. at() throws if the key is
// absent.
Player_State_站立和移动& Stand(PlayerController& pc) {
    return static_cast<Player_State_站立和移动&>(*pc._FSM().states.at(Player_StateName_Type::站立和移动));
}
}  // namespace

TEST_F(PlayerTest, EveryMainAttackFiresAtItsIntervalWhileTheStickIsHeld) {
    struct Case {
        Enum_道具 item;  // NULL_: grenades
        const char* kind;
        // 0.33 s takes 17 frames of lowering, so frame 18 fires, and again 18 later. 0.11 s takes
        // 6, so every seventh frame fires. 0.55 s takes 28, so the second giant comes at 18 + 29 =
        // 47.
        std::vector<int> frames;  // frames after the grant that fire
    };
    // Intervals 0.33 (grenade, also the giant's first wait), 0.11 (skewer), 0.55 (giant) at
    // 0.02 s a frame: a frame that lowers the timer never fires.
    const Case cases[] = {{Enum_道具::NULL_, "手雷", {18, 36, 54}},
                          {Enum_道具::发射烤串, "发射烤串", {7, 14, 21, 28}},
                          {Enum_道具::巨大手雷, "手雷巨大", {18, 47}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new player also starts a new firing timer; one left over from the previous weapon
        // would shift the first shot.
        game->F_清空玩家();
        Frames(1, dt);
        PlayerController& pc = Player();
        ShotJournal& j = CreateObject("Journal").AddComponent<ShotJournal>();
        if (c.item != Enum_道具::NULL_) pc.F_获得道具(c.item);
        Aim({1, 0});
        // Taken before any frame runs, so the first frame after it counts as 1, as in the table.
        const int64_t start = Time::frameCount();
        // One frame beyond the last expected shot, so that an extra one right behind it would be
        // caught.
        Frames(c.frames.back() + 1, dt);
        std::vector<int> fired;
        for (int f : j.shotFrames) fired.push_back(static_cast<int>(f - start));
        EXPECT_EQ(fired, c.frames);
        Aim({0, 0});
        Destroy(j.object());
    }
}

TEST_F(PlayerTest, AThrowLocksMovementForItsTimeAndThePressFiresAtOnceAfterARest) {
    PlayerController& pc = Player();
    pc._Rb2D->setLinearDrag(0);  // so that the kept velocity shows
    Player_State_站立和移动& stand = Stand(pc);
    Device("key down d");
    // 0.4 s outlasts the first 0.33 s interval, so the stick fires in the very next frame, and
    // eight halvings bring the speed close to full.
    Frames(20, dt);  // walking right at full speed, the first interval gone
    Aim({0, 1});
    Frames(1, dt);
    ASSERT_TRUE(stand._投掷中);
    EXPECT_EQ(pc._PlayerModel->_SkelAni->animationState()->GetCurrent(0)->animationName(), "投掷手榴弹");
    // Stick and key are let go during the throw, so nothing fires or walks once it ends and the
    // kept velocity can only come from the lock.
    Aim({0, 0});
    Device("key up d");
    const Vec2 v = pc._Rb2D->velocity();
    // 0.58 s, still inside the throw's 0.6 s. Two more frames make 0.62 s.
    Frames(29, dt);
    EXPECT_TRUE(stand._投掷中);
    EXPECT_EQ(pc._Rb2D->velocity(), v) << "no movement step during the throw: the body keeps its velocity";
    Frames(2, dt);
    EXPECT_FALSE(stand._投掷中) << "0.6 s";
    Frames(1, dt);
    EXPECT_LT(glm::length(pc._Rb2D->velocity()), glm::length(v)) << "the movement step runs again";
    EXPECT_EQ(pc._PlayerModel->_SkelAni->animationState()->GetCurrent(0)->animationName(), "待机");

    // A timer that ran out while the stick rested fires in the frame the stick is held again.
    const int before = Count<C_炸弹>();
    Aim({1, 0});
    // The throw alone took longer than the 0.33 s interval, so the timer is already down and a
    // single frame is enough.
    Frames(1, dt);
    EXPECT_EQ(Count<C_炸弹>(), before + 1);
}

TEST_F(PlayerTest, TheSprayDrainsEnergyPushesBackAndStopsAtThePenalty) {
    PlayerController& pc = Player();
    Player_StateData& d = pc._Data();
    C_Player_Daru的洗礼& spray = *pc._C_Player_Daru的洗礼;
    pc.F_Key_Down_J();
    // Enough for only a few frames: the spray costs 30 energy per second, 0.6 per frame, so 2.4 is
    // left after the first.
    d._mCurr气力 = 3;
    Aim({1, 0});
    Frames(1, dt);
    EXPECT_TRUE(spray._isSpraying);
    EXPECT_NEAR(d._Curr气力(), 3 - 30 * dt, 1e-4f);
    EXPECT_EQ(pc._PlayerMovement->_persistentVelocity, Vec2(-50, 0)) << "recoil against the aim";
    pc.F_获得道具(Enum_道具::王之传承);
    Frames(1, dt);
    EXPECT_EQ(pc._PlayerMovement->_persistentVelocity, Vec2(-150, 0)) << "three times with the inheritance";
    // The sixth spraying frame brings the cost to 3.6, more than the 3 there were.
    Frames(4, dt);
    EXPECT_LE(d._Curr气力(), 0);
    EXPECT_TRUE(d._气力处罚中);
    Frames(1, dt);
    EXPECT_FALSE(spray._isSpraying) << "out of energy: the penalty blocks the spray though fire is held";
    EXPECT_EQ(pc._PlayerMovement->_persistentVelocity, Vec2(0, 0));
    // Fire stays held throughout. Clearing both timers skips the 3 s penalty delay, and 4.9 starts
    // just under the border of 5: the next frame keeps the penalty while adding 0.66, which makes
    // 5.56.
    d._mCurr气力 = 4.9f;
    d._气力回转处罚timer = d._气力回转timer = 0;
    Frames(1, dt);
    EXPECT_TRUE(d._气力处罚中) << "a regeneration frame that starts under 5 keeps the penalty";
    Frames(1, dt);
    EXPECT_FALSE(d._气力处罚中) << "the next one, at 5.56, ends it (after the stand state's update)";
    EXPECT_FALSE(spray._isSpraying);
    // The stand state had already run when the penalty was cleared, so the spray resumes one frame
    // later, without a new press.
    Frames(1, dt);
    EXPECT_TRUE(spray._isSpraying);
}

TEST_F(PlayerTest, LimitedWeaponsGiveTheirShotsThenSwitchBackToGrenades) {
    PlayerController& pc = Player();
    ShotJournal& j = CreateObject("Journal").AddComponent<ShotJournal>();
    pc.F_获得道具(Enum_道具::发射烤串);
    Aim({1, 0});
    // Forty shots seven frames apart need up to 280 frames. The two to spare are too few for a
    // grenade, which waits 18.
    Frames(40 * 7 + 2, dt);
    EXPECT_EQ(j.Shots("发射烤串"), 40);
    ASSERT_GE(j.lines.size(), 2u);
    EXPECT_EQ(j.lines[j.lines.size() - 2], "shot 发射烤串");
    EXPECT_EQ(j.lines.back(), "attack 手雷") << "right after the last skewer";
    Aim({0, 0});

    j.lines.clear();
    pc.F_获得道具(Enum_道具::巨大手雷);
    Aim({1, 0});
    // Nine gaps of 29 frames follow the first giant grenade; the 40 frames leave room for the wait
    // before it.
    Frames(40 + 9 * 29, dt);
    EXPECT_EQ(j.Shots("手雷巨大"), 10);
    ASSERT_GE(j.lines.size(), 2u);
    // The order is the reverse of the skewers': when the last giant's shot is published, the
    // current attack is already the grenade. A listener that needs the kind has to take it from
    // the event.
    EXPECT_EQ(j.lines[j.lines.size() - 2], "attack 手雷") << "right before the last giant grenade";
    EXPECT_EQ(j.lines.back(), "shot 手雷巨大");
    EXPECT_EQ(pc._Data()._Enum_Player主要攻击(), Enum_Player主要攻击::手雷);
}

TEST_F(PlayerTest, JTogglesTheBaptismAndDropsALimitedWeapon) {
    PlayerController& pc = Player();
    Player_StateData& d = pc._Data();
    for (Enum_道具 item : {Enum_道具::发射烤串, Enum_道具::巨大手雷, Enum_道具::猪咪炒饭}) {
        pc.F_获得道具(item);
        pc.F_Key_Down_J();
        EXPECT_EQ(d._Enum_Player主要攻击(), Enum_Player主要攻击::王的洗礼) << EnumName(item);
        EXPECT_EQ(pc._PlayerModel->_行走动画(), "举啤酒走路");
        // The second J leads to grenades, not back to the weapon the first J dropped, so each
        // round also leaves the start state for the next.
        pc.F_Key_Down_J();
        EXPECT_EQ(d._Enum_Player主要攻击(), Enum_Player主要攻击::手雷);
        EXPECT_EQ(pc._PlayerModel->_待机动画(), "待机");
    }
    pc.F_Key_Up_J();
    EXPECT_EQ(d._Enum_Player主要攻击(), Enum_Player主要攻击::手雷) << "releases change nothing";
}

TEST_F(PlayerTest, AStaggerKnocksBackForItsTimeStopsTheSprayAndTheHitsDragStays) {
    // A template drag other than the hit's, so that a drag given back would show.
    Resources::LoadTemplate("Player")->GetComponent<RigidBody2D>()->setLinearDrag(1);
    // The Daru takes its drag from the template when it is made, so this call has to come after
    // the change above.
    PlayerController& pc = Player();
    pc.transform().setPosition({1, 0, 0});
    Frames(1, dt);
    pc.F_Key_Down_J();
    // Aiming up keeps the spray's recoil vertical, apart from the sideways knock-back checked
    // below.
    Aim({0, 1});
    Frames(2, dt);
    ASSERT_TRUE(pc._C_Player_Daru的洗礼->_isSpraying);
    ASSERT_EQ(pc._Rb2D->linearDrag(), 1);

    AttackInfo hit(10);
    hit.atk_Pos = {3, 0};  // from the right
    hit.atk_击退力度 = 5;
    ASSERT_TRUE(pc.BeAttack(hit));
    EXPECT_EQ(pc._FSM().currStateName, Player_StateName_Type::僵直);
    EXPECT_EQ(pc._Rb2D->velocity(), Vec2(-5, 0)) << "knocked away from the attack";
    EXPECT_EQ(pc._Rb2D->linearDrag(), 5);
    EXPECT_TRUE(pc._Data()._朝向右边) << "turned toward the attack";
    EXPECT_FALSE(pc._C_Player_Daru的洗礼->_isSpraying) << "no spray while staggered";
    // The recoil has to end together with the spray, or it would go on pushing the staggered body
    // in each step.
    EXPECT_EQ(pc._PlayerMovement->_persistentVelocity, Vec2(0, 0));
    EXPECT_EQ(pc._PlayerModel->_SkelAni->animationState()->GetCurrent(0)->animationName(), "受击");
    EXPECT_EQ(AudioRecorder::Count("daru_受伤_SFX"), 1);

    Aim({0, 0});
    // 0.28 s, just short of the stagger's 0.3 s; the two frames after make 0.32 s.
    Frames(14, dt);
    EXPECT_EQ(pc._FSM().currStateName, Player_StateName_Type::僵直);
    Frames(2, dt);
    EXPECT_EQ(pc._FSM().currStateName, Player_StateName_Type::站立和移动) << "0.3 s";
    EXPECT_EQ(pc._Rb2D->linearDrag(), 5) << "the hit's drag stays after the stagger";

    // Equal x: no knock-back, no turn.
    pc._受击保护timer = -1;
    // Flag and scale are set together by hand, so the Daru faces left and an unwanted turn to the
    // right would show.
    pc._Data()._朝向右边 = false;
    pc._Tsf_Model锚点->setLocalScale({-1, 1, 1});
    // Only the horizontal offset counts. An attack straight from above is accepted and still
    // staggers, but its height gives no push.
    hit.atk_Pos = {pc.transform().position().x, 4};
    ASSERT_TRUE(pc.BeAttack(hit));
    EXPECT_EQ(pc._Rb2D->velocity(), Vec2(0, 0));
    EXPECT_FALSE(pc._Data()._朝向右边);
}

TEST_F(PlayerTest, DeathFallsStopsTheSprayAndEndsTheGameTwoPointTwoSecondsLater) {
    PlayerController& pc = Player();
    pc.F_Key_Down_J();
    Aim({1, 0});
    Frames(2, dt);
    // More than the full life, so one hit goes straight to the death state without a stagger
    // first.
    AttackInfo hit(500);
    hit.atk_Pos = {-4, 0};  // from the left
    ASSERT_TRUE(pc.BeAttack(hit));
    EXPECT_EQ(pc._FSM().currStateName, Player_StateName_Type::死亡);
    EXPECT_TRUE(pc._Data()._Is死亡);
    EXPECT_FALSE(pc._C_Player_Daru的洗礼->_isSpraying);
    EXPECT_EQ(pc._PlayerMovement->_persistentVelocity, Vec2(0, 0));
    // The body flies right while it faces left, toward the attack at x = -4.
    EXPECT_EQ(pc._Rb2D->velocity(), Vec2(30, 0)) << "flung away from the attack";
    EXPECT_FALSE(pc._Data()._朝向右边) << "facing the attack";
    EXPECT_EQ(AudioRecorder::Count("daru_死亡_SFX"), 1);
    EXPECT_EQ(pc._PlayerModel->_SkelAni->animationState()->GetCurrent(0)->animationName(), "倒地死亡");

    Frames(26, dt);  // 0.52 s
    // Once kinematic, the body no longer answers to forces or contacts, so it stays where it fell.
    EXPECT_TRUE(pc._Rb2D->isKinematic());
    EXPECT_EQ(pc._Rb2D->velocity(), Vec2(0, 0));
    // 26 + 82 frames are 2.16 s and three more make 2.22 s, so the checks stand on either side of
    // the 2.2 s end.
    Frames(82, dt);  // 2.16 s
    EXPECT_FALSE(over->_可见性());
    EXPECT_FALSE(Mgr_Game::_暂停游戏());
    Frames(3, dt);  // 2.22 s
    EXPECT_TRUE(over->_可见性());
    EXPECT_EQ(over->_当前结局, Enum_游戏结束::结局1_资本你赢了);
    // Game time stands still from here on; the fixture's TearDown sets the scale back to 1 for the
    // next test.
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(pc._FSM().currStateName, Player_StateName_Type::死亡) << "no way out";
}
