#include "engine/physics/ContactBook.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <optional>

#include "engine/core/Assert.h"
#include "engine/core/ContactCallbacks.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Script.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody2D.h"

namespace eng {
namespace {

constexpr size_t kPrefetch = 6;
// Handlers that end contacts get those exits in the same dispatch; a handler that keeps ending
// contacts from exits gets 16 rounds, then the rest waits for the next step.
constexpr int kMaxDispatchRounds = 16;

Vec2 V(const b2Vec2& v) { return {v.x, v.y}; }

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
class B2Contacts {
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
    Collider2D* a;  // lower instance id (records go before their colliders do)
    Collider2D* b;
    uint32_t linkA = 0, linkB = 0;  // this record's place in a's and b's own lists
    bool trigger = false;
    bool reported = false;  // an enter was delivered (or is being delivered)
    bool begun = false;     // a touch began since the last delivery
    bool manual = false;    // non-dynamic trigger overlap seen in the last step
    uint32_t manualStamp = 0;
    B2Contacts contacts;  // touching Box2D contacts
    Vec2 enterVelA{0, 0}, enterVelB{0, 0};
    bool touching() const { return !contacts.empty() || manual; }
};

enum class Phase : uint8_t { Enter, Stay, Exit };

struct Event {
    Phase phase;
    bool trigger;
    bool hasEnterVel = false;
    bool brief = false;    // an exit right after its enter (touched and parted in one step)
    bool dropped = false;  // an enter not delivered (a dying collider)
    bool taken = false;    // a queued event delivered early or dropped: skipped where it was queued
    Ref<Collider2D> a;     // missing once the collider is removed
    Ref<Collider2D> b;
    Vec2 velA{0, 0}, velB{0, 0};
    bool Names(const Collider2D* c) const { return a.rawPtr() == c || b.rawPtr() == c; }
    bool SamePair(const Event& o) const {
        return (a == o.a && b == o.b) || (a == o.b && b == o.a);
    }
};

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

// The callback bit of a phase (ContactCallbacks.h).
uint8_t CallbackBit(Phase phase, bool trigger) {
    using namespace contact_callbacks;
    static constexpr uint8_t kBits[2][3] = {{kCollisionEnter, kCollisionStay, kCollisionExit},
                                           {kTriggerEnter, kTriggerStay, kTriggerExit}};
    return kBits[trigger ? 1 : 0][static_cast<int>(phase)];
}

const char* const kTriggerNames[] = {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"};
const char* const kCollisionNames[] = {"OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D"};

bool ObjectDying(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->doomed()) return true;
    return false;
}

}  // namespace

// The parts of a collider the book reads and writes.
struct ContactBookAccess {
    using List = decltype(Collider2D::contacts_);
    static List& Links(Collider2D& c) { return c.contacts_; }
    static const List& Links(const Collider2D& c) { return c.contacts_; }
    static List& Queued(Collider2D& c) { return c.queued_; }
    static uint32_t& QueuedEpoch(Collider2D& c) { return c.queuedEpoch_; }
    static RigidBody2D* Host(const Collider2D& c) { return c.host_; }
    static int Layer(const Collider2D& c) { return c.layer_; }
    static bool Registered(const Collider2D& c) { return c.slot_.linked(); }
    // The contact callbacks that scripts on the collider's object or its body's object define.
    static uint8_t Listeners(const Collider2D& c) {
        uint8_t m = c.object().contactCallbacks();
        if (c.host_ && !c.onHostObject_) m |= c.host_->object().contactCallbacks();
        return m;
    }
    static Vec2 BodyVelocity(const Collider2D& c) {
        if (!c.fixtures_.empty()) return V(c.fixtures_.front()->GetBody()->GetLinearVelocity());
        return {0, 0};
    }
};
using CA = ContactBookAccess;

struct ContactBook::Impl {
    std::vector<PairRecord> records;
    PairIndex index;
    // Ended contacts, delivered with the next dispatch. Each collider keeps the places of the
    // queued events that name it (valid while its epoch is the queue's: the epoch moves on
    // whenever the queue is handed over for delivery).
    std::vector<Event> pending;
    uint32_t pendingEpoch = 1;
    std::vector<Event> scratch;  // the step's events
    struct InFlight {
        std::vector<Event>* list;
        size_t current;  // index being delivered; later ones are not yet
    };
    std::vector<InFlight> inflight;  // lists being delivered
    std::vector<PairKey> manualKeys, freshManual;
    uint32_t stamp = 0;  // manual pass
    bool shutDown = false;

