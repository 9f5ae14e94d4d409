#pragma once
// One point of a contact between two solid colliders.
#include "engine/core/Math.h"

namespace eng {

struct ContactPoint2D {
    Vec2 point{0, 0};        // world position
    Vec2 normal{0, 0};       // unit, from the other collider towards this one
    float separation = 0;    // negative when the shapes overlap
    float normalImpulse = 0; // impulse the solver applied along the normal in the last step
};

}  // namespace eng
