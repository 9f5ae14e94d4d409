#pragma once
// Test-range target: takes every hit of the other camps, logs it with its damage and flashes
// its sprite white for a moment. It has no life and never breaks.
#include "_02_Scripts/Player/IBeAttack.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/render/SpriteRenderer.h"

class C_标靶 : public eng::Script, public IBeAttack {
public:
    static constexpr float kFlashSeconds = 0.1f;

    eng::Ref<eng::SpriteRenderer> _SR_靶面;
    int _m阵营 = 2;
    int _受击次数 = 0;

    eng::SceneObject& _GO() const override { return object(); }
    int _阵营() const override { return _m阵营; }
    void _阵营(int value) override;
    bool BeAttack(const AttackInfo& attackInfo) override;

    void F_恢复颜色();

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;

private:
    eng::Color _原色 = eng::Color::White();
};
