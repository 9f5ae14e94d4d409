#pragma once
// Standing and moving: the movement step and the fire control of the current main attack.
#include "_02_Scripts/Player/C_攻击控制遥感.h"
#include "_02_Scripts/Player/PlayerState/Player_StateBase.h"
#include "engine/async/Routine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class Player_State_站立和移动 : public Player_StateBase {
public:
    static constexpr float kThrowSeconds = 0.6f;

    eng::Ref<C_攻击控制遥感> _C_攻击控制遥感;
    float _炸弹攻击间隔Timer = 0;
    float _烤串攻击间隔Timer = 0;
    bool _投掷中 = false;

    void OnEnter() override;
    void OnUpdate() override;
    // J: the baptism from any other main attack, grenades from the baptism.
    void F_Key_Down_J() override;

    void F_Update_攻击控制();
    void F_发射炸弹_OnUpdate();
    void F_Daru的洗礼_OnUpdate();
    void F_发射烤串_OnUpdate();
    void F_发射炸弹巨大_OnUpdate();
    // PC interface: the pointer's button; else the aim stick.
    bool F_正在发射();
    // PC interface: unit vector toward the pointer's world point; else the aim stick's direction.
    eng::Vec2 F_发射方向();
    // The PC interface's firing and aiming: the pointer's button held, and the unit vector
    // from `from` to the pointer's world point (zero within 1e-5).
    static bool F_指针正在发射();
    static eng::Vec2 F_指针方向(const eng::Vec3& from);
    // The throw lock with its animation, run on the controller.
    eng::Routine F_触发投掷();
};
