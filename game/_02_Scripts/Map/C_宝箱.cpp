/*
 * Handles hits the way the obstacle does and borrows its shake, but the breaking hit also spawns a
 * random item and plays the breaking sound before the object is destroyed. The broken flag makes
 * sure that a chest pays out once through hits.
 */
#include "_02_Scripts/Map/C_宝箱.h"

#include "KRM/Scripts/Extensions/ListExts.h"
#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "_02_Scripts/Map/C_可破坏障碍.h"
#include "_02_Scripts/Map/C_道具.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

ENG_REGISTER(C_宝箱);

void C_宝箱::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_List_道具Prefab", _List_道具Prefab)("_已经被波坏", _m已经被波坏)("_Tsf_Model", _Tsf_Model)("_血量", _血量);
    f("_StartPos_Model", _StartPos_Model);
}

void C_宝箱::Awake() {
    if (!_Tsf_Model) eng::Log::Error("_Tsf_Model 为空:" + name());
    else _StartPos_Model = _Tsf_Model->localPosition();
}

// Ends a shake still in progress, since its callback refers to the model.
void C_宝箱::OnDestroy() { _Tween_震动.Kill(); }

void C_宝箱::_阵营(int) { eng::Log::Error("?"); }

bool C_宝箱::BeAttack(const AttackInfo& attackInfo) {
    if (attackInfo.atk_阵营 != 1 || _m已经被波坏) return false;
    // The breaking hit deals no damage itself: at 20 damage, five hits use up 100 life and the
    // sixth opens the chest.
    if (_血量 > 0) {
        _血量 -= attackInfo.atk_伤害;
        F_受击();
    } else {
        _m已经被波坏 = true;
        // Comes before Destroy because the item is placed at the chest's own position.
        F_随机生成道具();
        if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_UISFX(Enum_音效::障碍物破坏_宝箱_SFX);
        eng::Destroy(object());
    }
    return true;
}

// Passing the chest's own model, start position and handle keeps the shakes of different chests
// independent.
void C_宝箱::F_受击() { C_可破坏障碍::F_震动(object(), _Tsf_Model.get(), _StartPos_Model, _Tween_震动); }

void C_宝箱::F_随机生成道具() {
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_UISFX(Enum_音效::道具掉落_SFX);
    const eng::Ref<C_道具> prefab = KRM::ListExts::GetRanVal(_List_道具Prefab);
    // An unset list entry ends here: the chest still breaks, but no item appears.
    if (!prefab) {
        eng::Log::Error("宝箱的道具模板为空: " + name());
        return;
    }
    C_道具& item = eng::Instantiate(*prefab, transform().position(), eng::Quat(1, 0, 0, 0));
    item.F_掉落();
}
