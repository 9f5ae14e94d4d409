#pragma once
// A circle cast that ignores the caster's own body.
#include "engine/core/Math.h"

namespace eng {
class RigidBody2D;
}

namespace KRM {

class RigidbodyExts {
public:
    RigidbodyExts() = delete;

    // Casts a circle of `radius` from `centre` along `dir` (normalised; length 0.00001 or less
    // is no direction) over `dis`, on the default query layers. True when it touches a collider
    // that does not belong to `rigidbody`; the caster's own colliders are passed through.
    static bool Raycast(eng::RigidBody2D* rigidbody, const eng::Vec2& centre, float radius, const eng::Vec2& dir,
                        float dis);
};

}  // namespace KRM