    // ---- records ----

    // Looked up by address; ordered by instance id, so that which side hears first does not
    // depend on the heap.
    static PairKey KeyOf(const Collider2D* x, const Collider2D* y) {
        uint64_t i = reinterpret_cast<uintptr_t>(x), j = reinterpret_cast<uintptr_t>(y);
        return i < j ? PairKey{i, j} : PairKey{j, i};
    }

    PairRecord* Find(const PairKey& k) {
        uint32_t* i = index.find(k);
        return i ? &records[*i] : nullptr;
    }
    PairRecord* Find(const Collider2D* x, const Collider2D* y) { return Find(KeyOf(x, y)); }

    PairRecord& FindOrAdd(Collider2D& x, Collider2D& y, bool trigger) {
        PairKey k = KeyOf(&x, &y);
        const auto id = static_cast<uint32_t>(records.size());
        auto [slot, added] = index.insert(k, id);
        if (!added) return records[*slot];
        PairRecord& r = records.emplace_back();
        r.key = k;
        bool xFirst = x.instanceId() < y.instanceId();
        r.a = xFirst ? &x : &y;
        r.b = xFirst ? &y : &x;
        r.trigger = trigger;
        auto& la = CA::Links(*r.a);
        auto& lb = CA::Links(*r.b);
        r.linkA = static_cast<uint32_t>(la.size());
        la.push_back(id);
        r.linkB = static_cast<uint32_t>(lb.size());
        lb.push_back(id);
        return r;
    }

    // Takes record `id` out of `c`'s own list (the last entry moves into its place).
    void Unlink(Collider2D& c, uint32_t link, uint32_t id) {
        auto& links = CA::Links(c);
        ENG_ASSERT(link < links.size() && links[link] == id, "a record knows its place in its colliders' lists");
        if (link >= links.size() || links[link] != id) return;
        const uint32_t moved = links.back();
        links[link] = moved;
        links.pop_back();
        if (moved == id) return;
        PairRecord& m = records[moved];
        if (m.a == &c) m.linkA = link;
        else m.linkB = link;
    }

    // Points `c`'s list entry for the record now at `id` (it moved from `from`).
    void Relink(Collider2D& c, uint32_t link, uint32_t from, uint32_t id) {
        auto& links = CA::Links(c);
        ENG_ASSERT(link < links.size() && links[link] == from, "a record knows its place in its colliders' lists");
        if (link < links.size()) links[link] = id;
    }

    void RemoveRecord(size_t i) {
        const auto id = static_cast<uint32_t>(i);
        PairRecord& r = records[i];
        Unlink(*r.a, r.linkA, id);
        Unlink(*r.b, r.linkB, id);
        index.erase(r.key);
        const auto last = static_cast<uint32_t>(records.size() - 1);
        if (id != last) {
            records[i] = std::move(records.back());
            PairRecord& m = records[i];
            *index.find(m.key) = id;
            Relink(*m.a, m.linkA, last, id);
            Relink(*m.b, m.linkB, last, id);
        }
        records.pop_back();
    }

    // Some script of either side defines the phase's callback. An enter counts as heard where an
    // exit would be (its delivery decides whether the exit comes).
    static bool Heard(const PairRecord& r, Phase phase) {
        uint8_t bits = CallbackBit(phase, r.trigger);
        if (phase == Phase::Enter) bits |= CallbackBit(Phase::Exit, r.trigger);
        return ((CA::Listeners(*r.a) | CA::Listeners(*r.b)) & bits) != 0;
    }

