#pragma once
// Base of the 2D colliders. A collider belongs to the body of its nearest ancestor (itself
// included) with a RigidBody2D, else to a static body of its own that follows its transform.
// Shapes follow the transform's world scale.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/SafeList.h"
#include "engine/core/SmallVector.h"

class b2Body;
class b2Fixture;

namespace eng {

class RigidBody2D;
class ShapeBuilder;

class Collider2D : public Component {
public:
    ~Collider2D() override;

    // A trigger reports OnTrigger* and pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    // Centre of the shape in the object's frame (before scale).
    const Vec2& offset() const { return offset_; }
    void setOffset(const Vec2& offset);
    float friction() const { return friction_; }
    void setFriction(float friction);
    float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness);

    // The body this collider moves with; nullptr when it has a static body of its own.
    RigidBody2D* attachedRigidbody() const;

    // Geometry queries (false when the collider is not in the simulation).
    bool OverlapPoint(const Vec2& point) const;
    // Touching as the contact callbacks last reported it.
    bool IsTouching(const Collider2D& other) const;
    bool IsTouchingLayers(int layerMask = ~0) const;
    // World bounds of the shapes; zero size when not in the simulation.
    Vec2 boundsMin() const;
    Vec2 boundsMax() const;

    void Bind(Fields& f) override;

protected:
    Collider2D();
    // Adds the shapes in the collider's frame, scaled by builder.scale().
    virtual void BuildShapes(ShapeBuilder& builder) const = 0;
    // Subclasses call this when a shape parameter changes.
    void ShapeChanged();

    void OnRealize() override;
    void OnUnrealize() override;
    void OnLiveChanged(bool live) override;

private:
    friend class PhysicsSystem;
    friend struct ContactBookAccess;
    friend class RigidBody2D;

    bool isTrigger_ = false;
    Vec2 offset_{0, 0};
    float friction_ = 0.4f;
    float bounciness_ = 0;

    // Physics-side state (PhysicsSystem).
    RigidBody2D* host_ = nullptr;      // attached body, or nullptr
    bool onHostObject_ = false;        // on the same object as host_ (synced with the body)
    b2Body* ownBody_ = nullptr;        // static body of its own when there is no host
    SmallVector<b2Fixture*, 1> fixtures_;
    uint32_t generation_ = 0;
    ListSlot slot_;                    // place in the system's collider list while realized
    ListSlot hostSlot_;                // place in its body's list of attached colliders
    uint64_t poseKey_ = 0;             // transform chain key at the last sync
    uint32_t syncedVersion_ = 0;       // transform version at the last sync
    bool root_ = false;                // own static body on a root object at the last sync
    int layer_ = 0;                    // the object's layer, as the filter holds it (kept by the layer signal)
    // Where the system lists this collider among the shapes of non-dynamic bodies (the trigger
    // overlaps Box2D does not report): its layer then (-1: not listed), whether its body is
    // kinematic, whether it is a trigger, and its place in that list.
    int8_t staticLayer_ = -1;
    bool staticKinematic_ = false;
    bool staticTrigger_ = false;
    int32_t staticIndex_ = -1;
    // Contact bookkeeping (ContactBook): this collider's pair records, and the places of the
    // queued events that name it (valid while queuedEpoch_ is the queue's).
    SmallVector<uint32_t, 2> contacts_;
    SmallVector<uint32_t, 2> queued_;
    uint32_t queuedEpoch_ = 0;
    // Frame the fixtures were built with (relative to the body) and the scale.
    Vec2 builtPos_{0, 0};
    float builtAngle_ = 0;
    Vec2 builtScale_{1, 1};
};

}  // namespace eng
