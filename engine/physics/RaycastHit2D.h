#pragma once
// Result of a ray or circle cast; false when nothing was hit.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class Collider2D;
class RigidBody2D;
class Transform;

struct RaycastHit2D {
    Ref<Collider2D> colliderRef;
    Vec2 point{0, 0};     // where the cast touched the collider
    Vec2 normal{0, 0};    // surface normal there, facing the cast
    Vec2 centroid{0, 0};  // the cast's centre at the hit (the point for a ray)
    float distance = 0;   // along the direction; 0 when the cast started inside
    float fraction = 0;   // distance / cast length

    Collider2D* collider() const { return colliderRef.get(); }
    RigidBody2D* rigidbody() const;  // the collider's body, nullptr when it has none
    Transform* transform() const;
    explicit operator bool() const { return colliderRef.get() != nullptr; }
};

}  // namespace eng
