// The Daru's movement (approach, direction, turning, persistent velocity) and what each item
// grants, with the timed abilities' ends.
#include <gtest/gtest.h>

#include <functional>

#include "PlayerFixture.h"
#include "_02_Scripts/Player/C_Player_Daru的洗礼.h"
#include "_02_Scripts/Player/C_狂热粉丝.h"
#include "_02_Scripts/Player/C_猪咪炒饭.h"
#include "_02_Scripts/Player/C_王之护盾.h"
#include "_02_Scripts/Player/C_驻唱麦克风.h"
#include "_02_Scripts/Player/C_驻唱麦克风_影流之主.h"
#include "_02_Scripts/Player/PlayerModel.h"
#include "_02_Scripts/Player/PlayerMovement.h"

using namespace eng;

// The movement rule alone: these tests take the template's drag off the body.

TEST_F(PlayerTest, MovementHalvesTheGapEveryTwentiethOfASecond) {
    PlayerController& pc = Player();
    pc._Rb2D->setLinearDrag(0);
    Frames(1);
    // With no key held the target is a standstill, so the gap is the speed itself: 10 becomes 5
    // after three frames of 1/60 s and 2.5 after three more.
    pc._Rb2D->setVelocity({10, 0});
    Frames(3);  // 0.05 s
    EXPECT_NEAR(pc._Rb2D->velocity().x, 5, 1e-3f);
    Frames(3);
    EXPECT_NEAR(pc._Rb2D->velocity().x, 2.5f, 1e-3f);
    // Moving is judged by input and not by speed: the body still drifts at 2.5 here.
    EXPECT_FALSE(pc._PlayerModel->_是否移动());

    // At another frame rate the same time gives the same speed.
    pc._Rb2D->setVelocity({10, 0});
    // One frame of 0.05 s must do the work of three short ones, so the share of the gap that is
    // closed has to depend on the frame's length. A fixed factor per frame would fail here.
    Frames(1, 0.05f);
    EXPECT_NEAR(pc._Rb2D->velocity().x, 5, 1e-3f);
}

TEST_F(PlayerTest, DiagonalInputLeansHorizontalAtFullSpeed) {
    PlayerController& pc = Player();
    pc._Rb2D->setLinearDrag(0);
    const float speed = pc._Data()._移动速度();
    Device("key down d");
    Device("key down w");
    // One second is twenty halvings, which leaves about a millionth of the gap, far below the
    // tolerances used here.
    Frames(60);
    const Vec2 v = pc._Rb2D->velocity();
    EXPECT_NEAR(glm::length(v), speed, 1e-2f) << "full speed";
    // An even diagonal would give 0.707 on both axes. 0.835 and 0.551 still form a direction of
    // length 1, but about 33 degrees above the horizontal.
    EXPECT_NEAR(v.x / speed, 0.835f, 2e-3f);
    EXPECT_NEAR(v.y / speed, 0.551f, 2e-3f);
    // The stored direction carries the same lean, so code that reads `_Dir` agrees with the
    // motion.
    EXPECT_NEAR(pc._Data()._Dir.x, 0.835f, 2e-3f);
    Device("key up d");
    Frames(60);
    EXPECT_NEAR(pc._Rb2D->velocity().y, speed, 1e-2f) << "straight up: full speed too";
    Device("key up w");
}

