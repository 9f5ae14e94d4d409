#include "engine/physics/PhysicsSystem.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/ShapeBuilder.h"

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kPosEps = 1e-5f;
constexpr float kAngleEps = 1e-5f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr int kMaxDispatchRounds = 16;

b2Vec2 B(const Vec2& v) { return {v.x, v.y}; }
Vec2 V(const b2Vec2& v) { return {v.x, v.y}; }

// Changes whenever the transform or one of its ancestors changes pose or parent.
uint64_t ChainKey(const Transform& t) {
    uint64_t h = 1469598103934665603ull;
    for (const Transform* p = &t; p; p = p->parent()) {
        h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))) * 1099511628211ull;
        h = (h ^ p->version()) * 1099511628211ull;
    }
    return h;
}

// Rotation about z of a world rotation, in radians.
float AngleOf(const Quat& q) {
    Vec3 r = q * Vec3(1, 0, 0);
    return std::atan2(r.y, r.x);
}

float WrapAngle(float a) { return std::remainder(a, 2 * kPi); }

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

bool ObjectDying(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->doomed()) return true;
    return false;
}

struct PairKey {
    uint64_t a, b;
    bool operator==(const PairKey&) const = default;
};
struct PairHash {
    size_t operator()(const PairKey& k) const {
        uint64_t h = k.a * 0x9E3779B97F4A7C15ull;
        h ^= k.b + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};

// The contact state of two colliders.
struct PairRecord {
    PairKey key;
    Collider2D* a;  // lower instance id
    Collider2D* b;
    bool trigger = false;
    bool reported = false;   // an enter was delivered (or is being delivered)
    bool begun = false;      // a touch began since the last delivery
    bool manual = false;     // non-dynamic trigger overlap seen in the last step
    uint32_t manualStamp = 0;
    std::vector<b2Contact*> contacts;  // touching Box2D contacts
    Vec2 enterVelA{0, 0}, enterVelB{0, 0};
};

enum class Phase : uint8_t { Enter, Stay, Exit };

struct Event {
    Phase phase;
    bool trigger;
    bool hasEnterVel;
    PairKey key;
    Ref<Collider2D> a, b;
    Vec2 velA, velB;
};

const char* const kTriggerNames[] = {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"};
const char* const kCollisionNames[] = {"OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D"};

}  // namespace

struct PhysicsSystem::Impl : public b2ContactListener, public b2ContactFilter {
    std::unique_ptr<b2World> world;
    uint32_t generation = 1;
    Vec2 gravity{0, 0};
    bool shutDown = false;

    std::vector<RigidBody2D*> bodies;
    std::vector<RigidBody2D*> kinematic;
    std::vector<Collider2D*> colliders;

    std::vector<PairRecord> records;
    std::unordered_map<PairKey, uint32_t, PairHash> index;
    std::vector<Event> pending;  // ended contacts, delivered with the next dispatch
    std::vector<PairKey> manualKeys;
    uint32_t stepStamp = 0;
    int dispatchDepth = 0;
    std::vector<RigidBody2D*> moved;  // scratch
    float lastStep = 0.02f;

    void NewWorld() {
        world = std::make_unique<b2World>(B(gravity));
        world->SetContactListener(this);
        world->SetContactFilter(this);
    }

    // ---- contact records ----

    static PairKey KeyOf(const Collider2D* x, const Collider2D* y) {
        uint64_t i = x->instanceId(), j = y->instanceId();
        return i < j ? PairKey{i, j} : PairKey{j, i};
    }

    PairRecord* Find(const Collider2D* x, const Collider2D* y) {
        auto it = index.find(KeyOf(x, y));
        return it == index.end() ? nullptr : &records[it->second];
    }
    const PairRecord* Find(const Collider2D* x, const Collider2D* y) const {
        auto it = index.find(KeyOf(x, y));
        return it == index.end() ? nullptr : &records[it->second];
    }
    PairRecord* Find(const PairKey& k) {
        auto it = index.find(k);
        return it == index.end() ? nullptr : &records[it->second];
    }

