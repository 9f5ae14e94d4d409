#pragma once
// Paired portal: a manhole whose lid opens while the player is near and which moves the player
// to its partner portal in the same level. The partner is switched off while the player arrives,
// so he is not sent back; it works again once he has walked out of its animation zone.
#include "_02_Scripts/Map/C_传送门_触发器.h"
#include "engine/async/Routine.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/render/Animator.h"

class PlayerController;

class C_传送门 : public eng::Script {
public:
    static constexpr float kTeleportDelay = 0.2f;   // game time from stepping in to arriving
    static constexpr float kReenableDelay = 1.8f;   // then until the departure portal is on again

    eng::Ref<C_传送门> _目标传送门;
    eng::Ref<C_传送门_触发器> _动画范围;
    eng::Ref<C_传送门_触发器> _传送范围;
    eng::Ref<eng::Animator> _Ani_井盖;

    bool _启用() const { return _m启用; }
    // Stores the value and hands it to the lid's animator ("启用").
    void _启用(bool value);

    void F_碰撞器_进入_动画范围(eng::Collider2D& collision);
    void F_碰撞器_离开_动画范围(eng::Collider2D& collision);
    void F_碰撞器_进入_传送范围(eng::Collider2D& collision);

    eng::Routine Cor_触发传送(eng::Ref<PlayerController> pc, eng::Ref<eng::Transform> tsf_目标);

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;

private:
    bool _m启用 = false;
};
