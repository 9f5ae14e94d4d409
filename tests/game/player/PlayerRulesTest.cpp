// The Daru's rules: the can-act gate, hit protection, the hit rule, energy regeneration with
// its delays and penalty, the skins by thirds, and the events published at creation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "_02_Scripts/Event/Event_Player_Daru的洗礼_Change.h"
#include "_02_Scripts/Event/Event_Player_主要攻击_Change.h"
#include "_02_Scripts/Event/Event_Player_气力_Change.h"
#include "_02_Scripts/Event/Event_Player_生命_Change.h"
#include "_02_Scripts/Player/PlayerModel.h"

using namespace eng;

namespace {
// Timers counted down in such steps reach exactly 0, for example 0.25 s after eight frames, so the
// tests can tell "just ended" from "one frame left".
constexpr float dt = 1.0f / 32;  // exact in binary

// The life, energy, main-attack and baptism records in the order they were published.
class Journal : public Script {
public:
    // Each record becomes one line of text, so a single comparison covers order, value and change
    // together.
    std::vector<std::string> lines;
    void Awake() override {
        auto* bus = KRM::KRM_EventManager::Instance();
        bus->AddListener<Event_Player_生命_Change>(this, KRM_METHOD(&Journal::Life));
        bus->AddListener<Event_Player_气力_Change>(this, KRM_METHOD(&Journal::Energy));
        bus->AddListener<Event_Player_主要攻击_Change>(this, KRM_METHOD(&Journal::Attack));
        bus->AddListener<Event_Player_Daru的洗礼_Change>(this, KRM_METHOD(&Journal::Baptism));
    }
    void Life(const Event_Player_生命_Change& e) { Add("生命", e._当前Val, e._变动Val); }
    void Energy(const Event_Player_气力_Change& e) { Add("气力", e._当前Val, e._变动Val); }
    void Attack(const Event_Player_主要攻击_Change& e) { lines.push_back("主要攻击 " + EnumName(e._当前Val)); }
    void Baptism(const Event_Player_Daru的洗礼_Change& e) { lines.push_back(e._当前Val ? "洗礼 true" : "洗礼 false"); }

private:
    // The current value comes first and the reported change second, as in "气力 33 1".
    void Add(const char* what, float v, float change) {
        lines.push_back(std::string(what) + " " + KRM::ToText(v) + " " + KRM::ToText(change));
    }
};

// By default the hit comes from the left of a Daru at the origin and costs no energy, so tests
// about life leave the energy alone.
AttackInfo Hit(float damage, Vec2 from = {-2, 0}, float energy = 0) {
    AttackInfo a(damage);
    a.atk_阵营 = 2;
    a.atk_Pos = from;
    a.atk_击退力度 = 5;
    a.atk_蓝量伤害 = energy;
    return a;
}
}  // namespace

TEST_F(PlayerTest, CreationPublishesLifeEnergyAttackAndBaptismInOrder) {
    // The journal registers in Awake, so it has to exist before the first call of Player(), which
    // creates the Daru and sets off the events.
    Journal& j = CreateObject("Journal").AddComponent<Journal>();
    const std::string life = KRM::ToText(Player()._Data()._Max生命());  // the full life first
    EXPECT_EQ(j.lines, (std::vector<std::string>{"生命 " + life + " 1", "气力 33 1", "主要攻击 手雷", "洗礼 false"}));
}

TEST_F(PlayerTest, TheDaruActsOnlyWhilePlayIsAllowedUnpausedAliveAndNotFrozen) {
    PlayerController& pc = Player();
    const float full = pc._Data()._Curr生命();
    struct Case {
        const char* what;
        bool canPlay, paused, dead, frozen;
    };
    // Each case breaks one of the four conditions and leaves the other three met, so a refusal can
    // be put down to that one.
    for (Case c : {Case{"play not allowed", false, false, false, false}, Case{"paused", true, true, false, false},
                   Case{"dead", true, false, true, false}, Case{"frozen", true, false, false, true}}) {
        SCOPED_TRACE(c.what);
        Mgr_Game::_CanPlay(c.canPlay);
        Mgr_Game::_暂停游戏(c.paused);
        // The flag is set by hand without entering the death state, so the gate itself is tested.
        pc._Data()._Is死亡 = c.dead;
        pc._静止玩家 = c.frozen;
        EXPECT_FALSE(pc._能否操作());
        pc.F_Key_Down_J();
        EXPECT_EQ(pc._Data()._Enum_Player主要攻击(), Enum_Player主要攻击::手雷) << "keys are ignored";
        EXPECT_FALSE(pc.BeAttack(Hit(10)));
        EXPECT_FLOAT_EQ(pc._Data()._Curr生命(), full) << "hits are refused";
        // Each round writes both flags anyway. The reset counts after the last one, where a Daru
        // still frozen would ignore the J below.
        pc._Data()._Is死亡 = false;
        pc._静止玩家 = false;
    }
    Mgr_Game::_CanPlay(true);
    Mgr_Game::_暂停游戏(false);
    // The same key press now works, which shows that it was the gate that held it back in the
    // loop.
    pc.F_Key_Down_J();
    EXPECT_EQ(pc._Data()._Enum_Player主要攻击(), Enum_Player主要攻击::王的洗礼);
}

