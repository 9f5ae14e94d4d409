#include "engine/physics/PhysicsSystem.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SafeList.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SmallVector.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactBook.h"
#include "engine/physics/PairSearch.h"
#include "engine/physics/PhysicsValues.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/ShapeBuilder.h"

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;
// Differences up to these tolerances count as no movement, so rounding between transform and body
// does not cause endless teleports and rebuilds.
constexpr float kPosEps = 1e-5f;
constexpr float kAngleEps = 1e-5f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// How many slots ahead the per-step loops prefetch.
constexpr size_t kPrefetch = 6;

b2Vec2 B(const Vec2& v) { return {v.x, v.y}; }
Vec2 V(const b2Vec2& v) { return {v.x, v.y}; }

// Changes whenever the transform or one of its ancestors changes pose or parent.
uint64_t ChainKey(const Transform& t) {
    uint64_t h = 1469598103934665603ull;
    for (const Transform* p = &t; p; p = p->parent()) {
        // Mixing in the address makes a change of parent show even when the versions happen to
        // match.
        h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))) * 1099511628211ull;
        h = (h ^ p->version()) * 1099511628211ull;
    }
    return h;
}

// ChainKey of a transform without a parent.
uint64_t RootKey(const Transform& t) {
    // Must give the same value as ChainKey for a parentless transform, because PostPhysics stores
    // this key and PrePhysics compares it with a ChainKey.
    uint64_t h = 1469598103934665603ull;
    h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&t))) * 1099511628211ull;
    return (h ^ t.version()) * 1099511628211ull;
}

// Rotation about z of a world rotation, in radians.
float AngleOf(const Quat& q) {
    // A quarter turn about z takes the x axis to (0, 1, 0), and atan2(1, 0) gives pi/2. Tilts
    // about x or y count only as far as they move the projected axis.
    Vec3 r = q * Vec3(1, 0, 0);
    return std::atan2(r.y, r.x);
}

// Brings an angle into -pi to pi, so a difference of 350 degrees counts as -10 and not as nearly a
// full turn.
float WrapAngle(float a) { return std::remainder(a, 2 * kPi); }

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

// Box2D proxies of a body (one per shape child of each fixture).
int ProxyCount(b2Body& b) {
    int n = 0;
    for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) n += f->GetShape()->GetChildCount();
    return n;
}

bool ObjectDying(const SceneObject& o) {
    // Destroying an object takes its children along, so a doomed ancestor is enough.
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->doomed()) return true;
    return false;
}


}  // namespace

struct PhysicsSystem::Impl : public b2ContactListener, public b2ContactFilter {
    std::unique_ptr<b2World> world;
    // Number of the current world; components remember the one they were realized in, and Current
    // compares the two.
    uint32_t generation = 1;
    bool shutDown = false;

    // Per-body sync state, dense so that the per-step passes touch little else.
    struct BodySlot {
        RigidBody2D* rb = nullptr;  // nullptr: a hole of the list
        // Copies of the component's pointers, valid while the slot is filled; they spare the
        // passes a trip through the component.
        b2Body* body;
        Transform* tf;
        uint64_t poseKey;        // transform chain key at the last sync
        Vec2 syncedPos;          // pose last written to or read from the transform
        float syncedAngle;       // radians
        uint32_t syncedVersion;  // transform version at the last sync
        int32_t offObject;       // attached colliders on other objects
        bool root;               // the transform had no parent at the last sync
        RigidBody2D& operator*() const { return *rb; }
        explicit operator bool() const { return rb != nullptr; }
    };
    SafeList<BodySlot, &RigidBody2D::bodySlot_> bodies;
    SafeList<RigidBody2D*, &RigidBody2D::moveSlot_> moves;  // bodies with a MovePosition/MoveRotation pending
    SafeList<Collider2D*, &Collider2D::slot_> colliders;
    ContactBook contacts;
    std::vector<size_t> moved;  // scratch: slots written back
    // Colliders with shapes on non-dynamic bodies, by layer: on kinematic bodies [1] and on
    // static ones [0], and how many of them are triggers (see TrackStatic). The manual pass
    // works from these lists.
    std::array<std::array<std::vector<Collider2D*>, 2>, 32> staticShapes;
    std::array<uint32_t, 32> staticTriggers{};
    int proxyRemovals = 0;      // Box2D proxies removed since its move buffer was last emptied

    // Box2D removes a proxy by scanning its buffer of proxies moved or made since the last pair
    // search, so removing many (a level's worth of colliders going, or retyped right after they
    // were made) would cost their count squared. Every 32 removals the pair search runs first
    // (as it would at the next step; it only makes not-yet-touching contacts) and empties that
    // buffer, which keeps removal linear.
    void BeforeProxyRemoval(int count) {
        proxyRemovals += count;
        if (proxyRemovals < 32) return;
        proxyRemovals = 0;
        if (world && !world->IsLocked()) FindNewContacts();
    }

