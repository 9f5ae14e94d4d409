/*
 * Moves the Daru each frame and fires the current main attack. OnUpdate does the movement step
 * unless a throw holds it, then F_Update_攻击控制 picks one fire routine by the attack kind in the
 * shared state data. Those routines ask F_正在发射 and F_发射方向, which hide whether the pointer or the
 * aim stick is in use. Shots go out through the controller, while energy and attack kind change
 * through the data's setters, so their rules and events apply.
 */
#include "_02_Scripts/Player/PlayerState/Player_State_站立和移动.h"

#include <cmath>
#include <exception>

#include "_02_Scripts/Manager/Launcher.h"
#include "_02_Scripts/Manager/Mgr_Camera.h"
#include "_02_Scripts/Manager/Mgr_Input.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/Player/C_Player_Daru的洗礼.h"
#include "_02_Scripts/Player/C_驻唱麦克风_影流之主.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "_02_Scripts/Player/PlayerModel.h"
#include "_02_Scripts/Player/PlayerMovement.h"
#include "_02_Scripts/UI/UI_InGame.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace {
constexpr int kPlayerLayer = 3;
constexpr const char* kThrow = "投掷手榴弹";
}  // namespace

void Player_State_站立和移动::OnEnter() {
    PlayerController& pc = _Mono();
    pc._PlayerModel->_AniSpeed(1);
    pc.object().setLayer(kPlayerLayer);
    // The display holds the aim stick from start-up, shown or not. Without one the Daru
    // cannot fire by the stick (reported) but still moves.
    try {
        _C_攻击控制遥感 = Mgr_UI::Instance()->F_GetUIPanel<UI_InGame>()._C_攻击控制遥感;
    } catch (const std::exception& e) {
        _C_攻击控制遥感.reset();
        eng::Log::Error(std::string("站立和移动: 无法取得攻击遥感: ") + e.what());
    }
    // Both intervals start full, so each entry, also after a stagger, delays the first throw or
    // skewer by a whole interval.
    _炸弹攻击间隔Timer = _Data->_炸弹攻击间隔;
    _烤串攻击间隔Timer = _Data->_烤串攻击间隔;
}

void Player_State_站立和移动::OnUpdate() {
    PlayerController& pc = _Mono();
    // A throw stops only the movement step; the fire control below still runs, so its interval
    // keeps counting.
    if (!_投掷中) {
        const bool moving = pc._PlayerMovement->F_PlayerMove(_Data->_移动速度(), true);
        pc._PlayerModel->_是否移动(moving);
        if (pc._C_驻唱麦克风_影流之主) pc._C_驻唱麦克风_影流之主->_是否移动(moving);
    }
    F_Update_攻击控制();
}

void Player_State_站立和移动::F_Key_Down_J() {
    // Going through the setter also swaps the walk and idle names, stops the spray where needed
    // and publishes the change.
    _Data->_Enum_Player主要攻击(_Data->_Enum_Player主要攻击() == Enum_Player主要攻击::王的洗礼
                                    ? Enum_Player主要攻击::手雷
                                    : Enum_Player主要攻击::王的洗礼);
}

void Player_State_站立和移动::F_Update_攻击控制() {
    switch (_Data->_Enum_Player主要攻击()) {
        case Enum_Player主要攻击::手雷: F_发射炸弹_OnUpdate(); break;
        case Enum_Player主要攻击::王的洗礼: F_Daru的洗礼_OnUpdate(); break;
        case Enum_Player主要攻击::发射烤串: F_发射烤串_OnUpdate(); break;
        case Enum_Player主要攻击::手雷巨大: F_发射炸弹巨大_OnUpdate(); break;
        // Kinds without a case, such as 猪咪炒饭, fire nothing from here.
        default: break;
    }
}

bool Player_State_站立和移动::F_指针正在发射() { return Mgr_Input::mouse0DTU() > 0.5f; }

eng::Vec2 Player_State_站立和移动::F_指针方向(const eng::Vec3& from) {
    Mgr_Camera* mc = Mgr_Camera::Instance();
    eng::Camera* cam = mc ? mc->_Camera.get() : nullptr;
    if (!cam) return {0, 0};
    const eng::Vec2 mouse = Mgr_Input::mousePosition();
    const eng::Vec3 w = cam->ScreenToWorldPoint({mouse.x, mouse.y, 0});
    const eng::Vec2 d(w.x - from.x, w.y - from.y);
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // An offset of (3, 4) has length 5 and gives (0.6, 0.8); the length test avoids dividing by
    // zero when the pointer is on the Daru.
    return len > 1e-5f ? d / len : eng::Vec2(0, 0);
}

