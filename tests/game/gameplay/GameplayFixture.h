#pragma once
// A world on the game's assets, a hittable test target, and builders for hitboxes.
#include <functional>
#include <string>
#include <vector>

#include "_02_Scripts/Player/C_伤害检测.h"
#include "_02_Scripts/Player/IBeAttack.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/core/Scenes.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "support/WorldFixture.h"

// Journal of every hit any target received, in order ("<target name>").
inline std::vector<std::string>& HitLog() {
    static std::vector<std::string> log;
    return log;
}

// Something that can be hit: a camp, an accept switch, the hits it took.
class TestTarget : public eng::Script, public IBeAttack {
public:
    int camp = 2;
    bool accept = true;
    std::vector<AttackInfo> hits;
    std::function<void(TestTarget&)> onHit;  // runs inside BeAttack

    eng::SceneObject& _GO() const override { return object(); }
    int _阵营() const override { return camp; }
    void _阵营(int) override {}
    bool BeAttack(const AttackInfo& info) override {
        hits.push_back(info);
        HitLog().push_back(name());
        if (onHit) onHit(*this);
        return accept;
    }
};

class GameplayTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        HitLog().clear();
        eng::AudioRecorder::Clear();
    }
    // n fixed steps, one per frame.
    static void Steps(int n) { Frames(n, 0.02f); }

    static eng::SceneObject& Object(const std::string& name, eng::Vec2 pos, eng::SceneObject* parent = nullptr) {
        eng::SceneObject& o = eng::CreateObject(name);
        if (parent) o.transform().SetParent(&parent->transform(), false);
        o.transform().setPosition({pos.x, pos.y, 0});
        return o;
    }
    // A static target with a box collider.
    static TestTarget& Target(const std::string& name, eng::Vec2 pos, int camp = 2, bool accept = true) {
        eng::SceneObject& o = Object(name, pos);
        o.AddComponent<eng::BoxCollider2D>().setSize({1, 1});
        TestTarget& t = o.AddComponent<TestTarget>();
        t.camp = camp;
        t.accept = accept;
        return t;
    }
    // A kinematic trigger circle with a hitbox of `camp`, moved by its transform.
    static C_伤害检测& Hitbox(eng::Vec2 pos, int camp = 1, float radius = 0.5f) {
        eng::SceneObject& o = Object("Hitbox", pos);
        o.AddComponent<eng::RigidBody2D>().setBodyType(eng::RigidbodyType2D::Kinematic);
        auto& c = o.AddComponent<eng::CircleCollider2D>();
        c.setRadius(radius);
        c.setIsTrigger(true);
        C_伤害检测& h = o.AddComponent<C_伤害检测>();
        h._阵营 = camp;
        return h;
    }
    static void MoveTo(eng::Component& c, eng::Vec2 pos) { c.transform().setPosition({pos.x, pos.y, 0}); }
};
