#pragma once
// One hit, built by a hitbox and handed to the target's BeAttack.
#include "engine/core/Math.h"

class AttackInfo {
public:
    int atk_阵营 = -1;          // camp of the attacker
    float atk_伤害 = 0;         // damage to life
    float atk_蓝量伤害 = 0;     // damage to energy
    float atk_击退力度 = 0;     // knock-back force
    eng::Vec2 atk_Pos{0, 0};    // world position the hit comes from
    bool _是王之洗礼 = false;   // the hit comes from the Daru's baptism spray

    AttackInfo() = default;
    explicit AttackInfo(float atk_生命) : atk_伤害(atk_生命) {}
};