bool Player_State_站立和移动::F_正在发射() {
    if (Launcher::_是PCUI) return F_指针正在发射();
    return _C_攻击控制遥感 && _C_攻击控制遥感->_正在发射();
}

eng::Vec2 Player_State_站立和移动::F_发射方向() {
    if (Launcher::_是PCUI) return F_指针方向(_Mono().transform().position());
    return _C_攻击控制遥感 ? _C_攻击控制遥感->_发射方向() : eng::Vec2(0, 0);
}

void Player_State_站立和移动::F_发射炸弹_OnUpdate() {
    // The frame that brings the timer to zero still returns, so the next shot is possible one
    // frame later at the earliest.
    if (_炸弹攻击间隔Timer > 0) {
        _炸弹攻击间隔Timer -= eng::Time::deltaTime();
        return;
    }
    if (!F_正在发射()) return;
    PlayerController& pc = _Mono();
    pc.StartRoutine(F_触发投掷());
    _炸弹攻击间隔Timer = _Data->_炸弹攻击间隔;
    pc.F_发射炸弹(F_发射方向());
}

void Player_State_站立和移动::F_Daru的洗礼_OnUpdate() {
    PlayerController& pc = _Mono();
    // When the cost below brings the energy to 0, its setter starts the penalty, and the next
    // frame takes the else branch even with the button held.
    if (!_Data->_气力处罚中 && F_正在发射() && _Data->_Curr气力() > 0) {
        pc._C_Player_Daru的洗礼->F_启动();
        pc._C_Player_Daru的洗礼->F_SetDir(F_发射方向());
        // A cost of 10 per second takes 0.2 in a 0.02 s frame. Each loss restarts the regeneration
        // delay, so energy does not recover during the spray.
        _Data->_Curr气力(_Data->_Curr气力() - _Data->_Daru的洗礼每秒消耗 * eng::Time::deltaTime());
        // The recoil pushes against the aim direction, three times as hard with _拥有王之传承.
        const float recoil = _Data->_Daru的洗礼后坐力 * (_Data->_拥有王之传承 ? 3.0f : 1.0f);
        pc._PlayerMovement->F_启动持续速度(-F_发射方向(), recoil);
    } else {
        pc._C_Player_Daru的洗礼->F_暂停();
        pc._PlayerMovement->F_禁用持续速度();
    }
}

void Player_State_站立和移动::F_发射烤串_OnUpdate() {
    if (_烤串攻击间隔Timer > 0) {
        _烤串攻击间隔Timer -= eng::Time::deltaTime();
        return;
    }
    if (!F_正在发射()) return;
    _烤串攻击间隔Timer = _Data->_烤串攻击间隔;
    _Mono().F_发射烤串(F_发射方向());
    // The count is written directly, not through its setter, so the switch back to grenades is
    // made here: the last skewer takes it from 1 to 0 and changes the attack.
    _Data->_m有效射击次数 -= 1;
    if (_Data->_m有效射击次数 <= 0) _Data->_Enum_Player主要攻击(Enum_Player主要攻击::手雷);
}

void Player_State_站立和移动::F_发射炸弹巨大_OnUpdate() {
    if (_炸弹攻击间隔Timer > 0) {
        _炸弹攻击间隔Timer -= eng::Time::deltaTime();
        return;
    }
    if (!F_正在发射()) return;
    _Data->_m有效射击次数 -= 1;
    // The switch on the last shot does not stop this call: the giant grenade still flies, and its
    // longer or shorter interval then runs in the timer that ordinary grenades share.
    if (_Data->_m有效射击次数 <= 0) _Data->_Enum_Player主要攻击(Enum_Player主要攻击::手雷);
    PlayerController& pc = _Mono();
    pc.StartRoutine(F_触发投掷());
    _炸弹攻击间隔Timer = _Data->_巨大炸弹攻击间隔;
    pc.F_发射炸弹巨大(F_发射方向());
}

eng::Routine Player_State_站立和移动::F_触发投掷() {
    _投掷中 = true;
    _Mono()._PlayerModel->F_播放动画(0, kThrow, false);
    co_await eng::WaitSeconds(kThrowSeconds);
    _投掷中 = false;
}