    // Box2D's pair search for moved proxies (pair_search: subtrees of layers the moved proxy
    // does not meet are not walked), with the pairs that can never make a contact (two shapes of
    // one body, two non-dynamic bodies, layers that do not meet) turned away before the contact
    // manager walks the bodies' contact lists for them; the others go to it in the order Box2D
    // gives them, so the contacts are the ones Box2D's own search makes.
    struct PairSearch final : pair_search::Sink {
        b2ContactManager* manager;
        const std::array<uint32_t, 32>* matrix;
        void AddPair(void* proxyA, void* proxyB) override {
            const b2Fixture* fa = static_cast<b2FixtureProxy*>(proxyA)->fixture;
            const b2Fixture* fb = static_cast<b2FixtureProxy*>(proxyB)->fixture;
            const uint16 la = fa->GetFilterData().categoryBits, lb = fb->GetFilterData().categoryBits;
            if (la < 32 && lb < 32 && !(((*matrix)[la] >> lb) & 1u)) return;
            const b2Body* ba = fa->GetBody();
            const b2Body* bb = fb->GetBody();
            if (ba == bb || (ba->GetType() != b2_dynamicBody && bb->GetType() != b2_dynamicBody)) return;
            manager->AddPair(proxyA, proxyB);
        }
    };
    void FindNewContacts() {
        auto& manager = const_cast<b2ContactManager&>(world->GetContactManager());
        PairSearch search;
        search.manager = &manager;
        search.matrix = &ProjectSettings::Get().collisionMatrix;
        pair_search::UpdatePairs(manager.m_broadPhase, search, search.matrix->data());
    }

    void NewWorld() {
        world = std::make_unique<b2World>(b2Vec2(0, 0));
        world->SetContactListener(this);
        world->SetContactFilter(this);
        pair_search::UseForWorld(this, ProjectSettings::Get().collisionMatrix.data());
    }

    // ---- Box2D callbacks (during the step, and when fixtures or bodies go away) ----

    // Each fixture carries its object's layer in its filter's category field (see SetLayer).
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        // categoryBits holds a layer number here, so it is used as an index into the collision
        // matrix and not as a bit mask.
        return ProjectSettings::Get().LayersCollide(fa->GetFilterData().categoryBits, fb->GetFilterData().categoryBits);
    }

    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        // EndContact uses the same test, so a contact left out here is left out there too.
        if (!a || !b || a == b) return;
        contacts.BeginContact(contact, *a, *b, fa->IsSensor() || fb->IsSensor(), V(fa->GetBody()->GetLinearVelocity()),
                              V(fb->GetBody()->GetLinearVelocity()));
    }

    void EndContact(b2Contact* contact) override {
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (!a || !b || a == b) return;
        contacts.EndContact(contact, *a, *b);
    }

    // ---- trigger pairs of two non-dynamic bodies (Box2D makes no contacts for them) ----

    // The shapes on layer `target` that overlap `f`'s child `child` and make a trigger pair with it.
    struct ManualQuery : b2QueryCallback {
        Impl* impl;
        b2Fixture* f;
        int32 child;
        uint16 target;
        bool ReportFixture(b2Fixture* g) override {
            if (g->GetFilterData().categoryBits != target) return true;
            b2Body* ba = f->GetBody();
            b2Body* bb = g->GetBody();
            if (ba == bb || bb->GetType() == b2_dynamicBody) return true;
            if (ba->GetType() != b2_kinematicBody && bb->GetType() != b2_kinematicBody) return true;
            if (!f->IsSensor() && !g->IsSensor()) return true;
            Collider2D* ca = ColliderOf(f);
            Collider2D* cb = ColliderOf(g);
            if (!ca || !cb || ca == cb) return true;
            bool overlap = false;
            for (int32 j = 0; j < g->GetShape()->GetChildCount() && !overlap; ++j)
                overlap = b2TestOverlap(f->GetShape(), child, g->GetShape(), j, ba->GetTransform(), bb->GetTransform());
            if (overlap) impl->contacts.MarkManual(*ca, *cb);
            return true;
        }
    };

    // Looks round each shape of `from` for partners on layer `target`.
    void LookRound(const std::vector<Collider2D*>& from, uint16 target) {
        ManualQuery q;
        q.impl = this;
        q.target = target;
        for (Collider2D* c : from)
            for (b2Fixture* f : c->fixtures_) {
                b2Body* body = f->GetBody();
                if (!body->IsEnabled()) continue;
                q.f = f;
                for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                    b2AABB box;
                    f->GetShape()->ComputeAABB(&box, body->GetTransform(), i);
                    q.child = i;
                    world->QueryAABB(&q, box);
                }
            }
    }

    // Every pair needs a kinematic shape and a trigger on two layers that meet. For each such pair
    // of layers the pass looks round the fewest shapes that find every pair: the kinematic shapes
    // of both layers, or every shape of one of them. A floor of landed (kinematic) pick-ups is
    // looked at from the few shapes of the layers it meets, not item by item.
    void DetectManualTriggers() {
        contacts.BeginManualPass();
        const auto& matrix = ProjectSettings::Get().collisionMatrix;
        for (uint16 l = 0; l < 32; ++l) {
            const auto& sl = staticShapes[l];
            if (sl[0].empty() && sl[1].empty()) continue;
            for (uint16 m = l; m < 32; ++m) {
                if (!((matrix[l] >> m) & 1u)) continue;
                const auto& sm = staticShapes[m];
                if (sl[1].empty() && sm[1].empty()) continue;  // no kinematic shape
                if (sm[0].empty() && sm[1].empty()) continue;
                if (staticTriggers[l] == 0 && staticTriggers[m] == 0) continue;
                if (l == m) {
                    LookRound(sl[1], l);
                    continue;
                }
                const size_t kinematic = sl[1].size() + sm[1].size();
                const size_t allL = sl[0].size() + sl[1].size(), allM = sm[0].size() + sm[1].size();
                if (kinematic <= std::min(allL, allM)) {
                    LookRound(sl[1], m);
                    LookRound(sm[1], l);
                } else if (allL <= allM) {
                    LookRound(sl[0], m);
                    LookRound(sl[1], m);
                } else {
                    LookRound(sm[0], l);
                    LookRound(sm[1], l);
                }
            }
        }
        contacts.EndManualPass();
    }
};

