#pragma once
// The banknote: thrown in an arc (its picture rises and falls by a curve while the body slides
// under its drag), it lands with a sound and hurts whoever stands there for 0.33 s, then lies
// on the ground as an obstacle until any hit of another camp removes it (the hit itself is
// refused). A banknote hit in the air disappears before it lands.
#include <optional>

#include "_02_Scripts/Player/C_伤害检测.h"
#include "_02_Scripts/Player/IBeAttack.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/tween/Tween.h"

class Enemy_Boss_钞票 : public eng::Script, public IBeAttack {
public:
    static constexpr float kMinSpeed = 0.6f;       // the drag time runs until this speed
    static constexpr float kLandedDrag = 5;
    static constexpr float kHitboxSeconds = 0.33f;  // the landing hitbox stays this long

    eng::Ref<eng::Transform> _Tsf_Model;
    eng::Ref<eng::RigidBody2D> _Rb2D;
    eng::Ref<C_伤害检测> _C_伤害检测;  // the landing hitbox, on its own child object
    eng::Curve _AniCurve_抛物线曲线;

    // 落地前占比 × ln(speed / 0.6) / drag; nullopt when that is not a positive finite time.
    std::optional<float> F_飞行时间(float speed, float drag) const;

    // Throws it along the unit direction dir at `speed`; the picture's local height goes to
    // 初始高度 by the arc curve over the flight time, then the banknote lands.
    void F_发射(const eng::Vec2& dir, float speed, float 初始高度);
    // Hides the landing hitbox (called by name after the landing).
    void F_延迟关闭伤害检测();

    eng::SceneObject& _GO() const override { return object(); }
    int _阵营() const override { return 2; }
    void _阵营(int value) override;
    // Destroys the banknote and refuses the hit.
    bool BeAttack(const AttackInfo& attackInfo) override;

    bool F_已落地() const { return _已落地; }
    const eng::Tween& _CurrTween() const { return _mCurrTween; }

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void F_落地(const eng::Vec2& dir);

    eng::Tween _mCurrTween;
    float 落地前占比 = 0.7f;
    float 后落地平滑速度 = 1;
    bool _已落地 = false;
};
