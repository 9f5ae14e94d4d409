#pragma once
// A 2D rigid body. Colliders on its object and on descendants without a nearer body belong
// to it. Angles are in degrees, like the transforms.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/SafeList.h"
#include "engine/physics/Collider2D.h"

class b2Body;

namespace eng {

class Collider2D;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
// Force: applied over the next step. Impulse: changes the velocity at once.
enum class ForceMode2D { Force = 0, Impulse = 1 };

class RigidBody2D : public Component {
public:
    RigidBody2D();
    ~RigidBody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void setBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }

    // The body's pose in the physics world (the transform follows after each step).
    Vec2 position() const;
    float rotation() const;  // degrees

    Vec2 velocity() const;
    void setVelocity(const Vec2& v);
    float angularVelocity() const;  // degrees per second
    void setAngularVelocity(float degreesPerSecond);

    void AddForce(const Vec2& force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    // Moves the body to `position` during the next step (sweeping, so contacts happen on the way).
    void MovePosition(const Vec2& position);
    void MoveRotation(float degrees);

    float mass() const { return mass_; }
    void setMass(float mass);
    float linearDrag() const { return linearDrag_; }
    void setLinearDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool freeze);
    // Continuous collision against other moving bodies (fast projectiles).
    bool continuous() const { return continuous_; }
    void setContinuous(bool on);
    // Off: the body and its colliders leave the simulation (contacts end with exits).
    bool simulated() const { return simulated_; }
    void setSimulated(bool on);

    bool IsAwake() const;
    void WakeUp();

    // Colliders attached now.
    using ColliderList = SafeList<Collider2D*, &Collider2D::hostSlot_>;
    const ColliderList& attachedColliders() const { return colliders_; }

    void Bind(Fields& f) override;

protected:
    void OnRealize() override;
    void OnUnrealize() override;
    void OnLiveChanged(bool live) override;

private:
    friend class PhysicsSystem;
    b2Body* liveBody() const;  // nullptr when there is none in the current world

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float mass_ = 1;
    float linearDrag_ = 0;
    float angularDrag_ = 0.05f;
    float gravityScale_ = 1;
    bool freezeRotation_ = false;
    bool continuous_ = false;
    bool simulated_ = true;

    // Values kept while there is no physics body.
    Vec2 pendingVelocity_{0, 0};
    float pendingAngularVelocity_ = 0;

    // Physics-side state (PhysicsSystem; the per-step sync state lives in its body slots).
    b2Body* body_ = nullptr;
    uint32_t generation_ = 0;
    ListSlot bodySlot_;        // place in the system's body list while realized
    ListSlot moveSlot_;        // place in the system's list of pending moves
    bool removed_ = false;     // being or been unrealized: hosts no collider
    bool hasMove_ = false, hasMoveRotation_ = false;
    Vec2 movePos_{0, 0};
    float moveAngle_ = 0;
    Vec2 savedVelocity_{0, 0};
    float savedAngular_ = 0;
    ColliderList colliders_;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::RigidbodyType2D, {"Dynamic", eng::RigidbodyType2D::Dynamic},
               {"Kinematic", eng::RigidbodyType2D::Kinematic}, {"Static", eng::RigidbodyType2D::Static});
ENG_ENUM_NAMES(eng::ForceMode2D, {"Force", eng::ForceMode2D::Force}, {"Impulse", eng::ForceMode2D::Impulse});