TEST_F(PlayerTest, TurnsMirrorTheAnchorAndThePersistentVelocityAddsEachStep) {
    PlayerController& pc = Player();
    pc._Rb2D->setLinearDrag(0);
    PlayerMovement& m = *pc._PlayerMovement;
    // A scale of 2 tells the cases apart: leaving it alone keeps (2, 2, 1), flipping the sign
    // would give (-2, 2, 1), and the real turn writes (-1, 1, 1).
    pc._Tsf_Model锚点->setLocalScale({2, 2, 1});
    m.F_玩家转向(0);
    EXPECT_EQ(pc._Tsf_Model锚点->localScale(), Vec3(2, 2, 1)) << "0 keeps the facing";
    m.F_玩家转向(-0.1f);
    EXPECT_EQ(pc._Tsf_Model锚点->localScale(), Vec3(-1, 1, 1)) << "the whole scale is written";
    EXPECT_FALSE(pc._Data()._朝向右边);
    m.F_玩家转向(0.1f);
    EXPECT_TRUE(pc._Data()._朝向右边);
    // The Daru faces right at this point, so the change to the left shows. The ordinary turn
    // ignores 0, the forced one does not.
    m.F_玩家转向_强制(0);
    EXPECT_FALSE(pc._Data()._朝向右边) << "the forced turn faces left for 0";

    // Against the movement step the recoil is a constant push.
    Mgr_Game::_CanPlay(false);  // no movement step
    // The value acts per second: -6 * 0.02 s adds -0.12 to the body's velocity in each step. With
    // no drag and no movement step to counter it, two steps give -0.24.
    m.F_Set持续速度({-6, 0});
    Frames(1, 0.02f);
    EXPECT_NEAR(pc._Rb2D->velocity().x, -0.12f, 1e-5f);
    Frames(1, 0.02f);
    EXPECT_NEAR(pc._Rb2D->velocity().x, -0.24f, 1e-5f) << "also while the Daru cannot act";
    m.F_启动持续速度({0, 0}, 50);
    EXPECT_EQ(m._persistentVelocity, Vec2(0, 0));
    // The first argument gives only the direction and the second the strength: (0, -3) with 50
    // yields length 50, not 150. A zero direction, as above, has no length to divide by and has to
    // yield zero.
    m.F_启动持续速度({0, -3}, 50);
    EXPECT_EQ(m._persistentVelocity, Vec2(0, -50));
}

TEST_F(PlayerTest, EveryItemKindGrantsItsEffect) {
    struct Case {
        Enum_道具 item;
        float life, energy;  // gained and after the grant, from full life and 100 energy
        Enum_Player主要攻击 attack;
        float shots;
        const char* sound;  // nullptr: none
    };
    using A = Enum_Player主要攻击;
    // The 科技 rows start at 100 energy and stay there, so energy is capped where life is not. The
    // last two rows, the value 8 and NULL_, are still logged but grant nothing and play no sound.
    const Case cases[] = {
        {Enum_道具::应援_小, 20, 100, A::手雷, 0, "拾取曝光美化_SFX"},
        {Enum_道具::应援_中, 40, 100, A::手雷, 0, "拾取曝光美化_SFX"},
        {Enum_道具::应援_大, 80, 100, A::手雷, 0, "拾取曝光美化_SFX"},
        {Enum_道具::科技_小, 0, 100, A::手雷, 0, "拾取曝光美化_SFX"},
        {Enum_道具::科技_大, 0, 100, A::手雷, 0, "拾取曝光美化_SFX"},
        {Enum_道具::发射烤串, 0, 100, A::发射烤串, 40, "拾取道具_SFX"},
        {Enum_道具::猪咪炒饭, 0, 100, A::猪咪炒饭, 0, "拾取道具_SFX"},
        {Enum_道具::巨大手雷, 0, 100, A::手雷巨大, 10, "拾取道具_SFX"},
        {Enum_道具::王之护盾, 0, 100, A::手雷, 0, "拾取道具_SFX"},
        {Enum_道具::狂热粉丝, 0, 100, A::手雷, 0, "拾取道具_SFX"},
        {Enum_道具::驻唱麦克风, 0, 100, A::手雷, 0, "拾取道具_SFX"},
        {Enum_道具::王之传承, 0, 100, A::手雷, 0, "拾取道具_SFX"},
        {static_cast<Enum_道具>(8), 0, 100, A::手雷, 0, nullptr},
        {Enum_道具::NULL_, 0, 100, A::手雷, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.item));
        // Weapon, shots and life would carry over into the next row, so each row gets a new
        // player.
        game->F_清空玩家();
        Frames(1);
        PlayerController& pc = Player();
        Player_StateData& d = pc._Data();
        // Writing the field skips the other work of the setter, such as changing the skin. A new
        // Daru has only 33 energy, too little to show the cap.
        d._mCurr气力 = 100;
        // Cleared after the player is made and right before the grant, so what is counted below
        // comes from the grant alone.
        AudioRecorder::Clear();
        LogCapture log;
        pc.F_获得道具(c.item);
        EXPECT_EQ(log.Count(LogLevel::Error, "获得道具:" + EnumName(c.item)), 1);
        EXPECT_FLOAT_EQ(d._Curr生命(), d._Max生命() + c.life);
        EXPECT_FLOAT_EQ(d._Curr气力(), c.energy);
        EXPECT_EQ(d._Enum_Player主要攻击(), c.attack);
        EXPECT_FLOAT_EQ(d._有效射击次数(), c.shots);
        // The total is checked as well as the name, so a second, unexpected sound fails the row
        // too.
        EXPECT_EQ(AudioRecorder::Count(), c.sound ? 1 : 0);
        if (c.sound) {
            EXPECT_EQ(AudioRecorder::Count(c.sound), 1);
        }
    }
    // Energy gains: from 50, each size, no regeneration delay started.
    PlayerController& pc = Player();
    Player_StateData& d = pc._Data();
    for (auto [item, gain] : {std::pair{Enum_道具::科技_小, 10.0f}, {Enum_道具::科技_中, 20.0f}, {Enum_道具::科技_大, 30.0f}}) {
        // From 50 even the largest gain ends at 80, below the cap, so each gain shows in full.
        d._mCurr气力 = 50;
        d._气力回转timer = 0;
        pc.F_获得道具(item);
        EXPECT_FLOAT_EQ(d._Curr气力(), 50 + gain);
        EXPECT_EQ(d._气力回转timer, 0);
    }
}

