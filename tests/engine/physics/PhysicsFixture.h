/*
 * Gives physics tests short builders for objects, bodies and colliders, and a script that records
 * contact callbacks. Probes in a world write to one shared log, which the fixture empties after
 * the base set-up, and then call an optional handler through which a test can react in the middle
 * of delivery. Tests build the scene first, then advance it in steps of 0.02 s and read the log.
 */
#pragma once
// A world on the physics fixture's settings, builders for bodies and colliders, and a script
// that journals the contacts it receives.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scenes.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "support/WorldFixture.h"

// A static local in an inline function is one object for the whole program, so probes and tests in
// different source files share it. It outlives the world, and a test that resets the world midway
// has to clear it too.
inline std::vector<std::string>& ContactLog() {
    static std::vector<std::string> log;
    return log;
}

// Journals "<own object> <Kind> <other object>".
class ContactProbe : public eng::Script {
public:
    // May be left empty. It is also called for stays, which do not appear in the log.
    std::function<void(const std::string& kind, eng::Collider2D& other)> onContact;
    std::vector<eng::Collision2D> collisions;  // copies of the collision data received
    // Counts trigger and collision stays together.
    int stays = 0;

    void OnTriggerEnter2D(eng::Collider2D& o) override { Note("TriggerEnter", o); }
    void OnTriggerStay2D(eng::Collider2D& o) override {
        ++stays;
        if (onContact) onContact("TriggerStay", o);
    }
    void OnTriggerExit2D(eng::Collider2D& o) override { Note("TriggerExit", o); }
    // Stores the copy before calling Note, so a handler already finds this collision in the list.
    void OnCollisionEnter2D(eng::Collision2D& c) override {
        collisions.push_back(c);
        Note("CollisionEnter", c.collider());
    }
    void OnCollisionStay2D(eng::Collision2D& c) override {
        ++stays;
        if (onContact) onContact("CollisionStay", c.collider());
    }
    void OnCollisionExit2D(eng::Collision2D& c) override { Note("CollisionExit", c.collider()); }

private:
    // Writes the entry, reading both names, before the handler runs, because the handler may
    // destroy either side.
    void Note(const char* kind, eng::Collider2D& other) {
        ContactLog().push_back(name() + " " + kind + " " + other.name());
        if (onContact) onContact(kind, other);
    }
};

class PhysicsTest : public testing_support::WorldTest {
protected:
    std::string AssetsDir() const override {
        return testing_support::SourceDir() + "/tests/engine/physics/fixture";
    }
    void SetUp() override {
        WorldTest::SetUp();
        ContactLog().clear();
    }
    // n fixed steps (one per frame).
    static void Steps(int n) { Frames(n, 0.02f); }

    // Sets the layer before any collider is added, so colliders start out on the right one.
    static eng::SceneObject& Object(const std::string& name, eng::Vec2 pos, int layer = 0) {
        eng::SceneObject& o = eng::CreateObject(name);
        o.setLayer(layer);
        o.transform().setPosition({pos.x, pos.y, 0});
        return o;
    }
    static eng::RigidBody2D& Body(eng::SceneObject& o, eng::RigidbodyType2D type = eng::RigidbodyType2D::Dynamic) {
        auto& rb = o.AddComponent<eng::RigidBody2D>();
        rb.setBodyType(type);
        return rb;
    }
    static eng::CircleCollider2D& Circle(eng::SceneObject& o, float radius, bool trigger = false) {
        auto& c = o.AddComponent<eng::CircleCollider2D>();
        c.setRadius(radius);
        c.setIsTrigger(trigger);
        return c;
    }
    // The size is the full extent: {4, 4} reaches 2 units to each side of the centre.
    static eng::BoxCollider2D& Box(eng::SceneObject& o, eng::Vec2 size, bool trigger = false) {
        auto& c = o.AddComponent<eng::BoxCollider2D>();
        c.setSize(size);
        c.setIsTrigger(trigger);
        return c;
    }
    static ContactProbe& Probe(eng::SceneObject& o) { return o.AddComponent<ContactProbe>(); }
};
