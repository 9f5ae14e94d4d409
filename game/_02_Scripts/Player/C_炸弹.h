#pragma once
// Thrown grenade: slides on the ground plane under its body's drag while its picture rises
// and falls on an arc, bounces once, skids a little and explodes. It explodes at once on an
// accepted hit of its hitbox, on running into an object of layer 11, or into an object that
// carries a hostile IBeAttack itself.
#include <optional>

#include "_02_Scripts/Player/C_伤害检测.h"
#include "_02_Scripts/特效/C_Skel爆炸特效.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/tween/Tween.h"

class C_炸弹 : public eng::Script {
public:
    static constexpr int kStopLayer = 11;          // objects that stop grenades
    static constexpr float kMinSpeed = 0.6f;       // the body's drag brings it to this speed
    static constexpr float kSkidDrag = 5;
    static constexpr float kSkidSeconds = 0.22f;   // from the landing to the explosion
    static constexpr float kExplodeSeconds = 0.12f;

    eng::Ref<eng::Transform> _Tsf_Model;
    eng::Ref<eng::Transform> _Tsf_影子和碰撞;
    eng::Ref<eng::RigidBody2D> _Rb2D;
    eng::Ref<eng::Collider2D> _Co碰撞;
    eng::Curve _AniCurve_抛物线曲线;
    eng::Curve _AniCurve_抛物线曲线_反弹;
    eng::Ref<C_伤害检测> _C_伤害检测;
    eng::Ref<eng::Transform> _Tsf_爆炸特效;
    eng::Ref<C_Skel爆炸特效> _C_爆炸特效Prefab;
    eng::Tween _CurrTween;
    float 落地前占比 = 0.2f;
    float 反弹系数 = 0.4f;
    float 反弹速度系数 = 0.4f;
    float 反弹落地前占比 = 0.2f;
    float 反弹后落地平滑速度 = 1;
    float _初始大小 = 1;
    bool _已经爆炸 = false;

    // Seconds from a throw at `speed` until drag `drag` slows it to kMinSpeed: ln(speed / 0.6) / drag.
    // nullopt when that is not a positive finite time.
    static std::optional<float> F_飞行时间(float speed, float drag);

    void F_发射(const eng::Vec2& dir, float speed, float 初始高度);
    void F_发射(float 伤害, const eng::Vec2& dir, float speed, float 初始高度);
    void F_SetSize(const eng::Vec3& size);
    void F_爆炸();
    void F_生成爆炸特效();

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnCollisionEnter2D(eng::Collision2D& c) override;

private:
    void F_命中(float 伤害);
    void F_滑行(const eng::Vec2& dir);
};
