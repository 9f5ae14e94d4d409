#include "engine/physics/PhysicsSystem.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <typeinfo>
#include <vector>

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
constexpr size_t kPrefetch = 6;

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

// ChainKey of a transform without a parent.
uint64_t RootKey(const Transform& t) {
    uint64_t h = 1469598103934665603ull;
    h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&t))) * 1099511628211ull;
    return (h ^ t.version()) * 1099511628211ull;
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
        uint64_t h = k.a * 0x9E3779B97F4A7C15ull ^ k.b * 0xC2B2AE3D27D4EB4Full;
        return static_cast<size_t>(h ^ (h >> 31));
    }
};

// Record index by pair: open addressing with linear probing (no allocation per pair).
class PairIndex {
public:
    uint32_t* find(const PairKey& k) {
        if (slots_.empty()) return nullptr;
        for (size_t i = Home(k);; i = (i + 1) & mask_) {
            if (slots_[i].key.a == 0) return nullptr;
            if (slots_[i].key == k) return &slots_[i].value;
        }
    }
    // The value of `k`, inserting `v` when absent; second is true when inserted.
    std::pair<uint32_t*, bool> insert(const PairKey& k, uint32_t v) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        for (size_t i = Home(k);; i = (i + 1) & mask_) {
            if (slots_[i].key.a == 0) {
                slots_[i] = {k, v};
                ++count_;
                return {&slots_[i].value, true};
            }
            if (slots_[i].key == k) return {&slots_[i].value, false};
        }
    }
    void erase(const PairKey& k) {
        if (slots_.empty()) return;
        size_t i = Home(k);
        while (!(slots_[i].key == k)) {
            if (slots_[i].key.a == 0) return;
            i = (i + 1) & mask_;
        }
        // Backward shift: later entries of the run move up when that keeps them findable.
        for (size_t j = i;;) {
            j = (j + 1) & mask_;
            if (slots_[j].key.a == 0) break;
            size_t h = Home(slots_[j].key);
            if (((j - h) & mask_) >= ((j - i) & mask_)) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = {};
        --count_;
    }
    void clear() {
        slots_.clear();
        count_ = 0;
        mask_ = 0;
    }

private:
    struct Slot {
        PairKey key{0, 0};  // a == 0: empty (keys are addresses)
        uint32_t value = 0;
    };
    size_t Home(const PairKey& k) const { return PairHash{}(k) & mask_; }
    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.resize(old.empty() ? 64 : old.size() * 2);
        mask_ = slots_.size() - 1;
        count_ = 0;
        for (const Slot& e : old)
            if (e.key.a != 0) insert(e.key, e.value);
    }
    std::vector<Slot> slots_;
    size_t count_ = 0;
    size_t mask_ = 0;
};

// Touching Box2D contacts of one pair: usually one, more for colliders of several shapes.
class ContactList {
public:
    bool empty() const { return n_ == 0; }
    void push_back(b2Contact* c) {
        if (n_ < kInline) inline_[n_] = c;
        else more_.push_back(c);
        ++n_;
    }
    void erase(b2Contact* c) {
        for (size_t i = 0; i < n_; ++i)
            if (at(i) == c) {
                at(i) = at(n_ - 1);
                if (n_ > kInline) more_.pop_back();
                --n_;
                return;
            }
    }
    template <class F> void each(F&& f) const {
        for (size_t i = 0; i < n_; ++i) f(i < kInline ? inline_[i] : more_[i - kInline]);
    }

private:
    b2Contact*& at(size_t i) { return i < kInline ? inline_[i] : more_[i - kInline]; }
    static constexpr size_t kInline = 2;
    b2Contact* inline_[kInline] = {nullptr, nullptr};
    std::vector<b2Contact*> more_;
    size_t n_ = 0;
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
    ContactList contacts;  // touching Box2D contacts
    Vec2 enterVelA{0, 0}, enterVelB{0, 0};
};

enum class Phase : uint8_t { Enter, Stay, Exit };

struct Event {
    Phase phase;
    bool trigger;
    bool hasEnterVel;
    bool brief = false;    // an exit right after its enter (touched and parted in one step)
    bool dropped = false;  // an enter not delivered (a dying collider)
    Collider2D* a;  // nulled when the collider is removed before delivery
    Collider2D* b;
    Vec2 velA, velB;
};

