#pragma once
// The on-screen attack stick: turns an on-screen joystick into a firing flag and an aiming
// direction. Firing starts at the trigger deflection and raises its two events once per
// crossing.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/ui/UiEvent.h"

namespace eng {
class Joystick;
}

class C_攻击控制遥感 : public eng::Script {
public:
    eng::Ref<eng::Joystick> _Joystick;
    float _触发阈值 = 0.3f;
    eng::UiEvent<> _Event_开始发射时触发;
    eng::UiEvent<> _Event_停止发射时触发;

    bool _正在发射() const { return _m正在发射; }
    void Set_正在发射(bool v) { _m正在发射 = v; }
    // Unit aiming direction while firing, else (0, 0).
    eng::Vec2 _发射方向() const { return _m发射方向; }
    void Set_发射方向(eng::Vec2 v) { _m发射方向 = v; }

    void Bind(eng::Fields& f) override;

protected:
    void Update() override;

private:
    bool _m正在发射 = false;
    eng::Vec2 _m发射方向{0, 0};
};
