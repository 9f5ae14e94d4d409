/*
 * Moves the showcase target each frame by the axes that Mgr_Input last stored, scaled by speed and
 * frame time.
 */
#include "KRM/KRM_Example/_02_Scripts/Scene/C_示例目标.h"

#include <glm/common.hpp>

#include "KRM/KRM_Example/_02_Scripts/Manager/Mgr_Input.h"
#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

ENG_REGISTER(KRM::Example::C_示例目标);

namespace KRM::Example {

void C_示例目标::Bind(eng::Fields& f) {
    eng::Script::Bind(f);
    f("_速度", _速度)("_范围Min", _范围Min)("_范围Max", _范围Max);
}

void C_示例目标::Update() {
    const eng::Vec2 move(Mgr_Input::Horizontal(), Mgr_Input::Vertical());
    eng::Vec3 p = transform().position();
    // Each axis is clamped by itself, so the target slides along a border: 11.45 + 0.12 stops at
    // 11.5 while y moves on.
    const eng::Vec2 next = glm::clamp(eng::Vec2(p.x, p.y) + move * _速度 * eng::Time::deltaTime(), _范围Min, _范围Max);
    transform().setPosition({next.x, next.y, p.z});
}

}  // namespace KRM::Example
