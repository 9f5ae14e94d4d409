/*
 * Holds the rules by which the Daru's life, energy and main attack change. Writes go through
 * setters that clamp the value, start timers or swap animations, and then publish the result.
 * F_初始化属性 fills the fields directly without events, so F_触发所有事件 is what tells listeners the
 * starting values. BeAttack combines the life and energy rules and then picks the next state. The
 * energy, attack and hit rules reach the controller through _Mono(), so it must still exist when
 * they run.
 */
#include "_02_Scripts/Player/Player_StateData.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "_02_Scripts/Event/Event_Player_Daru的洗礼_Change.h"
#include "_02_Scripts/Event/Event_Player_主要攻击_Change.h"
#include "_02_Scripts/Event/Event_Player_子弹攻击.h"
#include "_02_Scripts/Event/Event_Player_气力_Change.h"
#include "_02_Scripts/Event/Event_Player_生命_Change.h"
#include "_02_Scripts/Manager/Mgr_Data.h"
#include "_02_Scripts/Player/C_Player_Daru的洗礼.h"
#include "_02_Scripts/Player/C_猪咪炒饭.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "_02_Scripts/Player/PlayerModel.h"
#include "_02_Scripts/Player/PlayerMovement.h"
#include "KRM/Scripts/Tools/KRM_Text.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {
constexpr float kLifeMax = std::numeric_limits<float>::max();
}  // namespace

Player_StateData::Player_StateData(PlayerController* mono) : _mMono(mono) {}

PlayerController& Player_StateData::_Mono() const {
    PlayerController* pc = _mMono.get();
    if (!pc) throw std::runtime_error("_mMono为空！");
    return *pc;
}

void Player_StateData::SetLife(float value) {
    const float old = _mCurr生命;
    _mCurr生命 = std::clamp(value, -1.0f, kLifeMax);
    // The change is taken after the clamp: life 10 with 30 damage becomes -1, and the event
    // reports -11, not -30.
    Event_Player_生命_Change::Trigger(_mCurr生命, _mCurr生命 - old, _mMax生命);
}

void Player_StateData::_Curr生命(float value) { SetLife(value); }

void Player_StateData::_Curr气力(float value) {
    const float old = _mCurr气力;
    // The inner max keeps the upper bound from falling below -1, since std::clamp requires ordered
    // bounds.
    _mCurr气力 = std::clamp(value, -1.0f, std::max(-1.0f, _mMax气力));
    if (_mCurr气力 - old < 0) _气力回转timer = _m气力_回转时间;
    // Checked on the new value and not on the change, so another call at 0 or less restarts the
    // full penalty time.
    if (_mCurr气力 <= 0) {
        _气力处罚中 = true;
        _气力回转处罚timer = _气力回转处罚;
    }
    F_根据当前气力更新皮肤();
    Event_Player_气力_Change::Trigger(_mCurr气力, _mCurr气力 - old, _mMax气力);
}

void Player_StateData::_有效射击次数(float value) {
    _m有效射击次数 = value;
    if (value <= 0) _Enum_Player主要攻击(Enum_Player主要攻击::手雷);
}

void Player_StateData::_Enum_Player主要攻击(Enum_Player主要攻击 value) {
    PlayerController& pc = _Mono();
    // Tested before the new kind is stored, because afterwards the old one is lost; the pet goes
    // with the attack that brought it.
    if (_mEnum_Player主要攻击 == Enum_Player主要攻击::猪咪炒饭)
        if (C_猪咪炒饭* pet = pc._上一个猪咪炒饭()) eng::Destroy(pet->object());
    _mEnum_Player主要攻击 = value;
    PlayerModel& model = *pc._PlayerModel;
    auto stopSpray = [&] {
        pc._C_Player_Daru的洗礼->F_暂停();
        pc._PlayerMovement->F_禁用持续速度();
        Event_Player_Daru的洗礼_Change::Trigger(false);
    };
    switch (value) {
        case Enum_Player主要攻击::猪咪炒饭:
            model._行走动画("炒饭行走");
            model._待机动画("炒饭待机");
            stopSpray();
            break;
        case Enum_Player主要攻击::王的洗礼: {
            model._行走动画("举啤酒走路");
            model._待机动画("举啤酒待机");
            Event_Player_Daru的洗礼_Change::Trigger(true);
            auto shot = std::make_shared<Event_Player_子弹攻击>();
            shot->_Enum_Player主要攻击 = Enum_Player主要攻击::王的洗礼;
            // The event carries the damage and the interval between damage instances, read at the
            // moment of the switch.
            shot->_Val = _Daru的洗礼伤害;
            shot->_Val2 = _Daru的洗礼伤害生成间隔;
            shot->Trigger();
            break;
        }
        default:
            model._行走动画("行走");
            model._待机动画("待机");
            stopSpray();
            break;
    }
    Event_Player_主要攻击_Change::Trigger(_mEnum_Player主要攻击);
}

void Player_StateData::F_OnAwake() {
    _可以受击 = true;
    _释放蓄力状态 = false;
}

