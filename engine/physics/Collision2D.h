#pragma once
// What OnCollisionEnter2D/Stay2D/Exit2D receive: the other collider and body, and the
// contact points as seen from the receiving side. Valid during the callback; a copy keeps
// the contact points as they were when it was made, and its colliders by reference.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/ContactPoint2D.h"

namespace eng {

class Collider2D;
class RigidBody2D;
class SceneObject;
class Transform;

class Collision2D {
public:
    Collision2D(Collider2D& self, Collider2D& other, const Vec2& relativeVelocity, bool hasContacts);
    Collision2D(const Collision2D& o);
    Collision2D& operator=(const Collision2D& o);

    // The other side.
    Collider2D& collider() const;
    RigidBody2D* rigidbody() const;  // nullptr for a collider without a body
    SceneObject& gameObject() const;
    Transform& transform() const;
    // The receiving side.
    Collider2D& otherCollider() const;
    RigidBody2D* otherRigidbody() const;

    // The other body's velocity minus the receiver's (for an enter, as they met).
    const Vec2& relativeVelocity() const { return relativeVelocity_; }
    // Empty on exit. Read from the physics world on first use.
    const std::vector<ContactPoint2D>& contacts() const;
    int contactCount() const { return static_cast<int>(contacts().size()); }
    const ContactPoint2D& GetContact(int index) const { return contacts().at(static_cast<size_t>(index)); }

private:
    // References: a copy kept past the callback throws MissingReference once a collider is gone.
    Ref<Collider2D> self_;
    Ref<Collider2D> other_;
    Vec2 relativeVelocity_;
    mutable bool filled_;
    mutable std::vector<ContactPoint2D> contacts_;
};

}  // namespace eng
