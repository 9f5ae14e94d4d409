#pragma once
// The boss's laser: a child of the boss, hidden until the laser attack shows it and aims it
// once at the player. How long it stays and how it looks belong to its template.
#include "_02_Scripts/Player/C_伤害检测.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"

class Enemy_Boss_封杀弹 : public eng::Script {
public:
    eng::Ref<C_伤害检测> _C_伤害检测;

    // Turns the laser so that its local x axis points from its own position to pos_Target
    // (no turn when the two coincide).
    void F_设置攻击目标(const eng::Vec2& pos_Target);

    void Bind(eng::Fields& f) override;
};