void Player_StateData::F_初始化属性() {
    Mgr_Data* data = Mgr_Data::Instance();
    const SOData_数值* t = data ? data->_SOData_数值.get() : nullptr;
    if (!t) {
        eng::Log::Error("Player_StateData: 缺少数值配置 SOData_数值");
        // Without the asset the fields keep the values they had, which are mostly zero on a new
        // object.
        return;
    }
    _mMax生命 = t->_玩家生命;
    _mCurr生命 = t->_玩家生命;
    _mMax气力 = t->_气力;
    // The Daru starts with a third of the energy: a maximum of 100 gives 33.
    _mCurr气力 = t->_气力 * 0.33f;
    _m气力_恢复速度 = t->_气力恢复速度;
    _m气力_回转时间 = t->_气力回转时间;
    _m移动速度 = t->_玩家移动速度;
    _气力回转处罚 = t->_气力回转处罚;
    _默认受击时长 = t->_默认受击时长;
    _炸弹攻击间隔 = t->_炸弹攻击间隔;
    _炸弹伤害 = t->_炸弹伤害;
    _巨大炸弹攻击间隔 = t->_巨大炸弹攻击间隔;
    _巨大炸弹伤害 = t->_巨大炸弹伤害;
    _烤串攻击间隔 = t->_烤串攻击间隔;
    _烤串伤害 = t->_烤串伤害;
    _猪咪炒饭持续时间 = t->_猪咪炒饭持续时间;
    _猪咪炒饭伤害 = t->_猪咪炒饭伤害;
    _猪咪炒饭伤害间隔 = t->_猪咪炒饭伤害间隔;
    _王之护盾持续时间 = t->_王之护盾持续时间;
    _驻唱麦克风持续时间 = t->_驻唱麦克风持续时间;
    _狂热粉丝持续时间 = t->_狂热粉丝持续时间;
    _狂热粉丝伤害系数 = t->_狂热粉丝伤害系数;
    _Daru的洗礼伤害 = t->_Daru的洗礼伤害;
    _Daru的洗礼伤害生成间隔 = t->_Daru的洗礼伤害生成间隔;
    _Daru的洗礼后坐力 = t->_Daru的洗礼后坐力;
    _Daru的洗礼每秒消耗 = t->_Daru的洗礼每秒消耗;
    _mEnum_Player主要攻击 = Enum_Player主要攻击::手雷;
    _拥有王之护盾 = false;
}

void Player_StateData::F_触发所有事件() {
    // The change is a fixed 1 here, not a real difference, since nothing was altered.
    Event_Player_生命_Change::Trigger(_mCurr生命, 1, _mMax生命);
    Event_Player_气力_Change::Trigger(_mCurr气力, 1, _mMax气力);
    Event_Player_主要攻击_Change::Trigger(_mEnum_Player主要攻击);
    Event_Player_Daru的洗礼_Change::Trigger(false);
}

void Player_StateData::F_Update_气力回转() {
    // Both timers run down together and regeneration waits for the later one: with 1 s and 3 s
    // left it starts after about 3 s. The earlier one simply goes negative.
    if (_气力回转timer > 0 || _气力回转处罚timer > 0) {
        _气力回转timer -= eng::Time::deltaTime();
        _气力回转处罚timer -= eng::Time::deltaTime();
        return;
    }
    if (!(_mCurr气力 < _mMax气力)) return;
    // Tested before this frame's gain, so the penalty is lifted on the frame after the energy has
    // reached 5.
    if (_mCurr气力 >= 5) _气力处罚中 = false;
    // The lower bound of 0 lifts an energy of -1 straight to 0 on the first step when the gain is
    // smaller than 1.
    _mCurr气力 = std::clamp(_mCurr气力 + eng::Time::deltaTime() * _m气力_恢复速度, 0.0f, std::max(0.0f, _mMax气力));
    F_根据当前气力更新皮肤();
    Event_Player_气力_Change::Trigger(_mCurr气力, 1, _mMax气力);
}

void Player_StateData::F_根据当前气力更新皮肤() {
    int level = 1;
    const char* skin = "丑";
    // With a maximum of 100, an energy of 70 gives level 3, 50 gives level 2 and 20 gives level 1.
    if (_mCurr气力 > 0.66f * _mMax气力) {
        level = 3;
        skin = "帅";
    } else if (_mCurr气力 > 0.33f * _mMax气力) {
        level = 2;
        skin = "普";
    }
    PlayerModel& model = *_Mono()._PlayerModel;
    model.F_切换皮肤(skin);
    // _Curr皮肤 still holds the previous level here, so the comparison must come before the
    // assignment.
    if (level < _Curr皮肤) model.F_拇指向下动画();
    _Curr皮肤 = level;
}

bool Player_StateData::BeAttack(const AttackInfo& attackInfo) {
    // A shielded hit leaves before any change: no damage, no knock-back data, no state change.
    if (_拥有王之护盾) return false;
    PlayerController& pc = _Mono();
    pc._Rb2D->setLinearDrag(5);
    // Position and force are stored before the state change, because the stagger and death states
    // read them for their push.
    pc._BeAttack_Pos = attackInfo.atk_Pos;
    pc._BeAttack_击退力度 = attackInfo.atk_击退力度;
    eng::Log::Info("玩家被攻击了！val：" + KRM::ToText(attackInfo.atk_伤害));
    SetLife(_mCurr生命 - attackInfo.atk_伤害);
    _Curr气力(_mCurr气力 - attackInfo.atk_蓝量伤害);
    // Life of exactly 0 already counts as death; only a survivor gets a stagger duration.
    if (_mCurr生命 > 0) {
        _本次受击时长 = _默认受击时长;
        pc.ChangeState(Player_StateName_Type::僵直);
    } else {
        pc.ChangeState(Player_StateName_Type::死亡);
    }
    return true;
}
