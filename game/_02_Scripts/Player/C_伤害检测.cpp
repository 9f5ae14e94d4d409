/*
 * Delivers hits from a trigger hitbox to targets of other camps. Entering marks a target in
 * _Hsah_本次受击人员 and hits it once; leaving unmarks it, so it can be hit on its next entry.
 * F_对范围人员造成伤害 hits the targets still marked again, and both paths build their AttackInfo in
 * F_对角色造成伤害.
 */
#include "_02_Scripts/Player/C_伤害检测.h"

#include <algorithm>

#include "KRM/Scripts/Extensions/CollisionExts.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider2D.h"

ENG_REGISTER(C_伤害检测);

namespace {
// Destroyed, or being destroyed (the object or one of its parents).
bool Gone(const eng::Ref<IBeAttack>& r) {
    IBeAttack* p = r.get();
    if (!p) return true;
    // Walks up to the root because a doomed parent takes its children with it.
    for (const eng::SceneObject* o = &p->_GO(); o; o = o->parent())
        if (o->doomed()) return true;
    return false;
}
bool Dying(const eng::Component& c) {
    if (c.doomed()) return true;
    for (const eng::SceneObject* o = &c.object(); o; o = o->parent())
        if (o->doomed()) return true;
    return false;
}
}  // namespace

void C_伤害检测::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_阵营", _阵营)("_伤害", _伤害)("_蓝量伤害", _蓝量伤害)("_击退力度", _击退力度);
    f("_是王之洗礼", _是王之洗礼)("_Tsf_攻击位置", _Tsf_攻击位置);
}

void C_伤害检测::Awake() {
    if (!_Tsf_攻击位置) _Tsf_攻击位置 = eng::Ref<eng::Transform>(transform());
}

// Switching the hitbox off and on starts a new attack that can hit the same targets again.
void C_伤害检测::OnEnable() { F_清空_本次受击人员(); }

void C_伤害检测::F_清空回调() { _攻击命中回调 = {}; }

void C_伤害检测::F_清空_本次受击人员() { _Hsah_本次受击人员.clear(); }

bool C_伤害检测::F_已标记(const IBeAttack& target) const {
    return std::any_of(_Hsah_本次受击人员.begin(), _Hsah_本次受击人员.end(),
                       [&](const eng::Ref<IBeAttack>& r) { return r.get() == &target; });
}

bool C_伤害检测::F_对角色造成伤害(IBeAttack& Character) {
    eng::Vec2 origin;
    if (_攻击位置是弹道方向) {
        eng::Vec3 p = transform().position();
        // Places the origin 5 units back along the flight: at (10, 0) flying along (1, 0) it is
        // (5, 0).
        origin = eng::Vec2(p.x, p.y) - 5.0f * *_攻击位置是弹道方向;
    } else {
        eng::Vec3 p = _Tsf_攻击位置 ? _Tsf_攻击位置->position() : transform().position();
        origin = eng::Vec2(p.x, p.y);
    }
    AttackInfo info;
    info.atk_阵营 = _阵营;
    info.atk_伤害 = _伤害;
    info.atk_蓝量伤害 = _蓝量伤害;
    info.atk_击退力度 = _击退力度;
    info.atk_Pos = origin;
    info._是王之洗礼 = _是王之洗礼;
    return Character.BeAttack(info);
}

void C_伤害检测::OnTriggerEnter2D(eng::Collider2D& other) {
    // A projectile that vanished on an earlier hit of this step hits nothing more.
    if (Dying(*this)) return;
    IBeAttack* target = nullptr;
    if (!KRM::CollisionExts::TryGetComponentInParent(other, target)) return;
    if (target->_阵营() == _阵营) return;
    if (F_已标记(*target)) return;
    // Marked before the outcome is known, so a target that refuses the hit is not tried again
    // until it leaves or the marks are cleared.
    _Hsah_本次受击人员.emplace_back(target);
    // Only accepted entry hits raise the callback; F_对范围人员造成伤害 ignores the result.
    if (F_对角色造成伤害(*target)) _攻击命中回调.Raise(_伤害);
}

void C_伤害检测::OnTriggerExit2D(eng::Collider2D& other) {
    IBeAttack* target = nullptr;
    if (!KRM::CollisionExts::TryGetComponentInParent(other, target)) return;
    auto it = std::find_if(_Hsah_本次受击人员.begin(), _Hsah_本次受击人员.end(),
                           [&](const eng::Ref<IBeAttack>& r) { return r.get() == target; });
    if (it != _Hsah_本次受击人员.end()) _Hsah_本次受击人员.erase(it);
}

void C_伤害检测::F_对范围人员造成伤害() {
    std::erase_if(_Hsah_本次受击人员, Gone);
    // Walk a copy: a hit may destroy, mark or unmark targets.
    const std::vector<eng::Ref<IBeAttack>> members = _Hsah_本次受击人员;
    for (const eng::Ref<IBeAttack>& m : members) {
        // Tested again because an earlier hit in this walk may have doomed a later target after
        // the list was pruned.
        if (Gone(m)) continue;
        F_对角色造成伤害(*m);
    }
}
