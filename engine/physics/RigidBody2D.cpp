/*
 * Holds a body's settings in its own fields and mirrors them to a Box2D body while one exists.
 * Setters that take numbers check them first, then store them and pass them on through liveBody();
 * pose and velocity getters ask the Box2D body and fall back to the transform or the pending
 * values. Creation, removal, enabling, mass and queued moves go through PhysicsSystem. Angles are
 * degrees at this interface and radians in Box2D, converted here.
 */
#include "engine/physics/RigidBody2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsValues.h"

namespace eng {

ENG_REGISTER(RigidBody2D);

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
b2Vec2 B(const Vec2& v) { return {v.x, v.y}; }
}  // namespace

RigidBody2D::RigidBody2D() = default;
RigidBody2D::~RigidBody2D() = default;

void RigidBody2D::Bind(Fields& f) {
    Component::Bind(f);
    f("bodyType", bodyType_)("mass", mass_)("linearDrag", linearDrag_)("angularDrag", angularDrag_);
    f("gravityScale", gravityScale_)("freezeRotation", freezeRotation_)("continuous", continuous_);
    f("simulated", simulated_);
}

void RigidBody2D::OnRealize() {
    // Values read from data go in through the same check as the setters'.
    if (!PhysicsValuesOk(this, "body setting (mass, drag or gravity scale)",
                         {mass_, linearDrag_, angularDrag_, gravityScale_})) {
        // One bad value resets all four: a NaN drag also puts the mass back to 1 and the angular
        // drag to 0.05. This must come before RealizeBody, which is handed the object with these
        // fields.
        const RigidBody2D defaults;
        mass_ = defaults.mass_;
        linearDrag_ = defaults.linearDrag_;
        angularDrag_ = defaults.angularDrag_;
        gravityScale_ = defaults.gravityScale_;
    }
    // Zero or negative mass from data becomes 0.0001, the same floor as in setMass.
    mass_ = std::max(mass_, 0.0001f);
    PhysicsSystem::Get().RealizeBody(*this);
}
void RigidBody2D::OnUnrealize() { PhysicsSystem::Get().UnrealizeBody(*this); }
void RigidBody2D::OnLiveChanged(bool) { PhysicsSystem::Get().UpdateBodyEnabled(*this); }

// body_ can be left over from an earlier world. The generation test rejects such a pointer without
// dereferencing it, so other methods should reach the body through here and not through body_.
b2Body* RigidBody2D::liveBody() const {
    return body_ && PhysicsSystem::Get().Current(generation_) ? body_ : nullptr;
}

void RigidBody2D::setBodyType(RigidbodyType2D type) {
    if (type == bodyType_) return;
    bodyType_ = type;
    // A static body has no velocity, so the kept ones are cleared; otherwise an old speed would
    // still be reported by the getters while there is no body. The velocity setters refuse static
    // bodies for the same reason.
    if (type == RigidbodyType2D::Static) {
        pendingVelocity_ = {0, 0};
        pendingAngularVelocity_ = 0;
    }
    PhysicsSystem::Get().BodyTypeChanged(*this);
}

Vec2 RigidBody2D::position() const {
    if (b2Body* b = liveBody()) return {b->GetPosition().x, b->GetPosition().y};
    Vec3 p = transform().position();
    return {p.x, p.y};
}

float RigidBody2D::rotation() const {
    // Box2D does not wrap its angle, so a body that has turned twice reads about 720, not 0.
    if (b2Body* b = liveBody()) return b->GetAngle() / kDegToRad;
    return transform().eulerAngles().z;
}