    static Event MakeEvent(Phase phase, const PairRecord& r) {
        Event e{};
        e.phase = phase;
        e.trigger = r.trigger;
        e.a = r.a;
        e.b = r.b;
        return e;
    }
    static Event MakeEnter(const PairRecord& r) {
        Event e = MakeEvent(Phase::Enter, r);
        e.hasEnterVel = true;
        e.velA = r.enterVelA;
        e.velB = r.enterVelB;
        return e;
    }

    ContactBookAccess::List& QueuedOf(Collider2D& c) {
        auto& q = CA::Queued(c);
        if (CA::QueuedEpoch(c) != pendingEpoch) {
            q.clear();
            CA::QueuedEpoch(c) = pendingEpoch;
        }
        return q;
    }
    void Queue(Event e) {
        const auto i = static_cast<uint32_t>(pending.size());
        QueuedOf(*e.a.rawPtr()).push_back(i);
        QueuedOf(*e.b.rawPtr()).push_back(i);
        pending.push_back(std::move(e));
    }
    // Hands the queue over (to be delivered): the colliders' places in it expire.
    void TakePending(std::vector<Event>& into) {
        into.clear();
        into.swap(pending);
        ++pendingEpoch;
    }

    // No script can hear `c`'s contacts any more: its object and its body's object are dying
    // (and stay so until they go).
    static bool Deaf(const Collider2D& c) {
        if (!ObjectDying(c.object())) return false;
        const RigidBody2D* host = CA::Host(c);
        return !host || &host->object() == &c.object() || ObjectDying(host->object());
    }

    void EndContactsOf(Collider2D& c) {
        auto& links = CA::Links(c);
        while (!links.empty()) {
            const uint32_t i = links.back();
            PairRecord& r = records[i];
            // (An exit that both sides are past hearing, such as when a crowd goes at once, is
            // not queued: its delivery would skip every script.)
            if (r.reported && Heard(r, Phase::Exit) && !(Deaf(*r.a) && Deaf(*r.b))) Queue(MakeEvent(Phase::Exit, r));
            RemoveRecord(i);
        }
    }

    // ---- events ----

