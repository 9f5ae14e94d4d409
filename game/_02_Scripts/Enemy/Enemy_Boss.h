#pragma once
// The boss (camp 2): copies its tuning when it starts, owns its life and publishes every
// change of it (Event_BossHP_Change), takes hits, steers its body toward a chase point on
// every physics step and, whenever its attack cooldown runs out, runs one of five attacks as
// a step function. At zero life it freezes, plays its death and, 2.5 s of physics time
// later, calls the game over once. Made by the game-flow manager's F_GetBoss.
#include "_02_Scripts/Enemy/BossModel.h"
#include "_02_Scripts/Enemy/Enemy_Boss_丑化弹.h"
#include "_02_Scripts/Enemy/Enemy_Boss_封杀弹.h"
#include "_02_Scripts/Enemy/Enemy_Boss_钞票.h"
#include "_02_Scripts/Enemy/Enemy_近战.h"
#include "_02_Scripts/Enemy/Enemy_远程.h"
#include "_02_Scripts/Player/C_伤害检测.h"
#include "_02_Scripts/Player/IBeAttack.h"
#include "engine/async/Routine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"

class SOData_数值;

class Enemy_Boss : public eng::Script, public IBeAttack {
public:
    static constexpr int kMaxRampSteps = 50;        // the cooldown ramp stops after this many steps
    static constexpr float kDeathWait = 2.5f;       // physics seconds from death to the game over
    static constexpr float kChaseTurnRate = 90;     // degrees per second
    static constexpr float kMoveTurnRate = 120;     // F_物理移动到位置, degrees per second
    static constexpr float kChargeTurnRate = 360;   // 执行惯性冲刺, degrees per second
    static constexpr float kMoveMaxSeconds = 3;     // every movement step ends after this long

    // ---- template ----
    eng::Ref<eng::RigidBody2D> _Rb2D;
    eng::Ref<eng::Transform> _Tsf_Model;
    eng::Ref<eng::SpriteRenderer> _SR_Model;  // not read
    eng::Ref<eng::SpriteRenderer> _SR_影子;
    eng::Ref<eng::SceneObject> _GO碰撞相关;    // the colliders that can be hit; off while summoning
    eng::Ref<C_伤害检测> _C_伤害检测;           // the body's contact hitbox
    eng::Ref<Enemy_Boss_封杀弹> _Enemy_Boss_封杀弹;
    eng::Ref<Enemy_Boss_丑化弹> _Enemy_Boss_丑化弹_Prefab;
    eng::Ref<Enemy_Boss_钞票> _Enemy_Boss_钞票_Prefab;
    eng::Ref<Enemy_近战> _Enemy_近战;
    eng::Ref<Enemy_远程> _Enemy_远程;
    eng::Ref<BossModel> _BossModel;

    // ---- tuning (copied from the tuning asset when the boss starts) ----
    float _Max血量 = 999;
    float _跟随距离 = 10;
    float _加速度 = 3;
    float _移动速度 = 10;
    int _更新追击点间隔帧 = 20;
    float _攻速 = 5;
    float _攻速最短限制 = 0.5f;  // the cooldown never goes below it
    float _攻速强化时间 = 40;
    float _攻速强化幅度 = 0.8f;
    float _碰撞伤害 = 20;
    float _冲刺伤害 = 40;
    float _封杀弹伤害 = 50;
    float _丑化弹数量 = 8;
    float _丑化弹伤害 = 5;
    float _丑化弹蓝量伤害 = 10;
    float _钞票落地弹伤害 = 30;
    float _召唤小怪数量 = 4;
    float _近战小怪生命 = 30;
    float _近战小怪生命衰减 = 5;
    float _近战小怪伤害 = 30;
    float _远程小怪生命 = 30;
    float _远程小怪生命衰减 = 5;
    float _远程小怪伤害 = 5;
    eng::Vec2 _远程小怪攻击间隔{1.44f, 2.22f};

    // ---- state ----
    float _mCurr血量 = 0;
    float _攻击冷却Timer = 0;
    eng::Ref<eng::Transform> _Tsf_Player;
    int _更新追击点间隔帧Timer = 20;
    eng::Vec2 _Pos_目标点{0, 0};
    bool _是否释放技能中 = false;  // an attack runs; the cooldown does not count
    bool _暂停追击 = false;        // the chase is off (dash and laser)
    float _死亡等待游戏结束Timer = kDeathWait;
    bool _已经显示死亡界面 = false;
    // Editor switches: always use _固定出招ID.
    bool _开始固定出招 = false;
    int _固定出招ID = 0;
    eng::Ref<eng::SkeletonAnimation> _SkelAni_召唤小怪动画;  // the summoning figure

    // ---- life and hits ----
    float _Curr血量() const { return _mCurr血量; }
    // Stores the life (unclamped), publishes it; at 0 or less the boss dies.
    void _Curr血量(float value);
    bool _已经死亡() const { return _m已经死亡; }
    void _已经死亡(bool value) { _m已经死亡 = value; }

    eng::SceneObject& _GO() const override { return object(); }
    int _阵营() const override { return 2; }
    void _阵营(int value) override;
    // Refused once dead; otherwise loses atk_伤害 with its hit sound and animation.
    bool BeAttack(const AttackInfo& attackInfo) override;

    // ---- scheduling and movement ----
    // The cooldown for the current game clock: _攻速 × _攻速强化幅度^k, k the number of whole
    // _攻速强化时间 steps (0 to 50), never below _攻速最短限制.
    float F_计算攻击冷却() const;
    void F_重置攻击冷却();
    // The attack id the scheduler would start for a random draw `randomId` (1 to 5).
    int F_出招ID(int randomId) const;
    void F_攻击调度();
    void F_追击();
    eng::Vec2 F_寻找追击点();

    // ---- attacks ----
    // The dash's first target: 8 units beside the player P, seen from the boss B, turned
    // counter-clockwise (side 0) or clockwise (side 1).
    static eng::Vec2 F_冲刺绕行点(const eng::Vec2& P, const eng::Vec2& B, int side);
    eng::Routine Cor_冲刺();
    eng::Routine Cor_封杀弹();
    eng::Routine Cor_丑化弹();
    eng::Routine Cor_撒币();
    eng::Routine Cor_隐身召唤小怪();
    eng::Routine Cor_撒币_生成障碍物();
    eng::Routine F_物理移动到位置(eng::Vec2 目标位置, float 最大速度, float 加速时间, float 停止距离 = 0.5f,
                                  bool 到达后停止 = false);
    eng::Routine 执行惯性冲刺(eng::Vec2 目标位置, float 最大速度, float 加速时间, float 停止距离 = 1,
                              bool 到达后停止 = false, bool 瞬间转向 = true);

    // Copies the boss and minion part of the tuning asset.
    void F_复制数值(const SOData_数值& data);

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    // The player's position; false (and the attack wound up) when the player is gone.
    bool F_玩家位置(eng::Vec2& out);
    // Ends the running attack early: flags cleared, chase on, every attack's changes undone.
    void F_中断技能();
    void F_死亡();
    eng::Vec2 F_Boss位置() const;

    bool _m已经死亡 = false;
};
