#pragma once
// Straight projectile: flies at a constant speed and height and vanishes at its first
// accepted hit or 4 s after it was made. Its picture `_Tsf_Model` is raised by the launch
// height; `_Tsf_影子和碰撞` stays on the ground with the shadow and the hitbox's trigger.
#include "_02_Scripts/Player/C_伤害检测.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody2D.h"

class C_子弹 : public eng::Script {
public:
    static constexpr float kLifeSeconds = 4;

    eng::Ref<eng::Transform> _Tsf_Model;
    eng::Ref<eng::Transform> _Tsf_影子和碰撞;
    eng::Ref<eng::RigidBody2D> _Rb2D;
    eng::Ref<C_伤害检测> _C_伤害检测;
    float _初始大小 = 1;

    // Velocity dir * speed, picture at 初始高度, both children turned along dir; hits come
    // from 5 units behind the projectile.
    void F_发射(const eng::Vec2& dir, float speed, float 初始高度);
    void F_发射(float 伤害, const eng::Vec2& dir, float speed, float 初始高度);
    // Uniform size of both children.
    void F_SetSize(const eng::Vec3& size);

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;

private:
    void F_命中(float 伤害);
};