// ---- the system ---------------------------------------------------------------

PhysicsSystem& PhysicsSystem::Get() {
    static PhysicsSystem* s = new PhysicsSystem();  // outlives every component
    return *s;
}

namespace {
// The comma expression registers the system during static initialization and yields true to
// initialize the constant.
[[maybe_unused]] const bool g_registered = (World::AddSystem(&PhysicsSystem::Get()), true);
}

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) { impl_->NewWorld(); }
PhysicsSystem::~PhysicsSystem() = default;

b2World& PhysicsSystem::world() {
    // Makes a world on demand, so callers may use the reference without a check.
    if (!impl_->world) impl_->NewWorld();
    return *impl_->world;
}

// Guards handles kept in components. Something realized in generation 1 fails this test once Reset
// has moved on to 2, and its body and fixture pointers must then be dropped without being used.
bool PhysicsSystem::Current(uint32_t generation) const {
    return impl_->world && generation == impl_->generation;
}

Collider2D* PhysicsSystem::ColliderOf(const b2Fixture* f) {
    // BuildFixtures stores the collider's address in the user data; a fixture without it yields
    // nullptr.
    return f ? reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer) : nullptr;
}

bool PhysicsSystem::Dying(const Collider2D& c) { return c.doomed() || ObjectDying(c.object()); }

size_t PhysicsSystem::contactRecordCount() const { return impl_->contacts.recordCount(); }
size_t PhysicsSystem::pendingEventCount() const { return impl_->contacts.pendingCount(); }

void PhysicsSystem::Reset() {
    Impl& m = *impl_;
    ResetPhysicsValueReports();
    m.contacts.Clear();
    for (auto& slot : m.bodies) {
        RigidBody2D* rb = slot.rb;
        rb->body_ = nullptr;
        rb->colliders_.clear();
        rb->hasMove_ = rb->hasMoveRotation_ = false;
    }
    for (Collider2D* c : m.colliders) {
        c->onHostObject_ = false;
        c->fixtures_.clear();
        c->ownBody_ = nullptr;
        c->host_ = nullptr;
    }
    for (auto& layer : m.staticShapes)
        for (auto& list : layer) list.clear();
    m.staticTriggers = {};
    for (Collider2D* c : m.colliders) {
        c->staticLayer_ = -1;
        c->staticIndex_ = -1;
    }
    m.bodies.clear();
    m.moves.clear();
    m.colliders.clear();
    m.world.reset();
    ++m.generation;
    m.shutDown = false;
    m.contacts.SetShutDown(false);
    m.NewWorld();
}

void PhysicsSystem::Shutdown() {
    // Comes first because Reset turns both shutdown flags off.
    Reset();
    impl_->shutDown = true;
    impl_->contacts.SetShutDown(true);
}

// ---- bodies -----------------------------------------------------------------------

