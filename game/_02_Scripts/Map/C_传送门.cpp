/*
 * Two trigger zones drive this portal through handlers added in Start: the animation zone opens
 * and shuts the lid, and the teleport zone starts a routine that moves the player after a short
 * wait. The enabled flag links both portals of a pair, because the departing one clears it on its
 * partner.
 */
#include "_02_Scripts/Map/C_传送门.h"

#include "_02_Scripts/Map/MapTools.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

ENG_REGISTER(C_传送门);

void C_传送门::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_目标传送门", _目标传送门)("_动画范围", _动画范围)("_传送范围", _传送范围)("_Ani_井盖", _Ani_井盖);
    f("_m启用", _m启用);
}

void C_传送门::_启用(bool value) {
    _m启用 = value;
    if (_Ani_井盖) _Ani_井盖->SetBool("启用", value);
}

void C_传送门::Start() {
    using H = C_传送门_触发器::Handler;
    if (_动画范围) {
        _动画范围->F_添加进入事件(H(this, KRM_METHOD(&C_传送门::F_碰撞器_进入_动画范围)));
        _动画范围->F_添加离开事件(H(this, KRM_METHOD(&C_传送门::F_碰撞器_离开_动画范围)));
    }
    if (_传送范围) _传送范围->F_添加进入事件(H(this, KRM_METHOD(&C_传送门::F_碰撞器_进入_传送范围)));
    // Goes through the setter so that the lid's animator gets the flag together with the field.
    _启用(true);
    if (_Ani_井盖) _Ani_井盖->Play("关闭", 0, 1);
}

void C_传送门::F_碰撞器_进入_动画范围(eng::Collider2D& collision) {
    if (!_m启用 || !MapTools::F_获取玩家(collision)) return;
    if (_Ani_井盖) _Ani_井盖->SetBool("是打开", true);
}

void C_传送门::F_碰撞器_离开_动画范围(eng::Collider2D& collision) {
    if (!MapTools::F_获取玩家(collision)) return;
    if (_m启用) {
        if (_Ani_井盖) _Ani_井盖->SetBool("是打开", false);
    } else {
        // Leaving while off means the player has just arrived and is walking away. The lid was not
        // opened for him, so there is nothing to shut and the portal only switches on again.
        _启用(true);
    }
}

void C_传送门::F_碰撞器_进入_传送范围(eng::Collider2D& collision) {
    if (!_m启用) return;
    PlayerController* pc = MapTools::F_获取玩家(collision);
    if (!pc) return;
    // Done before the routine's 0.2 s wait, so the partner already ignores the player when he
    // lands in its zones.
    _目标传送门->_启用(false);
    // Passed as Refs so that the routine can test after its wait whether the player and the target
    // still exist.
    StartRoutine(Cor_触发传送(eng::Ref<PlayerController>(*pc), eng::Ref<eng::Transform>(_目标传送门->transform())));
}

eng::Routine C_传送门::Cor_触发传送(eng::Ref<PlayerController> pc, eng::Ref<eng::Transform> tsf_目标) {
    co_await eng::WaitSeconds(kTeleportDelay);
    // The player may be gone by now (a return to the menu, a level change).
    if (pc && tsf_目标) pc->transform().setPosition(tsf_目标->position());
    co_await eng::WaitSeconds(kReenableDelay);
    // Acts on the departure portal; the partner is switched on by its own exit handler.
    _启用(true);
}
