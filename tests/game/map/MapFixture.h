#pragma once
// Level objects under test: the game's templates, the Daru made by the game-flow manager with
// play allowed, and bare bodies tagged "Player" that are no player.
#include <string>

#include "_02_Scripts/Player/PlayerController.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "game/gameplay/GameplayFixture.h"
#include "game/player/PlayerFixture.h"

class MapTest : public PlayerTest {
protected:
    template <class T> static T& Spawn(const char* path, eng::Vec2 pos) {
        T* proto = eng::Resources::Load<T>(path);
        EXPECT_NE(proto, nullptr) << path;
        return eng::Instantiate(*proto, eng::Vec3(pos, 0), eng::Quat(1, 0, 0, 0));
    }
    // A dynamic body with a small collider, tagged "Player" unless `tagged` is false.
    static eng::SceneObject& Body(eng::Vec2 pos, bool tagged = true) {
        eng::SceneObject& o = eng::CreateObject("Body");
        o.transform().setPosition({pos.x, pos.y, 0});
        if (tagged) o.setTag("Player");
        o.AddComponent<eng::RigidBody2D>().setGravityScale(0);
        o.AddComponent<eng::CircleCollider2D>().setRadius(0.3f);
        return o;
    }
    static void Place(eng::Component& c, eng::Vec2 pos) { c.transform().setPosition({pos.x, pos.y, 0}); }
    static void Place(eng::SceneObject& o, eng::Vec2 pos) { o.transform().setPosition({pos.x, pos.y, 0}); }
    static eng::Vec2 At(const eng::Component& c) { return Pos(c); }
    static void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
};
