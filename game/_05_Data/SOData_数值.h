#pragma once
// The tuning asset: every number that sets the player's, the boss's and the minions' strength.
// Fields 1-24 are read by the player's state data, 25-48 by the boss (which passes the minion
// values on). Loaded once by the data manager; nothing writes it.
#include "engine/core/Asset.h"
#include "engine/core/Math.h"

class SOData_数值 : public eng::Asset {
public:
    float _玩家生命 = 200.0f;
    float _气力 = 100.0f;
    float _气力恢复速度 = 33.0f;
    float _气力回转时间 = 0.66f;
    float _气力回转处罚 = 3.0f;
    float _玩家移动速度 = 6.0f;
    float _默认受击时长 = 0.3f;
    float _炸弹攻击间隔 = 0.33f;
    float _炸弹伤害 = 20.0f;
    float _巨大炸弹攻击间隔 = 0.55f;
    float _巨大炸弹伤害 = 50.0f;
    float _烤串攻击间隔 = 0.11f;
    float _烤串伤害 = 30.0f;
    float _猪咪炒饭持续时间 = 5.0f;
    float _猪咪炒饭伤害 = 5.0f;
    float _猪咪炒饭伤害间隔 = 0.2f;
    float _王之护盾持续时间 = 5.0f;
    float _驻唱麦克风持续时间 = 6.0f;
    float _狂热粉丝持续时间 = 6.0f;
    float _狂热粉丝伤害系数 = 0.5f;
    float _Daru的洗礼伤害 = 10.0f;
    float _Daru的洗礼伤害生成间隔 = 0.1f;
    float _Daru的洗礼后坐力 = 50.0f;
    float _Daru的洗礼每秒消耗 = 30.0f;
    float _Boss血量 = 999.0f;
    float _跟随距离 = 10.0f;
    float _加速度 = 3.0f;
    float _Boss移动速度 = 10.0f;
    int _更新追击点间隔帧 = 20;
    float _攻速 = 5.0f;
    float _攻速最短限制 = 0.5f;
    float _攻速强化时间 = 40.0f;
    float _攻速强化幅度 = 0.8f;
    float _碰撞伤害 = 20.0f;
    float _冲刺伤害 = 40.0f;
    float _封杀弹伤害 = 50.0f;
    float _丑化弹数量 = 8.0f;
    float _丑化弹伤害 = 5.0f;
    float _丑化弹蓝量伤害 = 10.0f;
    float _钞票落地弹伤害 = 30.0f;
    float _召唤小怪数量 = 4.0f;
    float _近战小怪生命 = 30.0f;
    float _近战小怪生命衰减 = 5.0f;
    float _近战小怪伤害 = 30.0f;
    float _远程小怪生命 = 30.0f;
    float _远程小怪生命衰减 = 5.0f;
    float _远程小怪伤害 = 5.0f;
    eng::Vec2 _远程小怪攻击间隔 = {1.44f, 2.22f};

    void Bind(eng::Fields& f) override;
    // Refuses values the boss cannot run on (an attack-ramp time or a boss speed of 0 or
    // less): an error naming the asset and the field; the values stay as read.
    void OnAfterLoad() override;
};