    PairRecord& FindOrAdd(Collider2D* x, Collider2D* y, bool trigger) {
        PairKey k = KeyOf(x, y);
        auto [it, added] = index.try_emplace(k, static_cast<uint32_t>(records.size()));
        if (!added) return records[it->second];
        PairRecord& r = records.emplace_back();
        r.key = k;
        bool xFirst = x->instanceId() < y->instanceId();
        r.a = xFirst ? x : y;
        r.b = xFirst ? y : x;
        r.trigger = trigger;
        ++x->pairCount_;
        ++y->pairCount_;
        return r;
    }

    void RemoveRecord(size_t i) {
        PairRecord& r = records[i];
        --r.a->pairCount_;
        --r.b->pairCount_;
        index.erase(r.key);
        if (i + 1 != records.size()) {
            records[i] = std::move(records.back());
            index[records[i].key] = static_cast<uint32_t>(i);
        }
        records.pop_back();
    }

    static Vec2 BodyVelocity(const Collider2D& c) {
        if (!c.fixtures_.empty()) return V(c.fixtures_.front()->GetBody()->GetLinearVelocity());
        return {0, 0};
    }

    Event MakeEvent(Phase phase, const PairRecord& r) const {
        Event e{phase, r.trigger, false, r.key, Ref<Collider2D>(r.a), Ref<Collider2D>(r.b), {0, 0}, {0, 0}};
        return e;
    }

    // Ends every contact of `c` now: exits are queued for delivery.
    void EndContactsOf(Collider2D& c) {
        if (c.pairCount_ == 0) return;
        for (size_t i = 0; i < records.size();) {
            PairRecord& r = records[i];
            if (r.a == &c || r.b == &c) {
                if (r.reported) pending.push_back(MakeEvent(Phase::Exit, r));
                RemoveRecord(i);
            } else {
                ++i;
            }
        }
    }

