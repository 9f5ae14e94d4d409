#pragma once
// Hitbox on an attacker's trigger collider. A collider that starts touching it is looked up
// for an IBeAttack (on its object or nearest ancestor); targets of the hitbox's own camp and
// targets already marked during the current contact are skipped; the others are marked and
// hit, and an accepted hit raises _攻击命中回调 with _伤害. Owners that hurt everything
// standing inside call the area tick F_对范围人员造成伤害.
#include <optional>
#include <vector>

#include "KRM/Scripts/Tools/KRM_Event.h"
#include "_02_Scripts/Player/IBeAttack.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"

class C_伤害检测 : public eng::Script {
public:
    int _阵营 = 0;
    float _伤害 = 10;
    float _蓝量伤害 = 0;
    float _击退力度 = 5;
    bool _是王之洗礼 = false;
    // Raised with _伤害 after each accepted hit on contact.
    KRM::KRM_Event<C_伤害检测, float> _攻击命中回调;
    // Where hits come from when no trajectory is set (the hitbox's own transform by default).
    eng::Ref<eng::Transform> _Tsf_攻击位置;
    // Flight direction of a straight projectile: hits then come from 5 units behind it.
    std::optional<eng::Vec2> _攻击位置是弹道方向;
    // Targets touched during the current contact, in the order they entered.
    std::vector<eng::Ref<IBeAttack>> _Hsah_本次受击人员;

    // Drops every subscriber of _攻击命中回调.
    void F_清空回调();
    void F_清空_本次受击人员();
    // Builds one hit and delivers it; returns what BeAttack returned.
    bool F_对角色造成伤害(IBeAttack& Character);
    // One hit to every marked target still there, in entry order; results are ignored.
    void F_对范围人员造成伤害();

    bool F_已标记(const IBeAttack& target) const;

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;
    void OnTriggerExit2D(eng::Collider2D& other) override;
};
