/*
 * Looks up a hit's body and transform through its collider, returning null when the collider
 * reference is empty.
 */
#include "engine/physics/RaycastHit2D.h"

#include "engine/physics/Collider2D.h"

namespace eng {

RigidBody2D* RaycastHit2D::rigidbody() const {
    Collider2D* c = collider();
    return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit2D::transform() const {
    Collider2D* c = collider();
    return c ? &c->transform() : nullptr;
}

}  // namespace eng