    // ---- Box2D callbacks (during the step, and when fixtures or bodies go away) ----

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b) return b2ContactFilter::ShouldCollide(fa, fb);
        return ProjectSettings::Get().LayersCollide(a->object().layer(), b->object().layer());
    }

    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b || a == b) return;
        PairRecord& r = FindOrAdd(a, b, fa->IsSensor() || fb->IsSensor());
        bool wasTouching = !r.contacts.empty() || r.manual;
        r.contacts.push_back(contact);
        if (!wasTouching) {
            r.begun = true;
            Vec2 va = V(fa->GetBody()->GetLinearVelocity());
            Vec2 vb = V(fb->GetBody()->GetLinearVelocity());
            bool aFirst = r.a == a;
            r.enterVelA = aFirst ? va : vb;
            r.enterVelB = aFirst ? vb : va;
        }
    }

    void EndContact(b2Contact* contact) override {
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (!a || !b || a == b) return;
        PairRecord* r = Find(a, b);
        if (!r) return;
        auto it = std::find(r->contacts.begin(), r->contacts.end(), contact);
        if (it != r->contacts.end()) {
            *it = r->contacts.back();
            r->contacts.pop_back();
        }
    }

    // ---- trigger pairs of two non-dynamic bodies (Box2D makes no contacts for them) ----

    struct ManualQuery : b2QueryCallback {
        Impl* impl;
        b2Fixture* f;
        int32 child;
        bool ReportFixture(b2Fixture* g) override {
            b2Body* ba = f->GetBody();
            b2Body* bb = g->GetBody();
            if (ba == bb || bb->GetType() == b2_dynamicBody) return true;
            if (!f->IsSensor() && !g->IsSensor()) return true;
            // Two kinematic bodies: the one with the lower address looks.
            if (bb->GetType() == b2_kinematicBody && bb < ba) return true;
            Collider2D* ca = ColliderOf(f);
            Collider2D* cb = ColliderOf(g);
            if (!ca || !cb || ca == cb) return true;
            if (!impl->ShouldCollide(f, g)) return true;
            bool overlap = false;
            for (int32 j = 0; j < g->GetShape()->GetChildCount() && !overlap; ++j)
                overlap = b2TestOverlap(f->GetShape(), child, g->GetShape(), j, ba->GetTransform(), bb->GetTransform());
            if (overlap) impl->MarkManual(ca, cb);
            return true;
        }
    };

    void MarkManual(Collider2D* a, Collider2D* b) {
        PairRecord& r = FindOrAdd(a, b, true);
        if (r.manualStamp == stepStamp && r.manual) return;
        if (!r.manual && r.contacts.empty()) r.begun = true;
        r.manual = true;
        r.manualStamp = stepStamp;
        freshManual.push_back(r.key);
    }
    std::vector<PairKey> freshManual;

    void DetectManualTriggers() {
        freshManual.clear();
        ManualQuery q;
        q.impl = this;
        for (RigidBody2D* rb : kinematic) {
            b2Body* body = rb->body_;
            if (!body || !body->IsEnabled() || body->GetType() != b2_kinematicBody) continue;
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
                q.f = f;
                for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                    b2AABB box;
                    f->GetShape()->ComputeAABB(&box, body->GetTransform(), i);
                    q.child = i;
                    world->QueryAABB(&q, box);
                }
            }
        }
        for (const PairKey& k : manualKeys)
            if (PairRecord* r = Find(k); r && r->manualStamp != stepStamp) r->manual = false;
        manualKeys.swap(freshManual);
    }

    // ---- delivery ----

    void BuildEvents(std::vector<Event>& events) {
        for (size_t i = 0; i < records.size();) {
            PairRecord& r = records[i];
            bool touching = !r.contacts.empty() || r.manual;
            if (!r.reported) {
                if (PhysicsSystem::Dying(*r.a) || PhysicsSystem::Dying(*r.b)) {
                    // A dying collider begins no new contact.
                    if (!touching) {
                        RemoveRecord(i);
                        continue;
                    }
                    r.begun = false;
                    ++i;
                    continue;
                }
                if (touching) {
                    Event e = MakeEvent(Phase::Enter, r);
                    e.hasEnterVel = true;
                    e.velA = r.enterVelA;
                    e.velB = r.enterVelB;
                    events.push_back(std::move(e));
                    r.reported = true;
                    r.begun = false;
                    ++i;
                } else if (r.begun) {
                    // Touched and parted within one step.
                    Event e = MakeEvent(Phase::Enter, r);
                    e.hasEnterVel = true;
                    e.velA = r.enterVelA;
                    e.velB = r.enterVelB;
                    events.push_back(std::move(e));
                    events.push_back(MakeEvent(Phase::Exit, r));
                    RemoveRecord(i);
                } else {
                    RemoveRecord(i);
                }
            } else if (touching) {
                events.push_back(MakeEvent(Phase::Stay, r));
                r.begun = false;
                ++i;
            } else {
                events.push_back(MakeEvent(Phase::Exit, r));
                RemoveRecord(i);
            }
        }
    }

    static void CollectScripts(const SceneObject& o, std::vector<Script*>& out) {
        if (!o.activeInHierarchy() || ObjectDying(o)) return;
        for (auto& c : o.components())
            if (auto* s = dynamic_cast<Script*>(c.get()); s && !s->doomed()) out.push_back(s);
    }

    std::vector<ContactPoint2D> ContactsFor(const Event& e, const Collider2D& self) {
        std::vector<ContactPoint2D> out;
        if (e.phase == Phase::Exit) return out;
        PairRecord* r = Find(e.key);
        if (!r) return out;
        for (b2Contact* c : r->contacts) {
            b2WorldManifold wm;
            c->GetWorldManifold(&wm);
            const b2Manifold* m = c->GetManifold();
            // Box2D's normal points from fixture A to fixture B; ours points towards `self`.
            bool selfIsA = ColliderOf(c->GetFixtureA()) == &self;
            Vec2 n = selfIsA ? -V(wm.normal) : V(wm.normal);
            for (int32 i = 0; i < m->pointCount; ++i)
                out.push_back({V(wm.points[i]), n, wm.separations[i], m->points[i].normalImpulse});
        }
        return out;
    }

    void DeliverSide(const Event& e, Collider2D& self, const Ref<Collider2D>& otherRef, bool selfIsA) {
        std::vector<Script*> receivers;
        CollectScripts(self.object(), receivers);
        if (RigidBody2D* host = self.attachedRigidbody(); host && &host->object() != &self.object())
            CollectScripts(host->object(), receivers);
        if (receivers.empty()) return;
        int phase = static_cast<int>(e.phase);
        if (e.trigger) {
            for (Script* s : receivers) {
                Collider2D* other = otherRef.get();
                if (!other) return;
                if (s->doomed() || ObjectDying(s->object())) continue;
                World::Guard(s, kTriggerNames[phase], [&] {
                    switch (e.phase) {
                        case Phase::Enter: s->OnTriggerEnter2D(*other); break;
                        case Phase::Stay: s->OnTriggerStay2D(*other); break;
                        case Phase::Exit: s->OnTriggerExit2D(*other); break;
                    }
                });
            }
            return;
        }
        Collider2D* other = otherRef.get();
        if (!other) return;
        Vec2 rel;
        if (e.hasEnterVel) rel = selfIsA ? e.velB - e.velA : e.velA - e.velB;
        else rel = BodyVelocity(*other) - BodyVelocity(self);
        Collision2D col(self, *other, rel, ContactsFor(e, self));
        for (Script* s : receivers) {
            if (!otherRef) return;
            if (s->doomed() || ObjectDying(s->object())) continue;
            World::Guard(s, kCollisionNames[phase], [&] {
                switch (e.phase) {
                    case Phase::Enter: s->OnCollisionEnter2D(col); break;
                    case Phase::Stay: s->OnCollisionStay2D(col); break;
                    case Phase::Exit: s->OnCollisionExit2D(col); break;
                }
            });
        }
    }

    void Deliver(const Event& e) {
        if (shutDown) return;
        Collider2D* a = e.a.get();
        if (!a || !e.b) return;
        DeliverSide(e, *a, e.b, true);
        Collider2D* b = e.b.get();
        if (!b || !e.a) return;
        DeliverSide(e, *b, e.a, false);
    }

    void Dispatch(std::vector<Event> events) {
        ++dispatchDepth;
        for (int round = 0; round < kMaxDispatchRounds; ++round) {
            for (const Event& e : events) Deliver(e);
            if (pending.empty()) break;
            events = std::move(pending);
            pending.clear();
        }
        --dispatchDepth;
    }

    // Delivers the queued events that name `c` now (it is about to go).
    void FlushEventsOf(const Collider2D& c) {
        std::vector<Event> now;
        for (size_t i = 0; i < pending.size();) {
            if (pending[i].a.rawPtr() == &c || pending[i].b.rawPtr() == &c) {
                now.push_back(std::move(pending[i]));
                pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        if (now.empty()) return;
        ++dispatchDepth;
        for (const Event& e : now) Deliver(e);
        --dispatchDepth;
    }
};

// ---- the system ---------------------------------------------------------------

PhysicsSystem& PhysicsSystem::Get() {
    static PhysicsSystem* s = new PhysicsSystem();  // outlives every component
    return *s;
}

namespace {
[[maybe_unused]] const bool g_registered = (World::AddSystem(&PhysicsSystem::Get()), true);
}

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) { impl_->NewWorld(); }
PhysicsSystem::~PhysicsSystem() = default;