TEST_F(PlayerTest, HitProtectionRefusesHitsForItsTimeAndStartsOnAShieldRefusalToo) {
    PlayerController& pc = Player();
    pc._受击保护时间 = 0.25f;  // eight frames below
    Player_StateData& d = pc._Data();
    const float full = d._Curr生命();
    EXPECT_TRUE(pc.BeAttack(Hit(10)));
    EXPECT_FLOAT_EQ(pc._受击保护timer, 0.25f);
    EXPECT_FALSE(pc.BeAttack(Hit(10))) << "a second hit within the protection";
    EXPECT_FLOAT_EQ(d._Curr生命(), full - 10);
    // Seven of the eight frames leave 0.03125 s. The refused hits do not restart the timer, or one
    // more frame could not bring it to 0.
    Frames(7, dt);
    EXPECT_FALSE(pc.BeAttack(Hit(10))) << "1/32 s left";
    Frames(1, dt);
    EXPECT_EQ(pc._受击保护timer, 0);
    EXPECT_TRUE(pc.BeAttack(Hit(10))) << "the timer at exactly 0 lets a hit through";
    EXPECT_FLOAT_EQ(d._Curr生命(), full - 20);

    // 0.625 s lets the protection from the last hit run out, so only the shield can refuse the
    // next one.
    Frames(20, dt);
    d._拥有王之护盾 = true;
    const float drag = pc._Rb2D->linearDrag();
    // A position no hit here uses, so that an overwrite would show.
    pc._BeAttack_Pos = {7, 7};
    EXPECT_FALSE(pc.BeAttack(Hit(10, {-3, 0})));
    EXPECT_FLOAT_EQ(d._Curr生命(), full - 20) << "the shield refuses";
    EXPECT_EQ(pc._Rb2D->linearDrag(), drag) << "and changes nothing";
    EXPECT_EQ(pc._BeAttack_Pos, Vec2(7, 7));
    EXPECT_FLOAT_EQ(pc._受击保护timer, 0.25f) << "yet the protection starts";
}

TEST_F(PlayerTest, TheHitRuleStaggersKillsAndLetsPickedUpLifeStayAboveTheMaximum) {
    PlayerController& pc = Player();
    Player_StateData& d = pc._Data();
    const float above = d._Max生命() + 50;
    d._Curr生命(above);
    EXPECT_FLOAT_EQ(d._Curr生命(), above) << "no clamp at the maximum";
    // Opens the protection without running a frame, because a frame would also regenerate energy
    // and spoil the exact 23 below.
    pc._受击保护timer = -1;
    // The damage leaves about 0.01 life, so the smallest remainder must still lead to a stagger.
    // Subtracting large floats is not exact, hence the wider tolerance on the next check.
    EXPECT_TRUE(pc.BeAttack(Hit(above - 0.01f, {-2, 0}, 10)));
    EXPECT_NEAR(d._Curr生命(), 0.01f, 1e-3f);
    EXPECT_FLOAT_EQ(d._Curr气力(), 23) << "the hit's energy damage";
    EXPECT_EQ(pc._FSM().currStateName, Player_StateName_Type::僵直) << "life left: a stagger";
    // Hit() sets no stagger time, so the default one applies.
    EXPECT_FLOAT_EQ(d._本次受击时长, d._默认受击时长);

    pc._受击保护timer = -1;
    // 10 - 10 gives exactly 0 without rounding, which puts the check right on the border between
    // stagger and death.
    d._mCurr生命 = 10;
    EXPECT_TRUE(pc.BeAttack(Hit(10)));
    EXPECT_EQ(d._Curr生命(), 0);
    EXPECT_EQ(pc._FSM().currStateName, Player_StateName_Type::死亡) << "exactly 0: death";
    EXPECT_TRUE(d._Is死亡);
    d._mCurr生命 = 5;
    d._Curr生命(-50);
    EXPECT_EQ(d._Curr生命(), -1) << "life never drops below -1";
}

