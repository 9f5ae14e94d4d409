/*
 * Entering the state stops what the Daru was doing and throws him sideways from _BeAttack_Pos; the
 * inherited OnUpdate ends it through _Timer and _NextState.
 */
#include "_02_Scripts/Player/PlayerState/Player_State_僵直.h"

#include <cmath>

#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "_02_Scripts/Player/C_Player_Daru的洗礼.h"
#include "_02_Scripts/Player/C_驻唱麦克风_影流之主.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "_02_Scripts/Player/PlayerModel.h"
#include "_02_Scripts/Player/PlayerMovement.h"

namespace {
constexpr float kHitDrag = 5;
constexpr float kShortestStagger = 0.05f;
}  // namespace

void Player_State_僵直::OnEnter() {
    PlayerController& pc = _Mono();
    pc._PlayerModel->F_播放动画(0, "受击", true);
    if (pc._C_驻唱麦克风_影流之主) pc._C_驻唱麦克风_影流之主->F_受击();
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_SFX(Enum_音效::daru_受伤_SFX);
    // A staggered Daru does not spray: no volleys, no loop sound, no recoil.
    pc._C_Player_Daru的洗礼->F_暂停();
    pc._PlayerMovement->F_禁用持续速度();
    pc._Rb2D->setLinearDrag(kHitDrag);
    const float dx = pc.transform().position().x - pc._BeAttack_Pos.x;
    // Hit from x = 3 while standing at 1: dx is -2, so he flies left and, given -dx, turns right
    // toward the hit. Level with it, there is no push.
    const float dir = std::abs(dx) <= 1e-5f ? 0.0f : (dx > 0 ? 1.0f : -1.0f);
    pc._Rb2D->setVelocity({dir * pc._BeAttack_击退力度, 0});
    pc._PlayerMovement->F_玩家转向(-dx);
    // The default is written back into the shared state data, not just into _Timer.
    if (_Data->_本次受击时长 <= kShortestStagger) _Data->_本次受击时长 = _Data->_默认受击时长;
    _Timer = _Data->_本次受击时长;
    _NextState = Player_StateName_Type::站立和移动;
}
