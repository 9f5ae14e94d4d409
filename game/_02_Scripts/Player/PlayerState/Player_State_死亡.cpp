/*
 * Plays the death fall and ends the game after it. OnEnter marks the data dead, silences the spray
 * and starts Cor_死亡 on the controller, which does the push, the freeze and the final call in timed
 * steps. The empty OnUpdate disables the base's timed return, so this state never leaves by
 * itself.
 */
#include "_02_Scripts/Player/PlayerState/Player_State_死亡.h"

#include <cmath>

#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Player/C_Player_Daru的洗礼.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "_02_Scripts/Player/PlayerModel.h"
#include "_02_Scripts/Player/PlayerMovement.h"
#include "engine/core/Log.h"

namespace {
constexpr float kFallSpeed = 30;
}  // namespace

void Player_State_死亡::OnEnter() {
    PlayerController& pc = _Mono();
    eng::Log::Info("进入死亡状态");
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_SFX(Enum_音效::daru_死亡_SFX);
    pc._PlayerModel->F_播放动画(0, "倒地死亡", false);
    _Data->_Is死亡 = true;
    // The dead Daru does not spray: no volleys, no loop sound, no recoil.
    pc._C_Player_Daru的洗礼->F_暂停();
    pc._PlayerMovement->F_禁用持续速度();
    _Cor_死亡 = pc.StartRoutine(Cor_死亡());
}

void Player_State_死亡::OnExit() {
    PlayerController& pc = _Mono();
    if (_Cor_死亡) pc.StopRoutine(_Cor_死亡);
    _Cor_死亡 = {};
    // Undoes the Kinematic set by the routine; harmless when the state ends before that step.
    pc._Rb2D->setBodyType(eng::RigidbodyType2D::Dynamic);
}

eng::Routine Player_State_死亡::Cor_死亡() {
    {
        PlayerController& pc = _Mono();
        const float dx = pc.transform().position().x - pc._BeAttack_Pos.x;
        const float dir = std::abs(dx) <= 1e-5f ? 0.0f : (dx > 0 ? 1.0f : -1.0f);
        pc._Rb2D->setVelocity({dir * kFallSpeed, 0});
        pc._PlayerMovement->F_玩家转向_强制(-dx);
    }
    co_await eng::WaitSeconds(0.5f);
    // The slide lasts 0.5 s, then the body is frozen for the remaining 1.7 s.
    _Mono()._Rb2D->setBodyType(eng::RigidbodyType2D::Kinematic);
    _Mono()._Rb2D->setVelocity({0, 0});
    co_await eng::WaitSeconds(0.75f);
    co_await eng::WaitSeconds(0.95f);
    // Cleared before the call, so an OnExit reached from it finds no routine to stop.
    _Cor_死亡 = {};
    if (Mgr_Game* game = Mgr_Game::Instance()) game->F_游戏结束();
}
