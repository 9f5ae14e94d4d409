#pragma once
// The melee minion: runs straight at the player on every physics step, turns its model
// toward him, and hurts on contact (its attack sound on each contact hit) and again on
// every physics step while the player stays inside its hitbox.
#include "_02_Scripts/Enemy/Enemy_小怪.h"
#include "_02_Scripts/Player/C_伤害检测.h"
#include "engine/physics/RigidBody2D.h"

class Enemy_近战 : public Enemy_小怪 {
public:
    eng::Ref<eng::RigidBody2D> _Rb2D;
    float _Speed = 5;
    eng::Ref<eng::Transform> _Tsf_Model锚点;
    eng::Ref<C_伤害检测> _C_伤害检测;

    // Base set-up, then the hitbox's damage.
    void F_Init(float 生命, float 生命衰减, float 伤害) override;

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    void F_命中(float 伤害);
    // A step that finds it at 0 or below sets it to 8 and skips the chase; nothing lowers it.
    int timer = 6;
};
