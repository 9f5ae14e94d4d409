#pragma once
// The showcase's follow target: walks by the example input manager's movement axes, inside a
// rectangle of the level.
#include "engine/core/Math.h"
#include "engine/core/Script.h"

namespace KRM::Example {

class C_示例目标 : public eng::Script {
public:
    float _速度 = 6;  // units per second at full tilt
    eng::Vec2 _范围Min{-11.5f, -14.5f};
    eng::Vec2 _范围Max{11.5f, 14.5f};

    void Bind(eng::Fields& f) override;

protected:
    void Update() override;
};

}  // namespace KRM::Example