RigidBody2D* PhysicsSystem::FindHost(const Collider2D& c) {
    // The nearest body wins, starting with the collider's own object. Bodies marked removed_ are
    // passed over, which lets UnrealizeBody find the next host further up while the old one still
    // exists as a component.
    for (const SceneObject* o = &c.object(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<RigidBody2D*>(comp.get()); rb && !rb->removed_) return rb;
    return nullptr;
}

namespace {
// Pose of a transform in the world plane.
void WorldPose(const Transform& t, Vec2& pos, float& angle) {
    // The z coordinate is dropped; PostPhysics keeps the transform's own z when it writes back.
    Vec3 p = t.position();
    pos = {p.x, p.y};
    angle = AngleOf(t.rotation());
}

// Sizes, points and material of the shapes a collider would hand to Box2D.
bool ShapesUsable(const Collider2D& c, const ShapeBuilder& sb) {
    if (!PhysicsValuesOk(&c, "friction", {c.friction()})) return false;
    for (auto& circle : sb.circles())
        if (!PhysicsValuesOk(&c, "shape size", {circle.center.x, circle.center.y, circle.radius})) return false;
    for (auto& poly : sb.polygons())
        for (const Vec2& p : poly)
            if (!PhysicsValuesOk(&c, "shape point", {p.x, p.y})) return false;
    return true;
}

}  // namespace

void PhysicsSystem::QueueMove(RigidBody2D& rb) {
    Impl& m = *impl_;
    // A body that is not realized in this world has nothing to move, so the request is not queued.
    if (!m.bodies.contains(rb) || !Current(rb.generation_)) return;
    m.moves.add(&rb);
}

void PhysicsSystem::RealizeBody(RigidBody2D& rb) {
    Impl& m = *impl_;
    if (m.shutDown) return;
    b2World& w = world();
    rb.removed_ = false;
    rb.generation_ = m.generation;
    Vec2 pos;
    float angle;
    WorldPose(rb.transform(), pos, angle);
    if (!PhysicsValuesOk(&rb, "position", {pos.x, pos.y, angle})) pos = {0, 0}, angle = 0;
    b2BodyDef d;
    d.type = ToB2(rb.bodyType_);
    d.position = B(pos);
    d.angle = angle;
    d.linearVelocity = B(rb.pendingVelocity_);
    d.angularVelocity = rb.pendingAngularVelocity_ * kPi / 180.0f;
    d.linearDamping = rb.linearDrag_;
    d.angularDamping = rb.angularDrag_;
    d.gravityScale = rb.gravityScale_;
    d.fixedRotation = rb.freezeRotation_;
    d.bullet = rb.continuous_;
    d.enabled = rb.isActiveAndEnabled() && rb.simulated_;
    d.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = w.CreateBody(&d);
    Transform& tf = rb.transform();
    m.bodies.push_back({&rb, rb.body_, &tf, ChainKey(tf), pos, angle, tf.version(), 0, tf.parent() == nullptr});
    // Colliders below that now belong to this body.
    for (Collider2D* c : rb.object().GetComponentsInChildren<Collider2D>(true)) {
        if (!m.colliders.contains(*c) || !Current(c->generation_)) continue;
        if (FindHost(*c) != &rb) continue;
        if (c->host_ == &rb && !c->fixtures_.empty()) continue;
        Rehome(*c, &rb);
    }
    int32_t off = 0;
    for (Collider2D* c : rb.colliders_) off += c->onHostObject_ ? 0 : 1;
    m.bodies.entry(rb).offObject = off;
    ApplyMass(rb);
}

void PhysicsSystem::UnrealizeBody(RigidBody2D& rb) {
    Impl& m = *impl_;
    rb.removed_ = true;
    if (!Current(rb.generation_) || !m.bodies.contains(rb)) {
        rb.body_ = nullptr;
        rb.colliders_.clear();
        return;
    }
    m.bodies.remove(rb);
    m.moves.remove(rb);
    // Usually a few: kept on the stack.
    SmallVector<Collider2D*, 8> hosted;
    for (Collider2D* c : rb.colliders_) hosted.push_back(c);
    rb.colliders_.clear();
    for (Collider2D* c : hosted) {
        c->host_ = nullptr;
        c->onHostObject_ = false;
        if (Dying(*c)) {
            m.contacts.EndContactsOf(*c);
            DestroyFixtures(*c);
        } else {
            DestroyFixtures(*c);
            Attach(*c, FindHost(*c));
            if (c->isActiveAndEnabled()) BuildFixtures(*c);
        }
    }
    if (rb.body_) {
        m.BeforeProxyRemoval(ProxyCount(*rb.body_));
        m.world->DestroyBody(rb.body_);
    }
    rb.body_ = nullptr;
}

void PhysicsSystem::UpdateBodyEnabled(RigidBody2D& rb) {
    if (!rb.body_ || !Current(rb.generation_)) return;
    bool want = rb.isActiveAndEnabled() && rb.simulated_;
    // Nothing to do when the state is the same, which also keeps running contacts from being ended
    // needlessly.
    if (rb.body_->IsEnabled() == want) return;
    if (!want)
        for (Collider2D* c : rb.colliders_) impl_->contacts.EndContactsOf(*c);
    rb.body_->SetEnabled(want);
    if (want && rb.bodyType_ != RigidbodyType2D::Static) rb.body_->SetAwake(true);
}

void PhysicsSystem::BodyTypeChanged(RigidBody2D& rb) {
    if (!rb.body_ || !Current(rb.generation_)) return;
    rb.body_->SetType(ToB2(rb.bodyType_));
    for (Collider2D* c : rb.colliders_) TrackStatic(*c);
    ApplyMass(rb);
    if (rb.bodyType_ != RigidbodyType2D::Static) rb.body_->SetAwake(true);
}

void PhysicsSystem::ApplyMass(RigidBody2D& rb) {
    b2Body* b = rb.body_;
    if (!b || !Current(rb.generation_) || b->GetType() != b2_dynamicBody) return;
    // Recomputes mass, centre and inertia from the fixtures, which BuildFixtures gives density 1.
    // The result is then scaled to the wanted mass: shapes weighing 4 with inertia 2 and a wanted
    // mass of 10 give k = 2.5 and inertia 5. The centre of mass stays where the shapes put it.
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    // Without mass from shapes there is nothing to scale, and k would divide by zero.
    if (md.mass <= 0) return;
    float k = rb.mass_ / md.mass;
    md.mass = rb.mass_;
    md.I *= k;
    b->SetMassData(&md);
}

// ---- colliders --------------------------------------------------------------------

void PhysicsSystem::RealizeCollider(Collider2D& c) {
    Impl& m = *impl_;
    if (m.shutDown) return;
    // Called for its side effect: BuildFixtures uses the world pointer directly and needs it to
    // exist.
    world();
    c.generation_ = m.generation;
    m.colliders.add(&c);
    // Host first, since BuildFixtures chooses the body by it. An inactive collider is attached
    // too, but gets no fixtures until ColliderLiveChanged.
    Attach(c, FindHost(c));
    if (c.isActiveAndEnabled()) BuildFixtures(c);
}

void PhysicsSystem::UnrealizeCollider(Collider2D& c) {
    Impl& m = *impl_;
    // Not part of the current world: the pointers are forgotten without touching Box2D or the
    // contact records.
    if (!Current(c.generation_) || !m.colliders.contains(c)) {
        c.fixtures_.clear();
        c.ownBody_ = nullptr;
        c.host_ = nullptr;
        return;
    }
    // This order matters: ending the contacts queues the exits, the fixtures go next, and the
    // flush then delivers events while the collider can still be named.
    m.contacts.EndContactsOf(c);
    DestroyFixtures(c);
    // Last moment the collider exists: its exits go out now.
    m.contacts.FlushEventsOf(c);
    if (RigidBody2D* h = c.host_) {
        Detach(c);
        // The body has lost a collider, so its mass is spread over the remaining shapes.
        ApplyMass(*h);
    }
    m.colliders.remove(c);
}

void PhysicsSystem::ColliderLiveChanged(Collider2D& c) {
    if (!impl_->colliders.contains(c) || !Current(c.generation_)) return;
    // Own body is checked as well, because a collider without a host may have a body even when its
    // shape produced no fixture.
    bool built = !c.fixtures_.empty() || c.ownBody_;
    if (c.isActiveAndEnabled()) {
        if (!built) BuildFixtures(c);
    } else {
        impl_->contacts.EndContactsOf(c);
        DestroyFixtures(c);
    }
}

void PhysicsSystem::ColliderShapeChanged(Collider2D& c, bool endContacts) {
    if (!impl_->colliders.contains(c) || !Current(c.generation_)) return;
    bool built = !c.fixtures_.empty() || c.ownBody_;
    // An unbuilt collider needs nothing now; BuildFixtures will read the new shape when it becomes
    // active.
    if (!built) return;
    // Without this, a pair's end is left to what Box2D reports as the old fixtures go, and a still
    // overlapping pair begins again in a later step.
    if (endContacts) impl_->contacts.EndContactsOf(c);
    DestroyFixtures(c);
    BuildFixtures(c);
}

void PhysicsSystem::ColliderMaterialChanged(Collider2D& c) {
    if (c.fixtures_.empty() || !Current(c.generation_)) return;
    for (b2Fixture* f : c.fixtures_) {
        f->SetFriction(c.friction_);
        f->SetRestitution(c.bounciness_);
    }
    // Box2D mixes friction and restitution into a contact when it is made, so existing contacts
    // keep the old values until reset. The body's list also holds contacts of other colliders,
    // hence the test.
    for (b2ContactEdge* e = c.fixtures_.front()->GetBody()->GetContactList(); e; e = e->next) {
        b2Contact* k = e->contact;
        if (ColliderOf(k->GetFixtureA()) == &c || ColliderOf(k->GetFixtureB()) == &c) {
            k->ResetFriction();
            k->ResetRestitution();
        }
    }
}

void PhysicsSystem::Attach(Collider2D& c, RigidBody2D* host) {
    c.host_ = host;
    c.onHostObject_ = false;
    if (!host) return;
    host->colliders_.add(&c);
    c.onHostObject_ = &host->object() == &c.object();
    // Before the body has a slot there is no counter to raise; RealizeBody counts those colliders
    // later.
    if (!c.onHostObject_ && impl_->bodies.contains(*host) && Current(host->generation_))
        ++impl_->bodies.entry(*host).offObject;
}

void PhysicsSystem::Detach(Collider2D& c) {
    if (RigidBody2D* h = c.host_) {
        h->colliders_.remove(c);
        // Mirrors Attach and must run before onHostObject_ is cleared, or a collider on the body's
        // own object would be subtracted too. The mass is left to the callers.
        if (!c.onHostObject_ && impl_->bodies.contains(*h) && Current(h->generation_))
            --impl_->bodies.entry(*h).offObject;
    }
    c.host_ = nullptr;
    c.onHostObject_ = false;
}

void PhysicsSystem::Rehome(Collider2D& c, RigidBody2D* host) {
    // Done while the old host is still set, so that its mass is updated as the fixtures leave it.
    DestroyFixtures(c);
    // With the same host this is simply a rebuild, as RealizeBody uses it for colliders that
    // waited for their body.
    if (c.host_ != host) {
        RigidBody2D* old = c.host_;
        Detach(c);
        if (old) ApplyMass(*old);
        Attach(c, host);
    }
    if (c.isActiveAndEnabled()) BuildFixtures(c);
}

// The collider's frame relative to its body, and its world scale.
void PhysicsSystem::ColliderFrame(const Collider2D& c, Vec2& pos, float& angle, Vec2& scale) const {
    const Transform& t = c.transform();
    Vec3 s = t.lossyScale();
    scale = {s.x, s.y};
    RigidBody2D* h = c.host_;
    // On the body's own object, or with a static body made at the collider's pose, the two frames
    // coincide and only the scale matters.
    if (!h || &h->object() == &c.object()) {
        pos = {0, 0};
        angle = 0;
        return;
    }
    Vec2 hp, cp;
    float ha, ca;
    WorldPose(h->transform(), hp, ha);
    WorldPose(t, cp, ca);
    Vec2 d = cp - hp;
    // Turns the world offset back by the body's angle. Body at (1, 0) turned 90 degrees, collider
    // at (1, 2): d is (0, 2), co is 0 and si is -1, so pos becomes (2, 0).
    float co = std::cos(-ha), si = std::sin(-ha);
    pos = {co * d.x - si * d.y, si * d.x + co * d.y};
    angle = WrapAngle(ca - ha);
}

void PhysicsSystem::BuildFixtures(Collider2D& c) {
    Impl& m = *impl_;
    if (!c.fixtures_.empty() || c.ownBody_) return;
    b2Body* body = nullptr;
    if (c.host_) {
        RigidBody2D& h = *c.host_;
        if (!h.body_ || !Current(h.generation_)) return;  // the body is not realized yet
        body = h.body_;
    } else {
        Vec2 pos;
        float angle;
        WorldPose(c.transform(), pos, angle);
        if (!PhysicsValuesOk(&c, "position", {pos.x, pos.y, angle})) return;
        b2BodyDef d;
        d.type = b2_staticBody;
        d.position = B(pos);
        d.angle = angle;
        c.ownBody_ = m.world->CreateBody(&d);
        body = c.ownBody_;
    }
    Vec2 pos, scale;
    float angle;
    ColliderFrame(c, pos, angle, scale);
    ShapeBuilder sb(scale, pos, angle);
    c.BuildShapes(sb);
    if (!ShapesUsable(c, sb)) {
        // Left without shapes (and so without contacts) until it is next rebuilt.
        if (c.ownBody_) {
            impl_->world->DestroyBody(c.ownBody_);
            c.ownBody_ = nullptr;
        }
        return;
    }
    b2FixtureDef fd;
    fd.density = 1;
    fd.friction = c.friction_;
    fd.restitution = c.bounciness_;
    fd.isSensor = c.isTrigger_;
    fd.filter.categoryBits = static_cast<uint16>(c.object().layer());
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    for (auto& circle : sb.circles()) {
        b2CircleShape s;
        s.m_p = B(circle.center);
        s.m_radius = circle.radius;
        fd.shape = &s;
        c.fixtures_.push_back(body->CreateFixture(&fd));
    }
    for (auto& poly : sb.polygons()) {
        b2Vec2 pts[b2_maxPolygonVertices];
        int32 n = static_cast<int32>(std::min<size_t>(poly.size(), b2_maxPolygonVertices));
        for (int32 i = 0; i < n; ++i) pts[i] = B(poly[static_cast<size_t>(i)]);
        b2PolygonShape s;
        s.Set(pts, n);
        fd.shape = &s;
        c.fixtures_.push_back(body->CreateFixture(&fd));
    }
    c.builtPos_ = pos;
    c.builtAngle_ = angle;
    c.builtScale_ = scale;
    c.layer_ = c.object().layer();
    c.poseKey_ = ChainKey(c.transform());
    c.syncedVersion_ = c.transform().version();
    c.root_ = !c.host_ && !c.transform().parent();
    TrackStatic(c);
    if (c.host_) ApplyMass(*c.host_);
}

void PhysicsSystem::DestroyFixtures(Collider2D& c) {
    if (!Current(c.generation_)) {
        c.fixtures_.clear();
        c.ownBody_ = nullptr;
        c.staticLayer_ = -1;  // listed in a world that is gone
        c.staticIndex_ = -1;
        return;
    }
    if (c.ownBody_) {
        impl_->BeforeProxyRemoval(ProxyCount(*c.ownBody_));
        impl_->world->DestroyBody(c.ownBody_);
        c.ownBody_ = nullptr;
        c.fixtures_.clear();
        TrackStatic(c);
        return;
    }
    if (c.fixtures_.empty()) return;
    b2Body* body = c.fixtures_.front()->GetBody();
    int proxies = 0;
    for (b2Fixture* f : c.fixtures_) proxies += f->GetShape()->GetChildCount();
    impl_->BeforeProxyRemoval(proxies);
    for (b2Fixture* f : c.fixtures_) body->DestroyFixture(f);
    c.fixtures_.clear();
    TrackStatic(c);
    if (c.host_) ApplyMass(*c.host_);
}

// Keeps the collider's place among the shapes of non-dynamic bodies (by layer, kinematic or
// static, trigger or not) up to date with its shapes, layer, trigger flag and body type.
void PhysicsSystem::TrackStatic(Collider2D& c) {
    Impl& m = *impl_;
    int layer = -1;
    bool kinematic = false;
    if (!c.fixtures_.empty() && c.layer_ >= 0 && c.layer_ < 32) {
        const b2BodyType type = c.fixtures_.front()->GetBody()->GetType();
        if (type != b2_dynamicBody) layer = c.layer_;
        kinematic = type == b2_kinematicBody;
    }
    if (layer == c.staticLayer_ && (layer < 0 || (kinematic == c.staticKinematic_ && c.isTrigger_ == c.staticTrigger_)))
        return;
    if (c.staticLayer_ >= 0) {
        const auto l = static_cast<size_t>(c.staticLayer_);
        auto& list = m.staticShapes[l][c.staticKinematic_ ? 1 : 0];
        const auto at = static_cast<size_t>(c.staticIndex_);
        ENG_ASSERT(at < list.size() && list[at] == &c, "a listed collider knows its place");
        list[at] = list.back();
        list[at]->staticIndex_ = static_cast<int32_t>(at);
        list.pop_back();
        if (c.staticTrigger_) --m.staticTriggers[l];
    }
    c.staticLayer_ = static_cast<int8_t>(layer);
    c.staticKinematic_ = kinematic;
    c.staticTrigger_ = c.isTrigger_;
    c.staticIndex_ = -1;
    if (layer < 0) return;
    auto& list = m.staticShapes[static_cast<size_t>(layer)][kinematic ? 1 : 0];
    c.staticIndex_ = static_cast<int32_t>(list.size());
    list.push_back(&c);
    if (c.isTrigger_) ++m.staticTriggers[static_cast<size_t>(layer)];
}

// The filter sees the layer in the fixture's category field (our contact filter reads it as a
// layer number, not as Box2D's category bits); setting it refilters the contacts.
void PhysicsSystem::SetLayer(Collider2D& c, int layer) {
    c.layer_ = layer;
    for (b2Fixture* f : c.fixtures_) {
        b2Filter fl = f->GetFilterData();
        fl.categoryBits = static_cast<uint16>(layer);
        f->SetFilterData(fl);
    }
    TrackStatic(c);
}

void PhysicsSystem::RefilterAll() {
    for (Collider2D* c : impl_->colliders)
        for (b2Fixture* f : c->fixtures_) f->Refilter();
}

bool PhysicsSystem::IsTouching(const Collider2D& a, const Collider2D& b) const {
    return impl_->contacts.IsTouching(a, b);
}

void PhysicsSystem::ContactPoints(const Collider2D& self, const Collider2D& other, std::vector<ContactPoint2D>& out) {
    impl_->contacts.ContactPoints(self, other, out);
}

bool PhysicsSystem::IsTouchingLayers(const Collider2D& c, int mask) const {
    return impl_->contacts.IsTouchingLayers(c, mask);
}

// The layer signal from core: the object's colliders refilter at once (their contacts begin or
// end in the next step); nothing reads layers during the step.
void PhysicsSystem::LayerChanged(SceneObject& o) {
    for (auto& comp : o.components()) {
        auto* c = dynamic_cast<Collider2D*>(comp.get());
        // Colliders not realized in this world have no fixtures to refilter; BuildFixtures reads
        // the layer when it makes them.
        if (!c || !impl_->colliders.contains(*c) || !Current(c->generation_)) continue;
        if (c->layer_ != o.layer()) SetLayer(*c, o.layer());
    }
}

// ---- the frame hooks ----------------------------------------------------------------

bool PhysicsSystem::RebuildIfMoved(Collider2D& c) {
    Vec2 pos, scale;
    float angle;
    ColliderFrame(c, pos, angle, scale);
    // Compared with the pose at the last build, not with the last step, so slow drift adds up
    // until it passes the tolerance and triggers a rebuild.
    if (std::abs(pos.x - c.builtPos_.x) <= kPosEps && std::abs(pos.y - c.builtPos_.y) <= kPosEps &&
        std::abs(WrapAngle(angle - c.builtAngle_)) <= kAngleEps && std::abs(scale.x - c.builtScale_.x) <= kPosEps &&
        std::abs(scale.y - c.builtScale_.y) <= kPosEps)
        return false;
    DestroyFixtures(c);
    BuildFixtures(c);
    return true;
}

void PhysicsSystem::PrePhysics() {
    Impl& m = *impl_;
    if (!m.world || m.shutDown) return;
    // The passes below walk the lists by position: close the holes that removals left.
    m.bodies.Compact();
    m.colliders.Compact();
    // Bodies: transforms written by code move them; their own object's colliders follow the
    // scale. (Layers are not read here: the layer signal refilters colliders when one changes.)
    const size_t n = m.bodies.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kPrefetch < n) __builtin_prefetch(m.bodies[i + kPrefetch].tf);
        auto& slot = m.bodies[i];
        b2Body* b = slot.body;
        const Transform& t = *slot.tf;
        // A root transform's pose changes only with its own version (reparenting counts).
        if (slot.root && t.version() == slot.syncedVersion) continue;
        slot.syncedVersion = t.version();
        slot.root = t.parent() == nullptr;
        uint64_t k = ChainKey(t);
        if (k == slot.poseKey) continue;
        slot.poseKey = k;
        Vec2 pos;
        float angle;
        WorldPose(t, pos, angle);
        if (!PhysicsValuesOk(slot.rb, "position", {pos.x, pos.y, angle})) continue;
        b2Vec2 bp = b->GetPosition();
        float ba = b->GetAngle();
        bool moved = std::abs(pos.x - bp.x) > kPosEps || std::abs(pos.y - bp.y) > kPosEps;
        bool turned = std::abs(WrapAngle(angle - ba)) > kAngleEps;
        if (moved || turned) {
            b->SetTransform(moved ? B(pos) : bp, turned ? angle : ba);
            if (b->GetType() != b2_staticBody) b->SetAwake(true);
            slot.syncedPos = V(b->GetPosition());
            slot.syncedAngle = b->GetAngle();
        }
        for (Collider2D* c : slot.rb->colliders_)
            if (c->onHostObject_ && !c->fixtures_.empty()) {
                c->poseKey_ = k;
                RebuildIfMoved(*c);
            }
    }
    // Other colliders: parent, pose relative to the body and scale.
    for (size_t i = 0; i < m.colliders.size(); ++i) {
        Collider2D* c = m.colliders[i];
        if (c->onHostObject_) continue;
        bool built = !c->fixtures_.empty() || c->ownBody_;
        if (!built) continue;
        const Transform& t = c->transform();
        if (c->root_ && t.version() == c->syncedVersion_) continue;
        c->syncedVersion_ = t.version();
        c->root_ = !c->host_ && !t.parent();
        uint64_t k = ChainKey(t);
        if (k == c->poseKey_) continue;
        c->poseKey_ = k;
        RigidBody2D* h = FindHost(*c);
        if (h != c->host_) {
            Rehome(*c, h);
            continue;
        }
        if (c->ownBody_) {
            Vec2 pos;
            float angle;
            WorldPose(t, pos, angle);
            if (!PhysicsValuesOk(c, "position", {pos.x, pos.y, angle})) continue;
            b2Vec2 bp = c->ownBody_->GetPosition();
            float ba = c->ownBody_->GetAngle();
            if (std::abs(pos.x - bp.x) > kPosEps || std::abs(pos.y - bp.y) > kPosEps ||
                std::abs(WrapAngle(angle - ba)) > kAngleEps)
                c->ownBody_->SetTransform(B(pos), angle);
        }
        RebuildIfMoved(*c);
    }
    // Pairs for proxies that were moved, refiltered or re-enabled since the last step, so that
    // their contacts begin in this step.
    m.FindNewContacts();
    m.proxyRemovals = 0;
}

