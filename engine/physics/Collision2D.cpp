#include "engine/physics/Collision2D.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider2D.h"

namespace eng {

Collision2D::Collision2D(Collider2D& self, Collider2D& other, const Vec2& relativeVelocity,
                         std::vector<ContactPoint2D> contacts)
    : self_(&self), other_(&other), relativeVelocity_(relativeVelocity), contacts_(std::move(contacts)) {}

RigidBody2D* Collision2D::rigidbody() const { return other_->attachedRigidbody(); }
SceneObject& Collision2D::gameObject() const { return other_->object(); }
Transform& Collision2D::transform() const { return other_->transform(); }
RigidBody2D* Collision2D::otherRigidbody() const { return self_->attachedRigidbody(); }

}  // namespace eng
