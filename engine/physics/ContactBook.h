#pragma once
// The contact bookkeeping of the physics module (engine-internal): one record per pair of
// colliders that touch or touched in the last step, the enter/stay/exit events built from them
// and their delivery to the scripts. The physics system's step feeds it (Box2D's begin and end of
// contact, the trigger overlaps of two non-dynamic bodies) and asks it to deliver after the step.
//
// Each collider keeps the list of its own records (record indices; each record knows its place
// in both colliders' lists), so ending a collider's contacts and asking what it touches cost the
// collider's own contacts, not every record. Records sit densely in one list (removal moves the
// last one into the gap) and a hash index finds a pair's record.
//
// Queued events name their colliders by reference: a collider removed before its event is
// delivered simply tests missing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

class b2Contact;

namespace eng {

class Collider2D;
struct ContactPoint2D;

class ContactBook {
public:
    ContactBook();
    ~ContactBook();
    ContactBook(const ContactBook&) = delete;
    ContactBook& operator=(const ContactBook&) = delete;

    // ---- fed by the step ----
    // A Box2D contact of the pair began or ended touching (velocities as the bodies met).
    void BeginContact(b2Contact* contact, Collider2D& a, Collider2D& b, bool trigger, const Vec2& velA,
                      const Vec2& velB);
    void EndContact(b2Contact* contact, Collider2D& a, Collider2D& b);
    // Trigger overlaps that Box2D does not report (two non-dynamic bodies): between Begin and
    // End of a pass, each pair found overlapping is marked; pairs not marked stop touching.
    void BeginManualPass();
    void MarkManual(Collider2D& a, Collider2D& b);
    void EndManualPass();

    // ---- ending contacts ----
    // Every contact of `c` ends now: exits (for pairs whose enter went out) are queued.
    void EndContactsOf(Collider2D& c);
    // `c` is about to go: the queued events that name it are delivered now (the last moment it
    // exists), except exits whose enter still waits in a list being delivered.
    void FlushEventsOf(Collider2D& c);

    // ---- after the step ----
    // Builds the step's events from the records (after the queued ones) and delivers them, then
    // whatever the handlers ended, a few rounds deep.
    void Deliver();

    // ---- queries ----
    bool IsTouching(const Collider2D& a, const Collider2D& b) const;
    bool IsTouchingLayers(const Collider2D& c, int mask) const;
    // Points of the touching contacts between `self` and `other`, normals towards `self`.
    void ContactPoints(const Collider2D& self, const Collider2D& other, std::vector<ContactPoint2D>& out) const;

    size_t recordCount() const;
    size_t pendingCount() const;
    // Drops every record and queued event (the world was reset); colliders' lists are cleared.
    void Clear();
    // After shutdown nothing is delivered.
    void SetShutDown(bool down);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
