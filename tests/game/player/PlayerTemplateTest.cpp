// The template "Player" as the game-flow manager makes it: wired, standing, walking.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "_02_Scripts/Manager/Mgr_Data.h"
#include "_02_Scripts/Player/C_Player_Daru的洗礼.h"
#include "_02_Scripts/Player/PlayerModel.h"
#include "_02_Scripts/Player/PlayerMovement.h"

using namespace eng;

// Both tests get the player from the fixture's getter. One inspects it without running a frame, so
// its values are those set during creation, while the other sends key events and lets frames pass
// before it reads position and facing.
TEST_F(PlayerTest, TheGetterMakesOnePlayerAtTheOriginAndReportsIt) {
    LogCapture log;
    PlayerController& pc = Player();
    EXPECT_EQ(&Player(), &pc) << "a second request returns the same player";
    // The capture opens before the first request and is counted after the second, so one entry
    // proves that only the first call created a player.
    EXPECT_EQ(log.Count(LogLevel::Error, "实例化Player"), 1);
    EXPECT_EQ(pc.object().name(), "Player");
    EXPECT_EQ(pc.object().tag(), "Player");
    EXPECT_EQ(pc.object().layer(), 3);
    EXPECT_EQ(pc.transform().position(), Vec3(0, 0, 0));
    EXPECT_TRUE(pc._Rb2D && pc._PlayerModel && pc._Co2D && pc._Tsf_Model锚点 && pc._Tsf_炸弹 && pc._Tsf_炸弹高度 &&
                pc._Tsf_烤串 && pc._Tsf_烤串高度 && pc._Tsf_狂热粉丝 && pc._C_炸弹_Prefab && pc._C_炸弹巨大_Prefab &&
                pc._C_烤串_Prefab && pc._C_猪咪炒饭_Prefab && pc._C_王之护盾_Prefab && pc._C_狂热粉丝_Prefab &&
                pc._C_驻唱麦克风_Prefab && pc._C_Player_Daru的洗礼 && pc._PlayerMovement && pc._C_驻唱麦克风_影流之主)
        << "every template field is set";
    EXPECT_EQ(pc._FSM().currStateName, Player_StateName_Type::站立和移动);
    EXPECT_FLOAT_EQ(pc._Data()._Max生命(), Mgr_Data::Instance()->_SOData_数值->_玩家生命) << "the tuning's life";
    EXPECT_FLOAT_EQ(pc._Data()._Curr气力(), 33);
    EXPECT_FLOAT_EQ(pc._受击保护timer, -1);
}

TEST_F(PlayerTest, KeysWalkTheDaruAndTurnHim) {
    PlayerController& pc = Player();
    Frames(2);
    Device("key down d");
    Frames(30);
    // Thirty frames are half a second, so full speed would give 3 units; the bound of 1.5 leaves
    // room for getting up to speed.
    EXPECT_GT(Pos(pc).x, 1.5f) << "half a second at up to 6 units per second";
    EXPECT_NEAR(Pos(pc).y, 0, 1e-3f);
    EXPECT_TRUE(pc._PlayerModel->_是否移动());
    Device("key up d");
    Device("key down a");
    Frames(10);
    // Facing is kept twice, as the sign of the model anchor's x scale and as a flag in the data,
    // and the two must agree.
    EXPECT_LT(pc._Tsf_Model锚点->localScale().x, 0) << "turned left";
    EXPECT_FALSE(pc._Data()._朝向右边);
    Device("key up a");
}