b2World& PhysicsSystem::world() {
    if (!impl_->world) impl_->NewWorld();
    return *impl_->world;
}

bool PhysicsSystem::Current(uint32_t generation) const {
    return impl_->world && generation == impl_->generation;
}

Collider2D* PhysicsSystem::ColliderOf(const b2Fixture* f) {
    return f ? reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer) : nullptr;
}

bool PhysicsSystem::Dying(const Collider2D& c) { return c.doomed() || ObjectDying(c.object()); }

size_t PhysicsSystem::contactRecordCount() const { return impl_->records.size(); }
size_t PhysicsSystem::pendingEventCount() const { return impl_->pending.size(); }

void PhysicsSystem::Reset() {
    Impl& m = *impl_;
    for (RigidBody2D* rb : m.bodies) {
        rb->body_ = nullptr;
        rb->index_ = rb->kinIndex_ = -1;
        rb->colliders_.clear();
    }
    for (Collider2D* c : m.colliders) {
        c->fixtures_.clear();
        c->ownBody_ = nullptr;
        c->host_ = nullptr;
        c->index_ = -1;
        c->pairCount_ = 0;
    }
    m.bodies.clear();
    m.kinematic.clear();
    m.colliders.clear();
    m.records.clear();
    m.index.clear();
    m.pending.clear();
    m.manualKeys.clear();
    m.world.reset();
    ++m.generation;
    m.gravity = {0, 0};
    m.shutDown = false;
    m.NewWorld();
}