TEST_F(PlayerTest, EnergyRegeneratesAfterItsDelaysAndThePenaltyLastsUntilFiveEnergy) {
    PlayerController& pc = Player();
    Player_StateData& d = pc._Data();
    // 32 per second times 1/32 s makes energy count frames, so the numbers below can be followed
    // by hand.
    d._m气力_恢复速度 = 32;  // one unit per frame
    // The starting 33 energy still belongs to level 1. The first regeneration lifts it to 34, over
    // the border, and only then is a skin set.
    EXPECT_EQ(d._Curr皮肤, 1);
    EXPECT_EQ(pc._PlayerModel->_当前皮肤名称(), "") << "no skin applied before the first regeneration";
    Frames(1, dt);
    EXPECT_FLOAT_EQ(d._Curr气力(), 34);
    EXPECT_EQ(d._Curr皮肤, 2);
    EXPECT_EQ(pc._PlayerModel->_当前皮肤名称(), "普");

    // Spending restarts the delay.
    d._Curr气力(30);
    EXPECT_FLOAT_EQ(d._气力回转timer, d._m气力_回转时间);
    Frames(21, dt);  // 0.656 s of the 0.66 s delay
    EXPECT_FLOAT_EQ(d._Curr气力(), 30);
    // The first of these frames ends the delay at 0.6875 s without adding anything, the second
    // adds one unit. Were both to add, this would read 32.
    Frames(2, dt);
    EXPECT_FLOAT_EQ(d._Curr气力(), 31) << "the delay is over";

    // Running out: the penalty and its own delay.
    d._Curr气力(0);
    EXPECT_TRUE(d._气力处罚中);
    EXPECT_FLOAT_EQ(d._气力回转处罚timer, 3);
    // 96 / 32 is exactly 3 s, so the timer reaches 0 in the last of these frames. Regeneration
    // starts in the frame after.
    Frames(96, dt);  // 3 s
    EXPECT_FLOAT_EQ(d._Curr气力(), 0) << "no regeneration during the penalty delay";
    Frames(1, dt);
    EXPECT_FLOAT_EQ(d._Curr气力(), 1);
    Frames(4, dt);
    EXPECT_FLOAT_EQ(d._Curr气力(), 5);
    EXPECT_TRUE(d._气力处罚中) << "frames that start below 5 keep the penalty";
    // The penalty looks at the energy a frame starts with. The frame that went from 4 to 5 kept
    // it; this one starts at 5, clears it and goes on to 6.
    Frames(1, dt);
    EXPECT_FALSE(d._气力处罚中) << "cleared by the first frame that starts at 5";

    std::vector<float> changes;
    BusLog<Event_Player_气力_Change>& log = CreateObject("Log").AddComponent<BusLog<Event_Player_气力_Change>>();
    Frames(3, dt);
    for (auto& e : log.got) changes.push_back(e._变动Val);
    EXPECT_EQ(changes, (std::vector<float>{1, 1, 1})) << "each regeneration frame reports a change of 1";
    // Written to the field, so filling up is not itself an event that the log would have to
    // ignore.
    d._mCurr气力 = d._Max气力();
    log.got.clear();
    Frames(3, dt);
    EXPECT_TRUE(log.got.empty()) << "full: nothing to regenerate";
}

TEST_F(PlayerTest, SkinsFollowEnergyThirdsAndAFallShowsTheThumbsDownOnce) {
    PlayerController& pc = Player();
    Player_StateData& d = pc._Data();
    AnimationState* overlay = pc._PlayerModel->_SkelAni_拇指向下->animationState();
    ASSERT_NE(overlay, nullptr);
    auto resting = [&] {
        // The entry is fetched on each call, since a restart may put a new one on the track. A
        // clip played to its end counts as resting; a restarted one is back near time 0.
        TrackEntryPtr e = overlay->GetCurrent(0);
        return e && e->trackTime() >= e->animationDuration();
    };
    struct Case {
        float energy;
        const char* skin;
        int level;
        bool thumbsDown;
    };
    // Each row starts from the level the row before left. The borders belong to the lower level:
    // 66 is already 普 while 66.1 is 帅, and 33 is 丑 while 33.5 is 普. The fall from 80 to 20 skips a
    // level.
    const Case steps[] = {{70, "帅", 3, false}, {66.1f, "帅", 3, false}, {66, "普", 2, true},
                          {34, "普", 2, false}, {80, "帅", 3, false},   {20, "丑", 1, true},
                          {33, "丑", 1, false}, {33.5f, "普", 2, false}};
    for (const Case& c : steps) {
        SCOPED_TRACE(c.energy);
        // Moves the overlay to its end first. No frame runs in between, so if it is not resting
        // after the change, that change restarted it.
        overlay->GetCurrent(0)->setTrackTime(overlay->GetCurrent(0)->animationDuration());
        d._Curr气力(c.energy);
        EXPECT_EQ(pc._PlayerModel->_当前皮肤名称(), c.skin);
        EXPECT_EQ(d._Curr皮肤, c.level);
        EXPECT_EQ(!resting(), c.thumbsDown) << "the overlay restarts only when the level drops";
    }
}
