#pragma once
// A pick-up item: pops out of a chest in two hops (or lies in the level) and bobs on the
// spot; touched by the player (or drawn in by the microphone) it hops away from him, flies
// back and grants its kind on arrival. The hops and the pick-up run in real time.
#include "_02_Scripts/Player/Enum_道具.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/tween/Tween.h"

class PlayerController;

class C_道具 : public eng::Script {
public:
    Enum_道具 _Enum_道具 = Enum_道具::NULL_;
    eng::Ref<eng::Transform> _Tsf_Model;
    eng::Ref<eng::RigidBody2D> _Rb2D;
    eng::Ref<eng::SceneObject> _GO_掉落特效;
    eng::Curve _AniCurve_掉落高度曲线;
    eng::Tween _CurrTween;
    eng::Vec2 _速度{0, 0};
    float _高度 = 0;
    float _时间 = 0;
    eng::Vec2 _RanVal{0.8f, 1.2f};
    bool _已经销毁 = false;  // the pick-up has started
    eng::Ref<PlayerController> _PC;
    bool _开启跟随 = false;
    eng::Ref<eng::Transform> _Tsf_目标;
    eng::Vec2 _平滑速度{0, 0};

    void F_掉落();
    // Starts the pick-up for `pc` (nothing for none).
    void F_目标获得道具触发跟随(PlayerController* pc);

    // Smooth-damped step from `current` toward `target` (critically damped spring).
    static eng::Vec2 SmoothDamp(const eng::Vec2& current, const eng::Vec2& target, eng::Vec2& velocity,
                                float smoothTime, float maxSpeed, float deltaTime);

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;

private:
    void F_待机浮动();
};
