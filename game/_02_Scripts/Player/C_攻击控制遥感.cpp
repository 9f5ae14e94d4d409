/*
 * Polls the joystick each frame, using the stored firing flag to detect a change before raising an
 * event.
 */
#include "_02_Scripts/Player/C_攻击控制遥感.h"

#include <glm/geometric.hpp>

#include "engine/core/Fields.h"
#include "engine/ui/Joystick.h"

ENG_REGISTER(C_攻击控制遥感);

void C_攻击控制遥感::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_Joystick", _Joystick)("_触发阈值", _触发阈值);
    f("_Event_开始发射时触发", _Event_开始发射时触发)("_Event_停止发射时触发", _Event_停止发射时触发);
}

void C_攻击控制遥感::Update() {
    eng::Joystick* stick = _Joystick.get();
    if (!stick) return;
    const eng::Vec2 d = stick->Direction();
    const float m = glm::length(d);
    const bool firing = m >= _触发阈值;
    if (firing != _m正在发射) {
        // The flag is set before the events, but listeners still read the previous frame's
        // direction.
        _m正在发射 = firing;
        if (firing) _Event_开始发射时触发.Invoke();
        else _Event_停止发射时触发.Invoke();
    }
    // Dividing by the length drops the deflection: (0.3, 0.4) becomes (0.6, 0.8).
    if (m > 0.01f && _m正在发射) _m发射方向 = d / m;
    else if (!_m正在发射) _m发射方向 = eng::Vec2(0, 0);
}