void PhysicsSystem::StepPhysics(float h) {
    Impl& m = *impl_;
    // A step of zero or less is refused, also because the velocities below divide by h.
    if (!m.world || m.shutDown || h <= 0) return;
    // Swept moves: a velocity that reaches the target in this step.
    for (RigidBody2D* rb : m.moves) {
        b2Body* b = rb->body_;
        if (!b) continue;
        // Kept so that the move leaves no lasting speed behind.
        rb->savedVelocity_ = V(b->GetLinearVelocity());
        rb->savedAngular_ = b->GetAngularVelocity();
        // A target 1 unit away with h = 0.02 needs a speed of 50. Using a velocity lets the body
        // push and hit things on its way, which a teleport would not.
        if (rb->hasMove_) b->SetLinearVelocity(B((rb->movePos_ - V(b->GetPosition())) / h));
        // Wrapped to take the short way round: from 0 to 350 degrees it turns by -10.
        if (rb->hasMoveRotation_) b->SetAngularVelocity(WrapAngle(rb->moveAngle_ - b->GetAngle()) / h);
    }
    m.world->Step(h, kVelocityIterations, kPositionIterations);
    for (RigidBody2D* rb : m.moves) {
        if (b2Body* b = rb->body_) {
            // A kinematic body is not stopped by contacts, so it is set exactly on the target to
            // remove rounding. A dynamic body stays where the solver left it, perhaps short of the
            // target behind an obstacle.
            if (b->GetType() == b2_kinematicBody)
                b->SetTransform(rb->hasMove_ ? B(rb->movePos_) : b->GetPosition(),
                                rb->hasMoveRotation_ ? rb->moveAngle_ : b->GetAngle());
            // Restored only for the part that was driven; the other part keeps what the step
            // produced.
            if (rb->hasMove_) b->SetLinearVelocity(B(rb->savedVelocity_));
            if (rb->hasMoveRotation_) b->SetAngularVelocity(rb->savedAngular_);
        }
        // Cleared even without a body, since the request is used up with this step.
        rb->hasMove_ = rb->hasMoveRotation_ = false;
    }
    m.moves.clear();
    // After the step, so that overlaps are judged at the final poses and match the contacts Box2D
    // reported.
    m.DetectManualTriggers();
}

