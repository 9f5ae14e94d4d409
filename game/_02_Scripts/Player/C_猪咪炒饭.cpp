/*
 * Counts a timer down in physics steps and calls the hitbox's area tick when it runs out.
 */
#include "_02_Scripts/Player/C_猪咪炒饭.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"

ENG_REGISTER(C_猪咪炒饭);

void C_猪咪炒饭::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_C_伤害检测", _C_伤害检测)("_伤害间隔", _伤害间隔)("_伤害间隔Timer", _伤害间隔Timer);
}

void C_猪咪炒饭::Start() { _伤害间隔Timer = _伤害间隔; }

void C_猪咪炒饭::FixedUpdate() {
    _伤害间隔Timer -= eng::Time::fixedDeltaTime();
    if (_伤害间隔Timer > 0) return;
    // The overshoot is dropped: an interval of 0.1 with steps of 0.04 ticks every 0.12 s.
    _伤害间隔Timer = _伤害间隔;
    if (_C_伤害检测) _C_伤害检测->F_对范围人员造成伤害();
}