Vec2 RigidBody2D::velocity() const {
    if (b2Body* b = liveBody()) return {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    return pendingVelocity_;
}

void RigidBody2D::setVelocity(const Vec2& v) {
    if (bodyType_ == RigidbodyType2D::Static || !PhysicsValuesOk(this, "velocity", {v.x, v.y})) return;
    // Stored even when a body exists. Later changes made by the simulation are not copied back
    // here, so this is the last value set, not the current speed.
    pendingVelocity_ = v;
    if (b2Body* b = liveBody()) {
        b->SetLinearVelocity(B(v));
        // A zero velocity leaves a sleeping body asleep.
        if (v != Vec2(0, 0)) b->SetAwake(true);
    }
}

float RigidBody2D::angularVelocity() const {
    if (b2Body* b = liveBody()) return b->GetAngularVelocity() / kDegToRad;
    return pendingAngularVelocity_;
}

void RigidBody2D::setAngularVelocity(float degreesPerSecond) {
    if (bodyType_ == RigidbodyType2D::Static || !PhysicsValuesOk(this, "angular velocity", {degreesPerSecond})) return;
    pendingAngularVelocity_ = degreesPerSecond;
    if (b2Body* b = liveBody()) {
        b->SetAngularVelocity(degreesPerSecond * kDegToRad);
        if (degreesPerSecond != 0) b->SetAwake(true);
    }
}

void RigidBody2D::AddForce(const Vec2& force, ForceMode2D mode) {
    b2Body* b = liveBody();
    // Without an enabled dynamic body the force is dropped, not kept for later. This test comes
    // before the value check, so a bad force on such a body is not reported.
    if (!b || bodyType_ != RigidbodyType2D::Dynamic || !b->IsEnabled()) return;
    if (!PhysicsValuesOk(this, "force", {force.x, force.y})) return;
    // Applied at the centre of mass, so it causes no spin; the final true wakes the body. An
    // impulse of 6 on a mass of 2 adds 3 to the velocity at once.
    if (mode == ForceMode2D::Impulse) b->ApplyLinearImpulseToCenter(B(force), true);
    else b->ApplyForceToCenter(B(force), true);
}

void RigidBody2D::AddTorque(float torque, ForceMode2D mode) {
    b2Body* b = liveBody();
    if (!b || bodyType_ != RigidbodyType2D::Dynamic || !b->IsEnabled()) return;
    if (!PhysicsValuesOk(this, "torque", {torque})) return;
    // Box2D divides by the rotational inertia; with rotation fixed the inverse inertia is zero, so
    // neither call turns the body.
    if (mode == ForceMode2D::Impulse) b->ApplyAngularImpulse(torque, true);
    else b->ApplyTorque(torque, true);
}

void RigidBody2D::MovePosition(const Vec2& p) {
    if (bodyType_ == RigidbodyType2D::Static || !PhysicsValuesOk(this, "move target", {p.x, p.y})) return;
    // Only records the target and queues the body. A second call before the move is carried out
    // replaces the target, and the separate flag for rotation lets either be requested alone or
    // both together.
    hasMove_ = true;
    movePos_ = p;
    PhysicsSystem::Get().QueueMove(*this);
}

void RigidBody2D::MoveRotation(float degrees) {
    if (bodyType_ == RigidbodyType2D::Static || !PhysicsValuesOk(this, "move rotation", {degrees})) return;
    hasMoveRotation_ = true;
    // Kept in radians, unlike pendingAngularVelocity_, which stays in degrees.
    moveAngle_ = degrees * kDegToRad;
    PhysicsSystem::Get().QueueMove(*this);
}

void RigidBody2D::setMass(float mass) {
    if (!PhysicsValuesOk(this, "mass", {mass})) return;
    mass_ = std::max(mass, 0.0001f);
    PhysicsSystem::Get().ApplyMass(*this);
}

void RigidBody2D::setLinearDrag(float drag) {
    if (!PhysicsValuesOk(this, "linear drag", {drag})) return;
    // Negative drag would speed the body up, so it is raised to 0.
    linearDrag_ = std::max(drag, 0.0f);
    if (b2Body* b = liveBody()) b->SetLinearDamping(linearDrag_);
}

void RigidBody2D::setAngularDrag(float drag) {
    if (!PhysicsValuesOk(this, "angular drag", {drag})) return;
    angularDrag_ = std::max(drag, 0.0f);
    if (b2Body* b = liveBody()) b->SetAngularDamping(angularDrag_);
}

void RigidBody2D::setGravityScale(float scale) {
    if (!PhysicsValuesOk(this, "gravity scale", {scale})) return;
    gravityScale_ = scale;
    if (b2Body* b = liveBody()) {
        b->SetGravityScale(scale);
        // Box2D does not apply gravity to a sleeping body, so without this a resting body would
        // ignore the new scale. Negative scales are accepted and reverse gravity.
        b->SetAwake(true);
    }
}

void RigidBody2D::setFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (b2Body* b = liveBody()) {
        b->SetFixedRotation(freeze);
        // SetFixedRotation makes Box2D recompute the mass data from the fixtures, so the mass has
        // to be applied again afterwards.
        PhysicsSystem::Get().ApplyMass(*this);
    }
}

void RigidBody2D::setContinuous(bool on) {
    continuous_ = on;
    if (b2Body* b = liveBody()) b->SetBullet(on);
}

void RigidBody2D::setSimulated(bool on) {
    if (simulated_ == on) return;
    simulated_ = on;
    PhysicsSystem::Get().UpdateBodyEnabled(*this);
}

bool RigidBody2D::IsAwake() const {
    b2Body* b = liveBody();
    // A disabled body counts as not awake, whatever its own awake flag says.
    return b && b->IsEnabled() && b->IsAwake();
}

void RigidBody2D::WakeUp() {
    if (b2Body* b = liveBody(); b && bodyType_ != RigidbodyType2D::Static) b->SetAwake(true);
}


}  // namespace eng
