#pragma once
// The ranged minion: stands still and shoots a bullet at the player after a random interval,
// turning its model toward each shot.
#include "_02_Scripts/Enemy/Enemy_小怪.h"
#include "_02_Scripts/Player/C_子弹.h"
#include "engine/core/Math.h"
#include "engine/physics/RigidBody2D.h"

class Enemy_远程 : public Enemy_小怪 {
public:
    static constexpr float kBulletSpeed = 20;

    eng::Ref<eng::RigidBody2D> _Rb2D;  // not read
    eng::Ref<eng::Transform> _Tsf_Model锚点;
    eng::Ref<C_子弹> _C_子弹_Prefab;
    eng::Ref<eng::Transform> _Tsf_子弹;      // the muzzle
    eng::Ref<eng::Transform> _Tsf_子弹高度;  // its local y is the bullet's starting height
    float _伤害 = 0;
    eng::Vec2 _攻击间隔{1.44f, 2.22f};  // range of the time between shots

    // Base set-up, then the bullet damage.
    void F_Init(float 生命, float 生命衰减, float 伤害) override;
    void F_发射子弹(const eng::Vec2& dir);

    float _攻击间隔Timer() const { return _m攻击间隔Timer; }

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;
    void Update() override;

private:
    float _m攻击间隔Timer = 0.44f;
};