void PhysicsSystem::Shutdown() {
    Reset();
    impl_->shutDown = true;
}

// ---- bodies -----------------------------------------------------------------------

RigidBody2D* PhysicsSystem::FindHost(const Collider2D& c) {
    for (const SceneObject* o = &c.object(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<RigidBody2D*>(comp.get()); rb && !rb->removed_) return rb;
    return nullptr;
}

namespace {
// Pose of a transform in the world plane.
void WorldPose(const Transform& t, Vec2& pos, float& angle) {
    Vec3 p = t.position();
    pos = {p.x, p.y};
    angle = AngleOf(t.rotation());
}

}  // namespace

void PhysicsSystem::SwapRemove(std::vector<RigidBody2D*>& list, RigidBody2D& rb, bool kin) {
    int32_t& i = kin ? rb.kinIndex_ : rb.index_;
    if (i < 0 || static_cast<size_t>(i) >= list.size() || list[static_cast<size_t>(i)] != &rb) {
        i = -1;
        return;
    }
    RigidBody2D* last = list.back();
    list[static_cast<size_t>(i)] = last;
    (kin ? last->kinIndex_ : last->index_) = i;
    list.pop_back();
    i = -1;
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
    rb.index_ = static_cast<int32_t>(m.bodies.size());
    m.bodies.push_back(&rb);
    if (rb.bodyType_ == RigidbodyType2D::Kinematic) {
        rb.kinIndex_ = static_cast<int32_t>(m.kinematic.size());
        m.kinematic.push_back(&rb);
    }
    rb.poseKey_ = ChainKey(rb.transform());
    rb.syncedPos_ = pos;
    rb.syncedAngle_ = angle;
    // Colliders below that now belong to this body.
    for (Collider2D* c : rb.object().GetComponentsInChildren<Collider2D>(true)) {
        if (c->index_ < 0 || !Current(c->generation_)) continue;
        if (FindHost(*c) != &rb) continue;
        if (c->host_ == &rb && !c->fixtures_.empty()) continue;
        Rehome(*c, &rb);
    }
    ApplyMass(rb);
}

void PhysicsSystem::UnrealizeBody(RigidBody2D& rb) {
    Impl& m = *impl_;
    rb.removed_ = true;
    if (!Current(rb.generation_) || rb.index_ < 0) {
        rb.body_ = nullptr;
        rb.colliders_.clear();
        return;
    }
    SwapRemove(m.bodies, rb, false);
    SwapRemove(m.kinematic, rb, true);
    std::vector<Collider2D*> hosted;
    hosted.swap(rb.colliders_);
    for (Collider2D* c : hosted) {
        c->host_ = nullptr;
        if (Dying(*c)) {
            m.EndContactsOf(*c);
            DestroyFixtures(*c);
        } else {
            DestroyFixtures(*c);
            RigidBody2D* h = FindHost(*c);
            c->host_ = h;
            if (h) h->colliders_.push_back(c);
            if (c->isActiveAndEnabled()) BuildFixtures(*c);
        }
    }
    if (rb.body_) m.world->DestroyBody(rb.body_);
    rb.body_ = nullptr;
}

void PhysicsSystem::UpdateBodyEnabled(RigidBody2D& rb) {
    if (!rb.body_ || !Current(rb.generation_)) return;
    bool want = rb.isActiveAndEnabled() && rb.simulated_;
    if (rb.body_->IsEnabled() == want) return;
    if (!want)
        for (Collider2D* c : rb.colliders_) impl_->EndContactsOf(*c);
    rb.body_->SetEnabled(want);
    if (want && rb.bodyType_ != RigidbodyType2D::Static) rb.body_->SetAwake(true);
}

void PhysicsSystem::BodyTypeChanged(RigidBody2D& rb) {
    if (!rb.body_ || !Current(rb.generation_)) return;
    Impl& m = *impl_;
    rb.body_->SetType(ToB2(rb.bodyType_));
    bool kin = rb.bodyType_ == RigidbodyType2D::Kinematic;
    if (kin && rb.kinIndex_ < 0) {
        rb.kinIndex_ = static_cast<int32_t>(m.kinematic.size());
        m.kinematic.push_back(&rb);
    } else if (!kin && rb.kinIndex_ >= 0) {
        SwapRemove(m.kinematic, rb, true);
    }
    ApplyMass(rb);
    if (rb.bodyType_ != RigidbodyType2D::Static) rb.body_->SetAwake(true);
}

void PhysicsSystem::ApplyMass(RigidBody2D& rb) {
    b2Body* b = rb.body_;
    if (!b || !Current(rb.generation_) || b->GetType() != b2_dynamicBody) return;
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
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
    world();
    c.generation_ = m.generation;
    c.index_ = static_cast<int32_t>(m.colliders.size());
    m.colliders.push_back(&c);
    c.host_ = FindHost(c);
    if (c.host_) c.host_->colliders_.push_back(&c);
    if (c.isActiveAndEnabled()) BuildFixtures(c);
}

void PhysicsSystem::UnrealizeCollider(Collider2D& c) {
    Impl& m = *impl_;
    if (!Current(c.generation_) || c.index_ < 0) {
        c.fixtures_.clear();
        c.ownBody_ = nullptr;
        c.host_ = nullptr;
        c.index_ = -1;
        return;
    }
    m.EndContactsOf(c);
    DestroyFixtures(c);
    // Last moment the collider exists: its exits go out now.
    m.FlushEventsOf(c);
    if (RigidBody2D* h = c.host_) {
        auto& list = h->colliders_;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        ApplyMass(*h);
    }
    c.host_ = nullptr;
    size_t i = static_cast<size_t>(c.index_);
    if (i < m.colliders.size() && m.colliders[i] == &c) {
        m.colliders[i] = m.colliders.back();
        m.colliders[i]->index_ = static_cast<int32_t>(i);
        m.colliders.pop_back();
    }
    c.index_ = -1;
}

void PhysicsSystem::ColliderLiveChanged(Collider2D& c) {
    if (c.index_ < 0 || !Current(c.generation_)) return;
    bool built = !c.fixtures_.empty() || c.ownBody_;
    if (c.isActiveAndEnabled()) {
        if (!built) BuildFixtures(c);
    } else if (built || c.pairCount_ > 0) {
        impl_->EndContactsOf(c);
        DestroyFixtures(c);
    }
}

void PhysicsSystem::ColliderShapeChanged(Collider2D& c, bool endContacts) {
    if (c.index_ < 0 || !Current(c.generation_)) return;
    bool built = !c.fixtures_.empty() || c.ownBody_;
    if (!built) return;
    if (endContacts) impl_->EndContactsOf(c);
    DestroyFixtures(c);
    BuildFixtures(c);
}

void PhysicsSystem::Rehome(Collider2D& c, RigidBody2D* host) {
    DestroyFixtures(c);
    if (c.host_ && c.host_ != host) {
        auto& list = c.host_->colliders_;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        ApplyMass(*c.host_);
    }
    if (host && c.host_ != host) host->colliders_.push_back(&c);
    c.host_ = host;
    if (c.isActiveAndEnabled()) BuildFixtures(c);
}

// The collider's frame relative to its body, and its world scale.
void PhysicsSystem::ColliderFrame(const Collider2D& c, Vec2& pos, float& angle, Vec2& scale) const {
    const Transform& t = c.transform();
    Vec3 s = t.lossyScale();
    scale = {s.x, s.y};
    RigidBody2D* h = c.host_;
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
    b2FixtureDef fd;
    fd.density = 1;
    fd.friction = c.friction_;
    fd.restitution = c.bounciness_;
    fd.isSensor = c.isTrigger_;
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
    if (c.host_) ApplyMass(*c.host_);
}

void PhysicsSystem::DestroyFixtures(Collider2D& c) {
    if (!Current(c.generation_)) {
        c.fixtures_.clear();
        c.ownBody_ = nullptr;
        return;
    }
    if (c.ownBody_) {
        impl_->world->DestroyBody(c.ownBody_);
        c.ownBody_ = nullptr;
        c.fixtures_.clear();
        return;
    }
    if (c.fixtures_.empty()) return;
    b2Body* body = c.fixtures_.front()->GetBody();
    for (b2Fixture* f : c.fixtures_) body->DestroyFixture(f);
    c.fixtures_.clear();
    if (c.host_) ApplyMass(*c.host_);
}

void PhysicsSystem::RefilterAll() {
    for (Collider2D* c : impl_->colliders)
        for (b2Fixture* f : c->fixtures_) f->Refilter();
}

bool PhysicsSystem::IsTouching(const Collider2D& a, const Collider2D& b) const {
    const PairRecord* r = impl_->Find(&a, &b);
    return r && (!r->contacts.empty() || r->manual);
}

bool PhysicsSystem::IsTouchingLayers(const Collider2D& c, int mask) const {
    if (c.pairCount_ == 0) return false;
    for (const PairRecord& r : impl_->records) {
        if (r.a != &c && r.b != &c) continue;
        if (r.contacts.empty() && !r.manual) continue;
        const Collider2D* other = r.a == &c ? r.b : r.a;
        if ((mask >> other->object().layer()) & 1) return true;
    }
    return false;
}

// ---- the frame hooks ----------------------------------------------------------------

void PhysicsSystem::PrePhysics() {
    Impl& m = *impl_;
    if (!m.world || m.shutDown) return;
    // Transforms written by code move their bodies.
    for (RigidBody2D* rb : m.bodies) {
        b2Body* b = rb->body_;
        if (!b) continue;
        const Transform& t = rb->transform();
        uint64_t k = ChainKey(t);
        if (k == rb->poseKey_) continue;
        rb->poseKey_ = k;
        Vec2 pos;
        float angle;
        WorldPose(t, pos, angle);
        b2Vec2 bp = b->GetPosition();
        float ba = b->GetAngle();
        bool moved = std::abs(pos.x - bp.x) > kPosEps || std::abs(pos.y - bp.y) > kPosEps;
        bool turned = std::abs(WrapAngle(angle - ba)) > kAngleEps;
        if (!moved && !turned) continue;
        b->SetTransform(moved ? B(pos) : bp, turned ? angle : ba);
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
        rb->syncedPos_ = V(b->GetPosition());
        rb->syncedAngle_ = b->GetAngle();
    }
    // Colliders: layer, parent, pose relative to the body and scale.
    for (size_t i = 0; i < m.colliders.size(); ++i) {
        Collider2D* c = m.colliders[i];
        bool built = !c->fixtures_.empty() || c->ownBody_;
        if (!built) continue;
        int layer = c->object().layer();
        if (layer != c->layer_) {
            c->layer_ = layer;
            for (b2Fixture* f : c->fixtures_) f->Refilter();
        }
        const Transform& t = c->transform();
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
            b2Vec2 bp = c->ownBody_->GetPosition();
            float ba = c->ownBody_->GetAngle();
            if (std::abs(pos.x - bp.x) > kPosEps || std::abs(pos.y - bp.y) > kPosEps ||
                std::abs(WrapAngle(angle - ba)) > kAngleEps)
                c->ownBody_->SetTransform(B(pos), angle);
        }
        Vec2 pos, scale;
        float angle;
        ColliderFrame(*c, pos, angle, scale);
        if (std::abs(pos.x - c->builtPos_.x) > kPosEps || std::abs(pos.y - c->builtPos_.y) > kPosEps ||
            std::abs(WrapAngle(angle - c->builtAngle_)) > kAngleEps ||
            std::abs(scale.x - c->builtScale_.x) > kPosEps || std::abs(scale.y - c->builtScale_.y) > kPosEps) {
            DestroyFixtures(*c);
            BuildFixtures(*c);
        }
    }
    // Pairs for proxies that were moved, refiltered or re-enabled since the last step, so that
    // their contacts begin in this step.
    const_cast<b2ContactManager&>(m.world->GetContactManager()).FindNewContacts();
}

