#pragma once
// The Daru's live values: life, energy with its regeneration timers, the main attack and the
// shots left of a limited weapon, the ability flags, the player part of the tuning asset and
// the skin level, with the rules that change them. Every change of life, energy or main
// attack is published on the event bus.
//
// Made by PlayerController (its owner) and shared with its states and its movement. Anything
// that reaches the owner goes through _Mono(), which throws once the owner is gone.
#include <string>

#include "KRM/Scripts/FSM/IStateData.h"
#include "_02_Scripts/Event/Enum_Player主要攻击.h"
#include "_02_Scripts/Player/AttackInfo.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class PlayerController;

class Player_StateData : public KRM::IStateData {
public:
    explicit Player_StateData(PlayerController* mono);

    // The owner; throws std::runtime_error("_mMono为空！") when it is gone.
    PlayerController& _Mono() const;

    eng::Ref<PlayerController> _mMono;
    float _mMax生命 = 0;
    float _mCurr生命 = 0;  // may exceed the maximum
    float _mMax气力 = 0;
    float _mCurr气力 = 0;  // -1 .. maximum
    float _m气力_恢复速度 = 0;
    float _m气力_回转时间 = 0;
    float _m移动速度 = 0;
    float _气力回转处罚 = 0;
    float _默认受击时长 = 0;
    bool _Is死亡 = false;
    bool _朝向右边 = true;
    eng::Vec2 _Dir{0, 0};
    bool _可以受击 = false;
    bool _释放蓄力状态 = false;
    Enum_Player主要攻击 _mEnum_Player主要攻击 = Enum_Player主要攻击::手雷;
    float _m有效射击次数 = 0;
    bool _气力处罚中 = false;
    bool _拥有王之护盾 = false;
    bool _拥有王之传承 = false;
    float _气力回转处罚timer = 0;
    float _气力回转timer = 0;
    float _本次受击时长 = 0.3f;

    // Tuning values, copied from the tuning asset by F_初始化属性.
    float _炸弹攻击间隔 = 0;
    float _炸弹伤害 = 0;
    float _巨大炸弹攻击间隔 = 0;
    float _巨大炸弹伤害 = 0;
    float _烤串攻击间隔 = 0;
    float _烤串伤害 = 0;
    float _猪咪炒饭持续时间 = 0;
    float _猪咪炒饭伤害 = 0;
    float _猪咪炒饭伤害间隔 = 0;
    float _王之护盾持续时间 = 0;
    float _驻唱麦克风持续时间 = 0;
    float _狂热粉丝持续时间 = 0;
    float _狂热粉丝伤害系数 = 0;
    float _Daru的洗礼伤害 = 0;
    float _Daru的洗礼伤害生成间隔 = 0;
    float _Daru的洗礼后坐力 = 0;
    float _Daru的洗礼每秒消耗 = 0;

    int _Curr皮肤 = 1;  // 1 "丑", 2 "普", 3 "帅"

    float _Max生命() const { return _mMax生命; }
    float _Curr生命() const { return _mCurr生命; }
    // Clamped to -1 .. the largest float (no clamp at the maximum); publishes the change.
    void _Curr生命(float value);
    float _Max气力() const { return _mMax气力; }
    float _Curr气力() const { return _mCurr气力; }
    // Clamped to -1 .. maximum; a loss restarts the regeneration delay, 0 or less starts the
    // penalty; updates the skin and publishes the change.
    void _Curr气力(float value);
    float _移动速度() const { return _m移动速度; }
    float _有效射击次数() const { return _m有效射击次数; }
    // 0 or less switches the main attack back to grenades.
    void _有效射击次数(float value);
    Enum_Player主要攻击 _Enum_Player主要攻击() const { return _mEnum_Player主要攻击; }
    // Sets the walk and idle names and the spray for the kind and publishes it (also when unchanged).
    void _Enum_Player主要攻击(Enum_Player主要攻击 value);

    void F_OnAwake();
    // Copies the tuning values; grenades as the main attack (no event) and no shield.
    void F_初始化属性();
    // Life, energy (change 1 each), main attack, baptism false, in that order.
    void F_触发所有事件();
    // One frame of energy regeneration.
    void F_Update_气力回转();
    void OnUpdate() { F_Update_气力回转(); }
    // Skin by energy thirds; the thumbs-down overlay when the level drops.
    void F_根据当前气力更新皮肤();
    // The hit rule; false when the shield refuses it.
    bool BeAttack(const AttackInfo& attackInfo);

private:
    // Life with its clamp and event (setter, item grants and hits share it).
    void SetLife(float value);
};
