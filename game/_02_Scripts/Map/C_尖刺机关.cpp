/*
 * Counts player colliders in and out of the trigger and, while at least one is inside, runs a
 * countdown in Update that fires the hitbox's area damage and restarts.
 */
#include "_02_Scripts/Map/C_尖刺机关.h"

#include "_02_Scripts/Map/MapTools.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"

ENG_REGISTER(C_尖刺机关);

void C_尖刺机关::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_Tsf_Model尖刺", _Tsf_Model尖刺)("_C_伤害检测", _C_伤害检测)("_伤害间隔", _伤害间隔);
    f("_伤害间隔Timer", _伤害间隔Timer)("_Count", _Count)("_动画中", _动画中);
    f.method("F_尖刺动画", &C_尖刺机关::F_尖刺动画);
}

void C_尖刺机关::Start() {
    _动画中 = false;
    _伤害间隔Timer = _伤害间隔;
}

void C_尖刺机关::OnDestroy() { _CurrTween.Kill(); }

void C_尖刺机关::OnTriggerEnter2D(eng::Collider2D& other) {
    // A count rather than a flag, so one of several player colliders leaving does not stop the
    // damage.
    if (MapTools::F_获取玩家(other)) ++_Count;
}

void C_尖刺机关::OnTriggerExit2D(eng::Collider2D& other) {
    if (MapTools::F_获取玩家(other)) --_Count;
}

void C_尖刺机关::Update() {
    // The countdown stands still while nobody is inside, so the time left carries over to the next
    // visit.
    if (_Count <= 0) return;
    if (_伤害间隔Timer > 0) {
        _伤害间隔Timer -= eng::Time::deltaTime();
        // The frame that brings the timer to 0 or below only counts down; the damage follows in
        // the next frame.
        return;
    }
    _伤害间隔Timer = _伤害间隔;
    if (_C_伤害检测) _C_伤害检测->F_对范围人员造成伤害();
}