// Scripts among components without a dynamic_cast per call: the answer per dynamic type is
// kept in a small direct-mapped table.
Script* AsScript(Component* c) {
    struct Entry {
        const std::type_info* type = nullptr;
        bool isScript = false;
    };
    static Entry table[64];
    const std::type_info* t = &typeid(*c);
    Entry& e = table[(reinterpret_cast<uintptr_t>(t) >> 4) & 63];
    if (e.type == t) return e.isScript ? static_cast<Script*>(c) : nullptr;
    Script* s = dynamic_cast<Script*>(c);
    e = {t, s != nullptr};
    return s;
}

// Receivers of one side of an event; rarely more than a few.
class Receivers {
public:
    void push(Script* s) {
        if (n_ < kInline) inline_[n_] = s;
        else more_.push_back(s);
        ++n_;
    }
    size_t size() const { return n_; }
    Script* operator[](size_t i) const { return i < kInline ? inline_[i] : more_[i - kInline]; }

private:
    static constexpr size_t kInline = 8;
    Script* inline_[kInline];
    std::vector<Script*> more_;
    size_t n_ = 0;
};

const char* const kTriggerNames[] = {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"};
const char* const kCollisionNames[] = {"OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D"};

}  // namespace

struct PhysicsSystem::Impl : public b2ContactListener, public b2ContactFilter {
    std::unique_ptr<b2World> world;
    uint32_t generation = 1;
    bool shutDown = false;

    // Per-body sync state, dense so that the per-step passes touch little else.
    struct BodySlot {
        RigidBody2D* rb;
        b2Body* body;
        Transform* tf;
        SceneObject* obj;
        uint64_t poseKey;      // transform chain key at the last sync
        Vec2 syncedPos;        // pose last written to or read from the transform
        float syncedAngle;     // radians
        uint32_t syncedVersion;  // transform version at the last sync
        int layer;             // layer the same-object colliders were filtered with
        int32_t offObject;     // attached colliders on other objects
        bool root;             // the transform had no parent at the last sync
    };
    std::vector<BodySlot> bodies;
    std::vector<RigidBody2D*> kinematic;
    std::vector<RigidBody2D*> moves;  // bodies with a MovePosition/MoveRotation pending
    std::vector<Collider2D*> colliders;

    std::vector<PairRecord> records;
    PairIndex index;
    std::vector<Event> pending;  // ended contacts, delivered with the next dispatch
    std::vector<Event> scratch;  // the step's events
    struct InFlight {
        std::vector<Event>* list;
        size_t current;  // index being delivered; later ones are not yet
    };
    std::vector<InFlight> inflight;  // lists being delivered
    std::vector<PairKey> manualKeys;
    uint32_t stepStamp = 0;
    std::vector<size_t> moved;  // scratch: slots written back

    void NewWorld() {
        world = std::make_unique<b2World>(b2Vec2(0, 0));
        world->SetContactListener(this);
        world->SetContactFilter(this);
    }

    // ---- contact records ----

    // Looked up by address (records go before their colliders do); ordered by instance id,
    // so that which side hears first does not depend on the heap.
    static PairKey KeyOf(const Collider2D* x, const Collider2D* y) {
        uint64_t i = reinterpret_cast<uintptr_t>(x), j = reinterpret_cast<uintptr_t>(y);
        return i < j ? PairKey{i, j} : PairKey{j, i};
    }

    PairRecord* Find(const PairKey& k) {
        uint32_t* i = index.find(k);
        return i ? &records[*i] : nullptr;
    }
    PairRecord* Find(const Collider2D* x, const Collider2D* y) { return Find(KeyOf(x, y)); }

    PairRecord& FindOrAdd(Collider2D* x, Collider2D* y, bool trigger) {
        PairKey k = KeyOf(x, y);
        auto [slot, added] = index.insert(k, static_cast<uint32_t>(records.size()));
        if (!added) return records[*slot];
        PairRecord& r = records.emplace_back();
        r.key = k;
        bool xFirst = x->instanceId() < y->instanceId();
        r.a = xFirst ? x : y;
        r.b = xFirst ? y : x;
        r.trigger = trigger;
        return r;
    }

    void RemoveRecord(size_t i) {
        index.erase(records[i].key);
        if (i + 1 != records.size()) {
            records[i] = std::move(records.back());
            *index.find(records[i].key) = static_cast<uint32_t>(i);
        }
        records.pop_back();
    }

    static Vec2 BodyVelocity(const Collider2D& c) {
        if (!c.fixtures_.empty()) return V(c.fixtures_.front()->GetBody()->GetLinearVelocity());
        return {0, 0};
    }

