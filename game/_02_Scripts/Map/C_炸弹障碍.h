#pragma once
// Bomb obstacle (camp 3): any accepted hit from the player's weapons sets it off. It blinks red
// and white for 1.2 s, then bursts (explosion effect, sound, its hitbox switched on) while it
// swells for 0.2 s, and disappears. Hits after it has been set off are refused.
#include "_02_Scripts/Player/C_伤害检测.h"
#include "_02_Scripts/Player/IBeAttack.h"
#include "_02_Scripts/特效/C_Skel爆炸特效.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"

class C_炸弹障碍 : public eng::Script, public IBeAttack {
public:
    static constexpr float kBlinkSeconds = 0.2f;  // each of the six colour steps
    static constexpr float kBurstSeconds = 0.2f;
    static constexpr float kBurstScale = 2;

    bool _已经爆炸 = false;
    eng::Tween _CurrTween;
    eng::Ref<eng::Transform> _Tsf_Model;
    eng::Ref<eng::Transform> _Tsf_影子和碰撞;
    eng::Ref<eng::SpriteRenderer> _SR_Model;
    eng::Ref<C_伤害检测> _C_伤害检测;  // its object stays off until the burst
    eng::Ref<eng::Transform> _Tsf_爆炸特效;
    eng::Ref<C_Skel爆炸特效> _C_爆炸特效Prefab;

    eng::SceneObject& _GO() const override { return object(); }
    int _阵营() const override { return 3; }
    void _阵营(int value) override;
    // Accepts a hit of the player's camp while armed, and sets the obstacle off.
    bool BeAttack(const AttackInfo& attackInfo) override;

    // Sets it off; nothing once it has been.
    void F_爆炸();
    // The explosion effect at the obstacle, its picture at the marker; nothing without either.
    void F_生成爆炸特效();

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void F_爆发();
};
