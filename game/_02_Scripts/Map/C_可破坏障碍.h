#pragma once
// A destructible obstacle (camp 3): the player's hits wear its life down with a shake; the
// first accepted hit that finds it at 0 or less breaks it.
#include "_02_Scripts/Player/IBeAttack.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

class C_可破坏障碍 : public eng::Script, public IBeAttack {
public:
    eng::Ref<eng::Transform> _Tsf_Model;
    float _血量 = 100;
    eng::Vec3 _StartPos_Model{0, 0, 0};
    eng::Tween _Tween_震动;

    bool _已经被波坏() const { return _m已经被波坏; }
    void _已经被波坏(bool value) { _m已经被波坏 = value; }

    eng::SceneObject& _GO() const override { return object(); }
    int _阵营() const override { return 3; }
    void _阵营(int value) override;
    // Camp 1 only, until broken.
    bool BeAttack(const AttackInfo& attackInfo) override;
    void F_受击();

    // The shake shared by obstacles and chests: the picture back at its place, shaken for
    // 0.5 s, back at its place when done.
    static void F_震动(eng::SceneObject& owner, eng::Transform* model, const eng::Vec3& start, eng::Tween& handle);

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool _m已经被波坏 = false;
};
