/*
 * Holds a 2D collider's settings and passes changes on to PhysicsSystem, which keeps the Box2D
 * side. Shape, trigger and material changes are reported separately. Queries that read the stored
 * host or fixture pointers first check generation_ with the system, and give a fallback answer
 * when it is not current; the touching queries are left wholly to the system.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody2D.h"

namespace eng {

Collider2D::Collider2D() = default;
Collider2D::~Collider2D() = default;

void Collider2D::Bind(Fields& f) {
    Component::Bind(f);
    f("isTrigger", isTrigger_)("offset", offset_)("friction", friction_)("bounciness", bounciness_);
}

void Collider2D::OnRealize() { PhysicsSystem::Get().RealizeCollider(*this); }
void Collider2D::OnUnrealize() { PhysicsSystem::Get().UnrealizeCollider(*this); }
void Collider2D::OnLiveChanged(bool) { PhysicsSystem::Get().ColliderLiveChanged(*this); }

void Collider2D::ShapeChanged() { PhysicsSystem::Get().ColliderShapeChanged(*this, false); }

void Collider2D::setIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    // Collisions and trigger contacts are different contacts: the old ones end.
    PhysicsSystem::Get().ColliderShapeChanged(*this, true);
}

void Collider2D::setOffset(const Vec2& offset) {
    // Setting the same offset again stops here and does not reach the system as a shape change.
    if (offset == offset_) return;
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::setFriction(float friction) {
    friction_ = std::max(friction, 0.0f);
    PhysicsSystem::Get().ColliderMaterialChanged(*this);
}

void Collider2D::setBounciness(float bounciness) {
    // Kept within 0 to 1: 1.5 is stored as 1 and -0.2 as 0.
    bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
    PhysicsSystem::Get().ColliderMaterialChanged(*this);
}

RigidBody2D* Collider2D::attachedRigidbody() const {
    // host_ may be used only while the generation is current; otherwise the answer is nullptr, the
    // same as for a collider without a host.
    return host_ && PhysicsSystem::Get().Current(generation_) ? host_ : nullptr;
}

bool Collider2D::OverlapPoint(const Vec2& point) const {
    if (!PhysicsSystem::Get().Current(generation_)) return false;
    // TestPoint looks at geometry alone, so the fixtures of a disabled body have to be skipped
    // explicitly.
    for (b2Fixture* f : fixtures_)
        if (f->GetBody()->IsEnabled() && f->TestPoint({point.x, point.y})) return true;
    return false;
}

bool Collider2D::IsTouching(const Collider2D& other) const { return PhysicsSystem::Get().IsTouching(*this, other); }

bool Collider2D::IsTouchingLayers(int layerMask) const { return PhysicsSystem::Get().IsTouchingLayers(*this, layerMask); }

namespace {
// World bounds of the fixtures; false when there are none.
bool Bounds(const SmallVector<b2Fixture*, 1>& fixtures, b2AABB& all) {
    bool any = false;
    for (b2Fixture* f : fixtures)
        for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), i);
            // The first box is copied, not combined, because the callers pass a zeroed box that
            // would stretch the result to the world origin. Boxes spanning x 3 to 4 and 6 to 7
            // give 3 to 7, not 0 to 7.
            if (any) all.Combine(box);
            else all = box;
            any = true;
        }
    return any;
}
}  // namespace

Vec2 Collider2D::boundsMin() const {
    b2AABB all{};
    if (PhysicsSystem::Get().Current(generation_) && Bounds(fixtures_, all)) return {all.lowerBound.x, all.lowerBound.y};
    // Without usable fixtures both corners fall back to the transform's position, which is what
    // makes the size zero; boundsMax must use the same fallback.
    Vec3 p = transform().position();
    return {p.x, p.y};
}

Vec2 Collider2D::boundsMax() const {
    b2AABB all{};
    if (PhysicsSystem::Get().Current(generation_) && Bounds(fixtures_, all)) return {all.upperBound.x, all.upperBound.y};
    Vec3 p = transform().position();
    return {p.x, p.y};
}

}  // namespace eng