void PhysicsSystem::StepPhysics(float h) {
    Impl& m = *impl_;
    if (!m.world || m.shutDown || h <= 0) return;
    m.lastStep = h;
    // Swept moves: a velocity that reaches the target in this step.
    bool anyMove = false;
    for (RigidBody2D* rb : m.bodies) {
        if (!rb->hasMove_ && !rb->hasMoveRotation_) continue;
        b2Body* b = rb->body_;
        if (!b) continue;
        anyMove = true;
        rb->savedVelocity_ = V(b->GetLinearVelocity());
        rb->savedAngular_ = b->GetAngularVelocity();
        if (rb->hasMove_) b->SetLinearVelocity(B((rb->movePos_ - V(b->GetPosition())) / h));
        if (rb->hasMoveRotation_) b->SetAngularVelocity(WrapAngle(rb->moveAngle_ - b->GetAngle()) / h);
    }
    m.world->Step(h, kVelocityIterations, kPositionIterations);
    ++m.stepStamp;
    if (anyMove) {
        for (RigidBody2D* rb : m.bodies) {
            if (!rb->hasMove_ && !rb->hasMoveRotation_) continue;
            b2Body* b = rb->body_;
            if (b) {
                if (b->GetType() == b2_kinematicBody)
                    b->SetTransform(rb->hasMove_ ? B(rb->movePos_) : b->GetPosition(),
                                    rb->hasMoveRotation_ ? rb->moveAngle_ : b->GetAngle());
                if (rb->hasMove_) b->SetLinearVelocity(B(rb->savedVelocity_));
                if (rb->hasMoveRotation_) b->SetAngularVelocity(rb->savedAngular_);
            }
            rb->hasMove_ = rb->hasMoveRotation_ = false;
        }
    }
    m.DetectManualTriggers();
}

