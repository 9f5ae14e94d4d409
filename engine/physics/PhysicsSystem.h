#pragma once
// The physics module's frame hooks and its one Box2D world for all scenes. Engine-internal:
// game code uses RigidBody2D, the colliders and Physics2D.
//
// Before the step, transforms written by code move their bodies (teleport) and colliders whose
// pose, scale or parent changed are rebuilt. A layer change refilters at once (core's layer
// signal). The step gathers contacts; after it, bodies write their pose to their transforms and
// the contact book (ContactBook) delivers OnTrigger*/OnCollision* Enter, Stay and Exit to the
// scripts on each collider's object and on its body's object.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"

class b2World;
class b2Fixture;

namespace eng {

class Collider2D;
class RigidBody2D;
class SceneObject;
struct ContactPoint2D;

class PhysicsSystem final : public EngineSystem {
public:
    static PhysicsSystem& Get();
    ~PhysicsSystem() override;

    const char* systemName() const override { return "physics"; }
    int order(FramePhase phase) const override {
        switch (phase) {
            case FramePhase::PrePhysics: return frame_order::kPhysics;
            case FramePhase::StepPhysics: return frame_order::kPhysics;
            case FramePhase::PostPhysics: return frame_order::kPhysics;
            default: return frame_order::kNotInPhase;
        }
    }
    void PrePhysics() override;
    void StepPhysics(float h) override;
    void PostPhysics() override;
    void LayerChanged(SceneObject& o) override;
    void Reset() override;
    void Shutdown() override;

    b2World& world();
    // Physics-side state of a component belongs to the current world.
    bool Current(uint32_t generation) const;

    // ---- hooks of the components ----
    void RealizeBody(RigidBody2D& rb);
    void UnrealizeBody(RigidBody2D& rb);
    void UpdateBodyEnabled(RigidBody2D& rb);  // live or simulated changed
    void BodyTypeChanged(RigidBody2D& rb);
    void ApplyMass(RigidBody2D& rb);
    void QueueMove(RigidBody2D& rb);  // MovePosition/MoveRotation for the next step
    void RealizeCollider(Collider2D& c);
    void UnrealizeCollider(Collider2D& c);
    void ColliderLiveChanged(Collider2D& c);
    // Shape parameters changed; `endContacts` when the change ends contacts (trigger flag).
    void ColliderShapeChanged(Collider2D& c, bool endContacts);
    void ColliderMaterialChanged(Collider2D& c);  // friction, bounciness
    void RefilterAll();

    bool IsTouching(const Collider2D& a, const Collider2D& b) const;
    // Points of the touching contacts between `self` and `other`, normals towards `self`.
    void ContactPoints(const Collider2D& self, const Collider2D& other, std::vector<ContactPoint2D>& out);
    bool IsTouchingLayers(const Collider2D& c, int mask) const;
    // A fixture's collider (nullptr for foreign fixtures).
    static Collider2D* ColliderOf(const b2Fixture* f);
    // Dying: doomed, or on an object that is (or under one that is).
    static bool Dying(const Collider2D& c);

    // Counts, for tests and benchmarks.
    size_t contactRecordCount() const;
    size_t pendingEventCount() const;

private:
    PhysicsSystem();
    static RigidBody2D* FindHost(const Collider2D& c);
    void SetLayer(Collider2D& c, int layer);
    void Rehome(Collider2D& c, RigidBody2D* host);
    void Attach(Collider2D& c, RigidBody2D* host);
    void Detach(Collider2D& c);
    bool RebuildIfMoved(Collider2D& c);
    void BuildFixtures(Collider2D& c);
    void DestroyFixtures(Collider2D& c);
    void TrackStatic(Collider2D& c);
    void ColliderFrame(const Collider2D& c, Vec2& pos, float& angle, Vec2& scale) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