TEST_F(PlayerTest, TimedAbilitiesEndAfterTheirTimeAndRepeatedGrantsPostponeTheEnd) {
    PlayerController& pc = Player();
    Player_StateData& d = pc._Data();
    // Frame counts below read as tenths of a second. The checks stand one frame past each end, as
    // sums of 0.1 are not exact and may fall just short of a whole second.
    constexpr float dt = 0.1f;

    // Shield: 5 s; a second grant at 3 s keeps it until 8 s, its first picture going at 5 s.
    pc.F_获得道具(Enum_道具::王之护盾);
    EXPECT_TRUE(d._拥有王之护盾);
    ASSERT_EQ(Count<C_王之护盾>(), 1);
    // Hanging below the anchor that turning mirrors, the shield's picture flips with the Daru.
    EXPECT_TRUE(Scenes::FindObjectOfType<C_王之护盾>()->transform().IsChildOf(*pc._Tsf_Model锚点));
    Frames(30, dt);
    pc.F_获得道具(Enum_道具::王之护盾);
    Frames(21, dt);  // 5.1 s
    // Each grant makes its own picture, so there were two between 3 s and 5 s. The one left is the
    // second, and the first one's end has not cleared the flag.
    EXPECT_EQ(Count<C_王之护盾>(), 1);
    EXPECT_TRUE(d._拥有王之护盾);
    Frames(30, dt);  // 8.1 s
    EXPECT_FALSE(d._拥有王之护盾);
    EXPECT_EQ(Count<C_王之护盾>(), 0);

    // Microphone: singing names and the companion for 6 s.
    pc.F_获得道具(Enum_道具::驻唱麦克风);
    EXPECT_EQ(pc._PlayerModel->_行走动画(), "唱歌走路");
    EXPECT_EQ(pc._PlayerModel->_待机动画(), "唱歌待机");
    EXPECT_TRUE(pc._C_驻唱麦克风_影流之主->_可见性());
    ASSERT_EQ(Count<C_驻唱麦克风>(), 1);
    EXPECT_EQ(Scenes::FindObjectOfType<C_驻唱麦克风>()->_PC.get(), &pc);
    Frames(61, dt);
    EXPECT_EQ(Count<C_驻唱麦克风>(), 0);
    EXPECT_EQ(pc._PlayerModel->_行走动画(), "行走");
    EXPECT_EQ(pc._PlayerModel->_待机动画(), "待机");
    EXPECT_FALSE(pc._C_驻唱麦克风_影流之主->_可见性());
    // ...unless the main attack wrote its own names meanwhile.
    pc.F_获得道具(Enum_道具::驻唱麦克风);
    // J writes its own walking name over the singing one. The microphone's end puts the ordinary
    // names back only where its own still stand, so the beer walk survives.
    pc.F_Key_Down_J();
    Frames(61, dt);
    EXPECT_EQ(pc._PlayerModel->_行走动画(), "举啤酒走路");
    // Back to grenades, so that the next part does not start in the baptism.
    pc.F_Key_Down_J();

    // Inheritance: for good, with the spray's two extra points.
    pc.F_获得道具(Enum_道具::王之传承);
    EXPECT_TRUE(d._拥有王之传承);
    EXPECT_TRUE(pc._C_Player_Daru的洗礼->_2->activeSelf() && pc._C_Player_Daru的洗礼->_3->activeSelf());
}