    static Event MakeEvent(Phase phase, const PairRecord& r) {
        Event e{};
        e.phase = phase;
        e.trigger = r.trigger;
        e.a = r.a;
        e.b = r.b;
        return e;
    }

    // Ends every contact of `c` now: exits are queued for delivery.
    void EndContactsOf(Collider2D& c) {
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

    // Each fixture carries its object's layer in its filter's category field (see SetLayer).
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        return ProjectSettings::Get().LayersCollide(fa->GetFilterData().categoryBits, fb->GetFilterData().categoryBits);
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
        r->contacts.erase(contact);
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
            if (i + kPrefetch < records.size()) {
                __builtin_prefetch(records[i + kPrefetch].a);
                __builtin_prefetch(records[i + kPrefetch].b);
            }
            PairRecord& r = records[i];
            bool touching = !r.contacts.empty() || r.manual;
            if (!r.reported) {
                // (A dying collider begins no new contact: Deliver drops such enters.)
                if (touching) {
                    Event e = MakeEvent(Phase::Enter, r);
                    e.hasEnterVel = true;
                    e.velA = r.enterVelA;
                    e.velB = r.enterVelB;
                    events.push_back(e);
                    r.reported = true;
                    r.begun = false;
                    ++i;
                } else if (r.begun) {
                    // Touched and parted within one step.
                    Event e = MakeEvent(Phase::Enter, r);
                    e.hasEnterVel = true;
                    e.velA = r.enterVelA;
                    e.velB = r.enterVelB;
                    events.push_back(e);
                    events.push_back(MakeEvent(Phase::Exit, r));
                    events.back().brief = true;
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

    static void PrefetchObject(const SceneObject& o) {
        const char* p = reinterpret_cast<const char*>(&o);
        for (size_t off = 0; off < sizeof(SceneObject); off += 64) __builtin_prefetch(p + off);
    }
    static void PrefetchComponents(const SceneObject& o) {
        for (auto& c : o.components()) __builtin_prefetch(c.get());
    }

    static void CollectScripts(const SceneObject& o, Receivers& out) {
        if (!o.activeInHierarchy() || ObjectDying(o)) return;
        for (auto& c : o.components())
            if (Script* s = AsScript(c.get()); s && !s->doomed()) out.push(s);
    }

    void DeliverSide(Event& e, bool selfIsA) {
        Collider2D* self = selfIsA ? e.a : e.b;
        Receivers receivers;
        CollectScripts(self->object(), receivers);
        if (RigidBody2D* host = self->host_; host && &host->object() != &self->object())
            CollectScripts(host->object(), receivers);
        if (receivers.size() == 0) return;
        int phase = static_cast<int>(e.phase);
        std::optional<Collision2D> col;
        for (size_t i = 0; i < receivers.size(); ++i) {
            // A handler may have removed either collider.
            self = selfIsA ? e.a : e.b;
            Collider2D* other = selfIsA ? e.b : e.a;
            if (!self || !other) return;
            Script* s = receivers[i];
            if (s->doomed() || ObjectDying(s->object())) continue;
            if (e.trigger) {
                World::Guard(s, kTriggerNames[phase], [&] {
                    switch (e.phase) {
                        case Phase::Enter: s->OnTriggerEnter2D(*other); break;
                        case Phase::Stay: s->OnTriggerStay2D(*other); break;
                        case Phase::Exit: s->OnTriggerExit2D(*other); break;
                    }
                });
                continue;
            }
            if (!col) {
                Vec2 rel;
                if (e.hasEnterVel) rel = selfIsA ? e.velB - e.velA : e.velA - e.velB;
                else rel = BodyVelocity(*other) - BodyVelocity(*self);
                col.emplace(*self, *other, rel, e.phase != Phase::Exit);
            }
            World::Guard(s, kCollisionNames[phase], [&] {
                switch (e.phase) {
                    case Phase::Enter: s->OnCollisionEnter2D(*col); break;
                    case Phase::Stay: s->OnCollisionStay2D(*col); break;
                    case Phase::Exit: s->OnCollisionExit2D(*col); break;
                }
            });
        }
    }

    void Deliver(Event& e) {
        if (shutDown || !e.a || !e.b) return;
        if (e.phase == Phase::Enter && (PhysicsSystem::Dying(*e.a) || PhysicsSystem::Dying(*e.b))) {
            // A dying collider begins no new contact; the pair stays unreported, so no exit.
            e.dropped = true;
            if (PairRecord* r = Find(e.a, e.b)) r->reported = false;
            std::erase_if(pending, [&](const Event& p) {
                return p.phase == Phase::Exit && ((p.a == e.a && p.b == e.b) || (p.a == e.b && p.b == e.a));
            });
            return;
        }
        DeliverSide(e, true);
        if (!e.a || !e.b) return;
        DeliverSide(e, false);
    }

    void DeliverAll(std::vector<Event>& events) {
        inflight.push_back({&events, 0});
        const size_t slot = inflight.size() - 1;
        for (size_t i = 0; i < events.size(); ++i) {
            inflight[slot].current = i;
            // Delivery walks each side's object and components: fetch them ahead, in two hops.
            if (i + kPrefetch < events.size()) {
                const Event& f = events[i + kPrefetch];
                if (f.a && f.b) {
                    PrefetchObject(f.a->object());
                    PrefetchObject(f.b->object());
                }
            }
            if (i + kPrefetch / 2 < events.size()) {
                const Event& f = events[i + kPrefetch / 2];
                if (f.a && f.b) {
                    PrefetchComponents(f.a->object());
                    PrefetchComponents(f.b->object());
                }
            }
            if (events[i].brief && i > 0 && events[i - 1].dropped) continue;
            Deliver(events[i]);
        }
        inflight.pop_back();
    }

    // Delivers `events`, then whatever the handlers ended, a few rounds deep.
    void Dispatch(std::vector<Event>& events) {
        for (int round = 0; round < kMaxDispatchRounds; ++round) {
            DeliverAll(events);
            if (pending.empty()) break;
            events.clear();
            events.swap(pending);
        }
    }

    // `c` is about to go: the queued events that name it are delivered now, and events being
    // delivered forget it.
    void FlushEventsOf(Collider2D& c) {
        // An exit whose enter is still waiting in a list being delivered goes with it.
        auto enterWaiting = [&](const Event& x) {
            for (const InFlight& f : inflight)
                for (size_t i = f.current + 1; i < f.list->size(); ++i) {
                    const Event& e = (*f.list)[i];
                    if (e.phase == Phase::Enter && ((e.a == x.a && e.b == x.b) || (e.a == x.b && e.b == x.a)))
                        return true;
                }
            return false;
        };
        std::vector<Event> now;
        for (size_t i = 0; i < pending.size();) {
            if (pending[i].a == &c || pending[i].b == &c) {
                if (!enterWaiting(pending[i])) now.push_back(pending[i]);
                pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        if (!now.empty()) DeliverAll(now);
        for (const InFlight& f : inflight)
            for (Event& e : *f.list) {
                if (e.a == &c) e.a = nullptr;
                if (e.b == &c) e.b = nullptr;
            }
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
    for (auto& slot : m.bodies) {
        RigidBody2D* rb = slot.rb;
        rb->body_ = nullptr;
        rb->index_ = rb->kinIndex_ = -1;
        rb->colliders_.clear();
        rb->moveQueued_ = rb->hasMove_ = rb->hasMoveRotation_ = false;
    }
    for (Collider2D* c : m.colliders) {
        c->onHostObject_ = false;
        c->fixtures_.clear();
        c->ownBody_ = nullptr;
        c->host_ = nullptr;
        c->index_ = -1;
    }
    m.bodies.clear();
    m.kinematic.clear();
    m.moves.clear();
    m.colliders.clear();
    m.records.clear();
    m.index.clear();
    m.pending.clear();
    m.manualKeys.clear();
    m.world.reset();
    ++m.generation;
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

void PhysicsSystem::RemoveKinematic(RigidBody2D& rb) {
    auto& list = impl_->kinematic;
    size_t i = static_cast<size_t>(rb.kinIndex_);
    if (rb.kinIndex_ >= 0 && i < list.size() && list[i] == &rb) {
        list[i] = list.back();
        list[i]->kinIndex_ = static_cast<int32_t>(i);
        list.pop_back();
    }
    rb.kinIndex_ = -1;
}

void PhysicsSystem::QueueMove(RigidBody2D& rb) {
    if (rb.moveQueued_ || rb.index_ < 0 || !Current(rb.generation_)) return;
    rb.moveQueued_ = true;
    impl_->moves.push_back(&rb);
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
    Transform& tf = rb.transform();
    m.bodies.push_back({&rb, rb.body_, &tf, &rb.object(), ChainKey(tf), pos, angle, tf.version(),
                        rb.object().layer(), 0, tf.parent() == nullptr});
    if (rb.bodyType_ == RigidbodyType2D::Kinematic) {
        rb.kinIndex_ = static_cast<int32_t>(m.kinematic.size());
        m.kinematic.push_back(&rb);
    }
    // Colliders below that now belong to this body.
    for (Collider2D* c : rb.object().GetComponentsInChildren<Collider2D>(true)) {
        if (c->index_ < 0 || !Current(c->generation_)) continue;
        if (FindHost(*c) != &rb) continue;
        if (c->host_ == &rb && !c->fixtures_.empty()) continue;
        Rehome(*c, &rb);
    }
    int32_t off = 0;
    for (Collider2D* c : rb.colliders_) off += c->onHostObject_ ? 0 : 1;
    m.bodies[static_cast<size_t>(rb.index_)].offObject = off;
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
    size_t slot = static_cast<size_t>(rb.index_);
    if (slot < m.bodies.size() && m.bodies[slot].rb == &rb) {
        m.bodies[slot] = m.bodies.back();
        m.bodies[slot].rb->index_ = static_cast<int32_t>(slot);
        m.bodies.pop_back();
    }
    rb.index_ = -1;
    RemoveKinematic(rb);
    if (rb.moveQueued_) {
        m.moves.erase(std::remove(m.moves.begin(), m.moves.end(), &rb), m.moves.end());
        rb.moveQueued_ = false;
    }
    std::vector<Collider2D*> hosted;
    hosted.swap(rb.colliders_);
    for (Collider2D* c : hosted) {
        c->host_ = nullptr;
        c->onHostObject_ = false;
        if (Dying(*c)) {
            m.EndContactsOf(*c);
            DestroyFixtures(*c);
        } else {
            DestroyFixtures(*c);
            Attach(*c, FindHost(*c));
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
        RemoveKinematic(rb);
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
    Attach(c, FindHost(c));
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
        Detach(c);
        ApplyMass(*h);
    }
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
    } else {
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

void PhysicsSystem::ColliderMaterialChanged(Collider2D& c) {
    if (c.fixtures_.empty() || !Current(c.generation_)) return;
    for (b2Fixture* f : c.fixtures_) {
        f->SetFriction(c.friction_);
        f->SetRestitution(c.bounciness_);
    }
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
    host->colliders_.push_back(&c);
    c.onHostObject_ = &host->object() == &c.object();
    if (!c.onHostObject_ && host->index_ >= 0 && Current(host->generation_))
        ++impl_->bodies[static_cast<size_t>(host->index_)].offObject;
}

void PhysicsSystem::Detach(Collider2D& c) {
    if (RigidBody2D* h = c.host_) {
        auto& list = h->colliders_;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        if (!c.onHostObject_ && h->index_ >= 0 && Current(h->generation_))
            --impl_->bodies[static_cast<size_t>(h->index_)].offObject;
    }
    c.host_ = nullptr;
    c.onHostObject_ = false;
}

void PhysicsSystem::Rehome(Collider2D& c, RigidBody2D* host) {
    DestroyFixtures(c);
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

// The filter sees the layer in the fixture's category field (our contact filter reads it as a
// layer number, not as Box2D's category bits); setting it refilters the contacts.
void PhysicsSystem::SetLayer(Collider2D& c, int layer) {
    c.layer_ = layer;
    for (b2Fixture* f : c.fixtures_) {
        b2Filter fl = f->GetFilterData();
        fl.categoryBits = static_cast<uint16>(layer);
        f->SetFilterData(fl);
    }
}

void PhysicsSystem::RefilterAll() {
    for (Collider2D* c : impl_->colliders)
        for (b2Fixture* f : c->fixtures_) f->Refilter();
}

bool PhysicsSystem::IsTouching(const Collider2D& a, const Collider2D& b) const {
    const PairRecord* r = impl_->Find(&a, &b);
    return r && (!r->contacts.empty() || r->manual);
}

void PhysicsSystem::ContactPoints(const Collider2D& self, const Collider2D& other, std::vector<ContactPoint2D>& out) {
    out.clear();
    const PairRecord* r = impl_->Find(&self, &other);
    if (!r) return;
    r->contacts.each([&](b2Contact* c) {
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        const b2Manifold* m = c->GetManifold();
        // Box2D's normal points from fixture A to fixture B; ours points towards `self`.
        bool selfIsA = ColliderOf(c->GetFixtureA()) == &self;
        Vec2 n = selfIsA ? -V(wm.normal) : V(wm.normal);
        for (int32 i = 0; i < m->pointCount; ++i)
            out.push_back({V(wm.points[i]), n, wm.separations[i], m->points[i].normalImpulse});
    });
}

bool PhysicsSystem::IsTouchingLayers(const Collider2D& c, int mask) const {
    for (const PairRecord& r : impl_->records) {
        if (r.a != &c && r.b != &c) continue;
        if (r.contacts.empty() && !r.manual) continue;
        const Collider2D* other = r.a == &c ? r.b : r.a;
        if ((mask >> other->object().layer()) & 1) return true;
    }
    return false;
}

// ---- the frame hooks ----------------------------------------------------------------

bool PhysicsSystem::RebuildIfMoved(Collider2D& c) {
    Vec2 pos, scale;
    float angle;
    ColliderFrame(c, pos, angle, scale);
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
    // Bodies: transforms written by code move them; their own object's colliders follow the
    // layer and the scale.
    const size_t n = m.bodies.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kPrefetch < n) {
            __builtin_prefetch(&m.bodies[i + kPrefetch].tf->localScale());  // near the version
            __builtin_prefetch(&m.bodies[i + kPrefetch].obj->tag() + 1);     // the layer follows the tag
        }
        auto& slot = m.bodies[i];
        b2Body* b = slot.body;
        int layer = slot.obj->layer();
        if (layer != slot.layer) {
            slot.layer = layer;
            for (Collider2D* c : slot.rb->colliders_)
                if (c->onHostObject_) {
                    SetLayer(*c, layer);
                }
        }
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
    // Other colliders: layer, parent, pose relative to the body and scale.
    for (size_t i = 0; i < m.colliders.size(); ++i) {
        Collider2D* c = m.colliders[i];
        if (c->onHostObject_) continue;
        bool built = !c->fixtures_.empty() || c->ownBody_;
        if (!built) continue;
        int layer = c->object().layer();
        if (layer != c->layer_) {
            SetLayer(*c, layer);
        }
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
    const_cast<b2ContactManager&>(m.world->GetContactManager()).FindNewContacts();
}

void PhysicsSystem::StepPhysics(float h) {
    Impl& m = *impl_;
    if (!m.world || m.shutDown || h <= 0) return;
    // Swept moves: a velocity that reaches the target in this step.
    for (RigidBody2D* rb : m.moves) {
        b2Body* b = rb->body_;
        if (!b) continue;
        rb->savedVelocity_ = V(b->GetLinearVelocity());
        rb->savedAngular_ = b->GetAngularVelocity();
        if (rb->hasMove_) b->SetLinearVelocity(B((rb->movePos_ - V(b->GetPosition())) / h));
        if (rb->hasMoveRotation_) b->SetAngularVelocity(WrapAngle(rb->moveAngle_ - b->GetAngle()) / h);
    }
    m.world->Step(h, kVelocityIterations, kPositionIterations);
    ++m.stepStamp;
    for (RigidBody2D* rb : m.moves) {
        if (b2Body* b = rb->body_) {
            if (b->GetType() == b2_kinematicBody)
                b->SetTransform(rb->hasMove_ ? B(rb->movePos_) : b->GetPosition(),
                                rb->hasMoveRotation_ ? rb->moveAngle_ : b->GetAngle());
            if (rb->hasMove_) b->SetLinearVelocity(B(rb->savedVelocity_));
            if (rb->hasMoveRotation_) b->SetAngularVelocity(rb->savedAngular_);
        }
        rb->hasMove_ = rb->hasMoveRotation_ = rb->moveQueued_ = false;
    }
    m.moves.clear();
    m.DetectManualTriggers();
}

void PhysicsSystem::PostPhysics() {
    Impl& m = *impl_;
    if (!m.world || m.shutDown) return;
    // Bodies write their pose to their transforms.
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
        bool moved = p != slot.syncedPos;
        bool turned = a != slot.syncedAngle;
        if (!moved && !turned) continue;
        slot.syncedPos = p;
        slot.syncedAngle = a;
        Transform& t = *slot.tf;
        if (slot.root) {
            if (moved) t.setLocalPosition({p.x, p.y, t.localPosition().z});
            if (turned) t.setLocalRotation(QuatFromZ(a * 180.0f / kPi));
            slot.syncedVersion = t.version();
            slot.poseKey = RootKey(t);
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
                c->poseKey_ = ChainKey(c->transform());
                c->syncedVersion_ = c->transform().version();
            }
    }
    // Contacts.
    m.scratch.clear();
    m.scratch.swap(m.pending);
    m.BuildEvents(m.scratch);
    if (!m.scratch.empty()) m.Dispatch(m.scratch);
}

}  // namespace eng
