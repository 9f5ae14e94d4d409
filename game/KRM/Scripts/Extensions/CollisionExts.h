#pragma once
// The first component of kind T on an object or on its nearest ancestor that has one, for a
// collider (its object), a collision (the other collider's object), an object or a transform.
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"

namespace KRM {

class CollisionExts {
public:
    CollisionExts() = delete;

    template <class T>
    static bool TryGetComponentInParent(const eng::SceneObject& obj, T*& component) {
        component = obj.GetComponentInParent<T>();
        return component != nullptr;
    }
    template <class T>
    static bool TryGetComponentInParent(const eng::Transform& t, T*& component) {
        return TryGetComponentInParent(t.object(), component);
    }
    template <class T>
    static bool TryGetComponentInParent(const eng::Collider2D& collider, T*& component) {
        return TryGetComponentInParent(collider.object(), component);
    }
    template <class T>
    static bool TryGetComponentInParent(const eng::Collision2D& collision, T*& component) {
        return TryGetComponentInParent(collision.gameObject(), component);
    }
};

}  // namespace KRM
