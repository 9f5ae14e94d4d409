#pragma once
// A chest (camp 3): breaks like an obstacle and then drops one item picked at random from
// its list.
#include <vector>

#include "_02_Scripts/Player/IBeAttack.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

class C_道具;

class C_宝箱 : public eng::Script, public IBeAttack {
public:
    std::vector<eng::Ref<C_道具>> _List_道具Prefab;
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
    void F_随机生成道具();

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool _m已经被波坏 = false;
};