void PhysicsSystem::PostPhysics() {
    Impl& m = *impl_;
    if (!m.world || m.shutDown) return;
    // Bodies write their pose to their transforms.
    m.moved.clear();
    for (RigidBody2D* rb : m.bodies) {
        b2Body* b = rb->body_;
        if (!b || b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
        Vec2 p = V(b->GetPosition());
        float a = b->GetAngle();
        bool moved = p != rb->syncedPos_;
        bool turned = a != rb->syncedAngle_;
        if (!moved && !turned) continue;
        Transform& t = rb->transform();
        if (!t.parent()) {
            if (moved) t.setLocalPosition({p.x, p.y, t.localPosition().z});
            if (turned) t.setLocalRotation(QuatFromZ(a * 180.0f / kPi));
        } else {
            if (moved) t.setPosition({p.x, p.y, t.position().z});
            if (turned) t.setRotation(QuatFromZ(a * 180.0f / kPi));
        }
        rb->syncedPos_ = p;
        rb->syncedAngle_ = a;
        m.moved.push_back(rb);
    }
    for (RigidBody2D* rb : m.moved) {
        rb->poseKey_ = ChainKey(rb->transform());
        for (Collider2D* c : rb->colliders_)
            c->poseKey_ = &c->object() == &rb->object() ? rb->poseKey_ : ChainKey(c->transform());
    }
    // Contacts.
    std::vector<Event> events = std::move(m.pending);
    m.pending.clear();
    m.BuildEvents(events);
    if (!events.empty() || !m.pending.empty()) m.Dispatch(std::move(events));
}

}  // namespace eng
