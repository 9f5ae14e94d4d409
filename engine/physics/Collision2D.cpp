/*
 * Carries one collision to a script from the receiver's point of view, with self_ as the receiver
 * and other_ as what it met. Contact points are fetched from PhysicsSystem at the first request
 * and cached, so handlers that ignore them cost no query.
 */
#include "engine/physics/Collision2D.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {

// Without contacts, as on exit, filled_ starts true and the list stays empty with no query.
Collision2D::Collision2D(Collider2D& self, Collider2D& other, const Vec2& relativeVelocity, bool hasContacts)
    : self_(self), other_(other), relativeVelocity_(relativeVelocity), filled_(!hasContacts) {}

// Calling o.contacts() fills the source first if needed, so the copy never has to ask the physics
// world later.
Collision2D::Collision2D(const Collision2D& o)
    : self_(o.self_), other_(o.other_), relativeVelocity_(o.relativeVelocity_), filled_(true), contacts_(o.contacts()) {}

Collision2D& Collision2D::operator=(const Collision2D& o) {
    if (this != &o) {
        self_ = o.self_;
        other_ = o.other_;
        relativeVelocity_ = o.relativeVelocity_;
        contacts_ = o.contacts();
        filled_ = true;
    }
    return *this;
}

const std::vector<ContactPoint2D>& Collision2D::contacts() const {
    if (!filled_) {
        filled_ = true;
        PhysicsSystem::Get().ContactPoints(*self_, *other_, contacts_);
    }
    return contacts_;
}

Collider2D& Collision2D::collider() const { return *other_; }
Collider2D& Collision2D::otherCollider() const { return *self_; }
RigidBody2D* Collision2D::rigidbody() const { return other_->attachedRigidbody(); }
SceneObject& Collision2D::gameObject() const { return other_->object(); }
Transform& Collision2D::transform() const { return other_->transform(); }
RigidBody2D* Collision2D::otherRigidbody() const { return self_->attachedRigidbody(); }

}  // namespace eng
