#pragma once
// The fried-rice pet: a hitbox that moves with the Daru and hurts everything inside it every
// _伤害间隔 seconds of physics time (at most once per physics step).
#include "_02_Scripts/Player/C_伤害检测.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"

class C_猪咪炒饭 : public eng::Script {
public:
    eng::Ref<C_伤害检测> _C_伤害检测;
    float _伤害间隔 = 0.1f;
    float _伤害间隔Timer = 0;

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;
    void FixedUpdate() override;
};
