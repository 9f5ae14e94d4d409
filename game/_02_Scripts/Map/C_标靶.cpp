/*
 * Counts and logs hits from other camps, then whitens the sprite and restores it through a delayed
 * call, registered in Bind under the name that Invoke uses.
 */
#include "_02_Scripts/Map/C_标靶.h"

#include <cmath>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

ENG_REGISTER(C_标靶);

void C_标靶::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_SR_靶面", _SR_靶面)("_阵营", _m阵营);
    f.method("F_恢复颜色", &C_标靶::F_恢复颜色);
}

void C_标靶::Awake() {
    if (_SR_靶面) _原色 = _SR_靶面->color;
}

void C_标靶::_阵营(int value) {
    if (value != _m阵营) eng::Log::Warning(object().name() + ": 标靶的阵营不能改 (" + std::to_string(value) + ")");
}

bool C_标靶::BeAttack(const AttackInfo& attackInfo) {
    if (attackInfo.atk_阵营 == _m阵营) return false;
    ++_受击次数;
    eng::Log::Info(object().name() + " 受击 #" + std::to_string(_受击次数) + " 伤害 " +
                   std::to_string(static_cast<int>(std::lround(attackInfo.atk_伤害))));
    if (_SR_靶面) {
        _SR_靶面->color = eng::Color::White();
        // Dropping the pending restore restarts the flash: a second hit after 0.05 s keeps the
        // sprite white until 0.15 s.
        CancelInvoke("F_恢复颜色");
        Invoke("F_恢复颜色", kFlashSeconds);
    }
    return true;
}

void C_标靶::F_恢复颜色() {
    if (_SR_靶面) _SR_靶面->color = _原色;
}
