/*
 * Aims the laser by a single turn about z; it does not follow the target between calls.
 */
#include "_02_Scripts/Enemy/Enemy_Boss_封杀弹.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

ENG_REGISTER(Enemy_Boss_封杀弹);

void Enemy_Boss_封杀弹::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_C_伤害检测", _C_伤害检测);
}

void Enemy_Boss_封杀弹::F_设置攻击目标(const eng::Vec2& pos_Target) {
    const eng::Vec3 p = transform().position();
    const eng::Vec2 d = pos_Target - eng::Vec2(p.x, p.y);
    if (glm::length(d) <= 0.00001f) return;
    // A target one unit right and one up gives atan2(1, 1), a turn of 45 degrees.
    transform().setRotation(eng::QuatFromZ(glm::degrees(std::atan2(d.y, d.x))));
}