TEST_F(PlayerTest, ThePetReplacesItselfAndItsEndReturnsToGrenadesWhateverTheMainAttackIsThen) {
    PlayerController& pc = Player();
    Player_StateData& d = pc._Data();
    constexpr float dt = 0.1f;
    pc.F_获得道具(Enum_道具::猪咪炒饭);
    C_猪咪炒饭* first = pc._上一个猪咪炒饭();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform().parent(), &pc.transform());
    EXPECT_FLOAT_EQ(first->_伤害间隔, d._猪咪炒饭伤害间隔);
    EXPECT_FLOAT_EQ(first->_C_伤害检测->_伤害, d._猪咪炒饭伤害);
    EXPECT_EQ(pc._PlayerModel->_行走动画(), "炒饭行走");
    Ref<C_猪咪炒饭> firstRef(first);
    Frames(30, dt);
    pc.F_获得道具(Enum_道具::猪咪炒饭);
    // The replaced pet is looked for after a frame has passed, when its destruction has taken
    // effect.
    Frames(1, dt);
    EXPECT_FALSE(firstRef) << "a new pet replaces the old one at once";
    EXPECT_EQ(Count<C_猪咪炒饭>(), 1);
    // 3.0 + 0.1 + 2.5 s have passed since the first grant but only 2.6 s since the second. The
    // next 25 frames bring that to 5.1 s, past the pet's 5 s.
    Frames(25, dt);  // 5.6 s after the first grant
    EXPECT_EQ(d._Enum_Player主要攻击(), Enum_Player主要攻击::猪咪炒饭) << "the end moved with the second grant";
    Frames(25, dt);
    EXPECT_EQ(d._Enum_Player主要攻击(), Enum_Player主要攻击::手雷);
    EXPECT_EQ(Count<C_猪咪炒饭>(), 0);

    // J or a weapon during the pet: the pet goes at once, and its pending end still sets grenades.
    const struct {
        const char* what;
        std::function<void()> act;
        Enum_Player主要攻击 during;
    } cases[] = {
        {"J", [&] { pc.F_Key_Down_J(); }, Enum_Player主要攻击::王的洗礼},
        {"skewers", [&] { pc.F_获得道具(Enum_道具::发射烤串); }, Enum_Player主要攻击::发射烤串},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pc.F_获得道具(Enum_道具::猪咪炒饭);
        Frames(10, dt);
        c.act();
        Frames(1, dt);
        // Removing the pet does not cancel its timed end. That end comes 5 s after the grant and
        // writes grenades over whatever attack is set by then.
        EXPECT_EQ(Count<C_猪咪炒饭>(), 0);
        EXPECT_EQ(d._Enum_Player主要攻击(), c.during);
        Frames(45, dt);  // 5.6 s after the grant
        EXPECT_EQ(d._Enum_Player主要攻击(), Enum_Player主要攻击::手雷) << "the pet's end";
    }
}
