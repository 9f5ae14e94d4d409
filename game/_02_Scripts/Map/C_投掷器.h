#pragma once
// Test-range thrower: throws a grenade from its own position at a target at a fixed rate.
#include "_02_Scripts/Player/C_炸弹.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"

class C_投掷器 : public eng::Script {
public:
    eng::Ref<C_炸弹> _C_炸弹Prefab;
    eng::Ref<eng::Transform> _Tsf_目标;
    float _首次延迟 = 0.5f;
    float _间隔 = 1;
    float _速度 = 8;
    float _初始高度 = 1.5f;
    float _伤害 = 20;

    // One grenade towards the target (straight right without one).
    void F_投掷();

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;
    void Start() override;
};
