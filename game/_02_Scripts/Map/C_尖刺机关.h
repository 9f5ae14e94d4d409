#pragma once
// Spike trap: its hitbox hurts what touches it; while a player collider stands on it, the
// hitbox's area tick hits everyone inside again every `_伤害间隔` seconds.
#include "_02_Scripts/Player/C_伤害检测.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

class C_尖刺机关 : public eng::Script {
public:
    eng::Ref<eng::Transform> _Tsf_Model尖刺;
    eng::Tween _CurrTween;
    eng::Ref<C_伤害检测> _C_伤害检测;
    float _伤害间隔 = 0.5f;
    float _伤害间隔Timer = 0.5f;
    int _Count = 0;  // player colliders inside the trigger
    bool _动画中 = false;

    void F_尖刺动画() {}

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;
    void OnTriggerExit2D(eng::Collider2D& other) override;
};