void PhysicsSystem::PostPhysics() {
    Impl& m = *impl_;
    if (!m.world || m.shutDown) return;
    // Bodies write their pose to their transforms.
    m.bodies.Compact();
    m.moved.clear();
    const size_t n = m.bodies.size();
    for (size_t i = 0; i < n; ++i) {
        // The bodies and transforms lie all over the heap: ask for them a few slots ahead.
        if (i + kPrefetch < n) {
            __builtin_prefetch(&m.bodies[i + kPrefetch].body->GetPosition());
            __builtin_prefetch(&m.bodies[i + kPrefetch].tf->localPosition(), 1);
        }
        auto& slot = m.bodies[i];
        b2Body* b = slot.body;
        if (b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
        Vec2 p = V(b->GetPosition());
        float a = b->GetAngle();
        // Compared exactly: a resting or sleeping body keeps the same bits, and its transform is
        // then not touched at all.
        bool moved = p != slot.syncedPos;
        bool turned = a != slot.syncedAngle;
        if (!moved && !turned) continue;
        slot.syncedPos = p;
        slot.syncedAngle = a;
        Transform& t = *slot.tf;
        if (slot.root) {
            // Without a parent the local pose is the world pose, which saves the walk up the
            // chain. The transform keeps its own z.
            if (moved) t.setLocalPosition({p.x, p.y, t.localPosition().z});
            if (turned) t.setLocalRotation(QuatFromZ(a * 180.0f / kPi));
            // Read after the writes, so PrePhysics does not mistake them for a change made by
            // code.
            slot.syncedVersion = t.version();
            slot.poseKey = RootKey(t);
            // Colliders on child objects have this transform in their chain, so their keys are
            // stale now; the second pass renews them.
            if (slot.offObject > 0) m.moved.push_back(i);
        } else {
            if (moved) t.setPosition({p.x, p.y, t.position().z});
            if (turned) t.setRotation(QuatFromZ(a * 180.0f / kPi));
            m.moved.push_back(i);
        }
    }
    // Keys after every write: a body's transform may sit below another's.
    for (size_t i : m.moved) {
        auto& slot = m.bodies[i];
        slot.syncedVersion = slot.tf->version();
        slot.poseKey = ChainKey(*slot.tf);
        for (Collider2D* c : slot.rb->colliders_)
            if (!c->onHostObject_) {
                // Such a collider was carried along by its body. Without a new key PrePhysics
                // would go through its host search and pose check after each step.
                c->poseKey_ = ChainKey(c->transform());
                c->syncedVersion_ = c->transform().version();
            }
    }
    // Contacts.
    m.contacts.Deliver();
}

}  // namespace eng