    void BuildEvents(std::vector<Event>& events) {
        for (size_t i = 0; i < records.size();) {
            if (i + kPrefetch < records.size()) {
                __builtin_prefetch(records[i + kPrefetch].a);
                __builtin_prefetch(records[i + kPrefetch].b);
            }
            PairRecord& r = records[i];
            const bool touching = r.touching();
            // Pairs that no script of either side can hear keep their state but make no events.
            if (!r.reported) {
                // (A dying collider begins no new contact: Deliver drops such enters.)
                if (touching) {
                    if (Heard(r, Phase::Enter)) events.push_back(MakeEnter(r));
                    r.reported = true;
                    r.begun = false;
                    ++i;
                } else if (r.begun) {
                    // Touched and parted within one step.
                    if (Heard(r, Phase::Enter)) {
                        events.push_back(MakeEnter(r));
                        if (Heard(r, Phase::Exit)) {
                            events.push_back(MakeEvent(Phase::Exit, r));
                            events.back().brief = true;
                        }
                    }
                    RemoveRecord(i);
                } else {
                    RemoveRecord(i);
                }
            } else if (touching) {
                if (Heard(r, Phase::Stay)) events.push_back(MakeEvent(Phase::Stay, r));
                r.begun = false;
                ++i;
            } else {
                if (Heard(r, Phase::Exit)) events.push_back(MakeEvent(Phase::Exit, r));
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

    // The scripts of `o` whose class defines the callback `bit`.
    static void CollectScripts(const SceneObject& o, uint8_t bit, Receivers& out) {
        if (!(o.contactCallbacks() & bit) || !o.activeInHierarchy() || ObjectDying(o)) return;
        for (auto& c : o.components())
            if (Script* s = c->AsScript(); s && (s->contactCallbacks() & bit) && !s->doomed()) out.push(s);
    }

    // Both colliders still exist and are still in the simulation's registry.
    static bool Deliverable(const Event& e) {
        Collider2D* a = e.a.get();
        Collider2D* b = e.b.get();
        return a && b && CA::Registered(*a) && CA::Registered(*b);
    }

    void DeliverSide(Event& e, bool selfIsA) {
        Collider2D* self = (selfIsA ? e.a : e.b).get();
        Receivers receivers;
        const uint8_t bit = CallbackBit(e.phase, e.trigger);
        CollectScripts(self->object(), bit, receivers);
        if (RigidBody2D* host = CA::Host(*self); host && &host->object() != &self->object())
            CollectScripts(host->object(), bit, receivers);
        if (receivers.size() == 0) return;
        const int phase = static_cast<int>(e.phase);
        std::optional<Collision2D> col;
        for (size_t i = 0; i < receivers.size(); ++i) {
            // A handler may have removed either collider.
            if (!Deliverable(e)) return;
            self = (selfIsA ? e.a : e.b).get();
            Collider2D* other = (selfIsA ? e.b : e.a).get();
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
                else rel = CA::BodyVelocity(*other) - CA::BodyVelocity(*self);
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

    void DeliverOne(Event& e) {
        if (shutDown || !Deliverable(e)) return;
        if (e.phase == Phase::Enter && (PhysicsSystem::Dying(*e.a) || PhysicsSystem::Dying(*e.b))) {
            // A dying collider begins no new contact; the pair stays unreported, so no exit.
            e.dropped = true;
            if (PairRecord* r = Find(e.a.get(), e.b.get())) r->reported = false;
            for (uint32_t i : QueuedOf(*e.a))
                if (Event& p = pending[i]; !p.taken && p.phase == Phase::Exit && p.SamePair(e)) p.taken = true;
            return;
        }
        DeliverSide(e, true);
        if (!Deliverable(e)) return;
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
                if (Collider2D* a = f.a.get(); a && f.b) {
                    PrefetchObject(a->object());
                    PrefetchObject(f.b.rawPtr()->object());
                }
            }
            if (i + kPrefetch / 2 < events.size()) {
                const Event& f = events[i + kPrefetch / 2];
                if (Collider2D* a = f.a.get(); a && f.b) {
                    PrefetchComponents(a->object());
                    PrefetchComponents(f.b.rawPtr()->object());
                }
            }
            if (events[i].taken || (events[i].brief && i > 0 && events[i - 1].dropped)) continue;
            DeliverOne(events[i]);
        }
        inflight.pop_back();
    }

    void Dispatch(std::vector<Event>& events) {
        for (int round = 0; round < kMaxDispatchRounds; ++round) {
            DeliverAll(events);
            if (pending.empty()) break;
            TakePending(events);
        }
    }

    void FlushEventsOf(Collider2D& c) {
        // An exit whose enter is still waiting in a list being delivered goes with it: that enter
        // will find the collider gone.
        auto enterWaiting = [&](const Event& x) {
            for (const InFlight& f : inflight)
                for (size_t i = f.current + 1; i < f.list->size(); ++i) {
                    const Event& e = (*f.list)[i];
                    if (e.phase == Phase::Enter && e.SamePair(x)) return true;
                }
            return false;
        };
        // (Each exit is delivered on its own copy: handlers may grow the queue.)
        auto& queued = QueuedOf(c);
        for (size_t q = 0; q < queued.size(); ++q) {
            Event& p = pending[queued[q]];
            if (p.taken || !p.Names(&c)) continue;
            p.taken = true;
            if (enterWaiting(p)) continue;
            Event now = p;
            DeliverOne(now);
        }
        QueuedOf(c).clear();
    }
};

ContactBook::ContactBook() : impl_(std::make_unique<Impl>()) {}
ContactBook::~ContactBook() = default;

void ContactBook::BeginContact(b2Contact* contact, Collider2D& a, Collider2D& b, bool trigger, const Vec2& velA,
                               const Vec2& velB) {
    PairRecord& r = impl_->FindOrAdd(a, b, trigger);
    const bool wasTouching = r.touching();
    r.contacts.push_back(contact);
    if (!wasTouching) {
        r.begun = true;
        const bool aFirst = r.a == &a;
        r.enterVelA = aFirst ? velA : velB;
        r.enterVelB = aFirst ? velB : velA;
    }
}

void ContactBook::EndContact(b2Contact* contact, Collider2D& a, Collider2D& b) {
    if (PairRecord* r = impl_->Find(&a, &b)) r->contacts.erase(contact);
}

void ContactBook::BeginManualPass() {
    ++impl_->stamp;
    impl_->freshManual.clear();
}

void ContactBook::MarkManual(Collider2D& a, Collider2D& b) {
    Impl& m = *impl_;
    PairRecord& r = m.FindOrAdd(a, b, true);
    if (r.manualStamp == m.stamp && r.manual) return;
    if (!r.manual && r.contacts.empty()) r.begun = true;
    r.manual = true;
    r.manualStamp = m.stamp;
    m.freshManual.push_back(r.key);
}

void ContactBook::EndManualPass() {
    Impl& m = *impl_;
    for (const PairKey& k : m.manualKeys)
        if (PairRecord* r = m.Find(k); r && r->manualStamp != m.stamp) r->manual = false;
    m.manualKeys.swap(m.freshManual);
}

void ContactBook::EndContactsOf(Collider2D& c) { impl_->EndContactsOf(c); }

void ContactBook::FlushEventsOf(Collider2D& c) { impl_->FlushEventsOf(c); }

void ContactBook::Deliver() {
    Impl& m = *impl_;
    m.TakePending(m.scratch);
    m.BuildEvents(m.scratch);
    if (!m.scratch.empty()) m.Dispatch(m.scratch);
}

bool ContactBook::IsTouching(const Collider2D& a, const Collider2D& b) const {
    const PairRecord* r = impl_->Find(&a, &b);
    return r && r->touching();
}

bool ContactBook::IsTouchingLayers(const Collider2D& c, int mask) const {
    for (uint32_t i : CA::Links(c)) {
        const PairRecord& r = impl_->records[i];
        if (!r.touching()) continue;
        const Collider2D* other = r.a == &c ? r.b : r.a;
        if ((mask >> CA::Layer(*other)) & 1) return true;
    }
    return false;
}

void ContactBook::ContactPoints(const Collider2D& self, const Collider2D& other,
                                std::vector<ContactPoint2D>& out) const {
    out.clear();
    const PairRecord* r = impl_->Find(&self, &other);
    if (!r) return;
    r->contacts.each([&](b2Contact* c) {
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        const b2Manifold* m = c->GetManifold();
        // Box2D's normal points from fixture A to fixture B; ours points towards `self`.
        const bool selfIsA = PhysicsSystem::ColliderOf(c->GetFixtureA()) == &self;
        const Vec2 n = selfIsA ? -V(wm.normal) : V(wm.normal);
        for (int32 i = 0; i < m->pointCount; ++i)
            out.push_back({V(wm.points[i]), n, wm.separations[i], m->points[i].normalImpulse});
    });
}

size_t ContactBook::recordCount() const { return impl_->records.size(); }
size_t ContactBook::pendingCount() const {
    return static_cast<size_t>(std::count_if(impl_->pending.begin(), impl_->pending.end(),
                                             [](const Event& e) { return !e.taken; }));
}

void ContactBook::Clear() {
    Impl& m = *impl_;
    for (PairRecord& r : m.records) {
        CA::Links(*r.a).clear();
        CA::Links(*r.b).clear();
    }
    m.records.clear();
    m.index.clear();
    m.pending.clear();
    ++m.pendingEpoch;
    m.manualKeys.clear();
    m.freshManual.clear();
}

void ContactBook::SetShutDown(bool down) { impl_->shutDown = down; }

}  // namespace eng
