/*
 * Casts a circle through the 2D physics scene and tells whether it meets something other than the
 * caster. For the length of the query a scope guard moves the caster's collider objects to a layer
 * that the mask excludes, and its destructor restores them on each return path. The layers are
 * shared scene state, so the guard must live across the cast and no longer.
 */
#include "KRM/Scripts/Extensions/RigidbodyExts.h"

#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/physics/RigidBody2D.h"

namespace KRM {

namespace {
constexpr int kIgnoreRaycastLayer = 2;

// Moves the caster's collider objects onto the layer the default query mask leaves out, for
// the length of one query; their layers are put back before anything else runs.
class HideOwnColliders {
public:
    explicit HideOwnColliders(eng::RigidBody2D* body) {
        if (!body) return;
        for (eng::Collider2D* c : body->GetComponentsInChildren<eng::Collider2D>(true)) {
            // A child object can carry a rigid body of its own; its colliders belong to that body
            // and stay hittable.
            if (c->attachedRigidbody() != body) continue;
            eng::SceneObject& o = c->object();
            // An object with two colliders turns up twice. Saving it again would record the
            // ignored layer as its original one, and the restore loop would then leave it there.
            bool seen = false;
            for (auto& [obj, layer] : saved_) seen = seen || obj == &o;
            if (seen) continue;
            saved_.emplace_back(&o, o.layer());
            o.setLayer(kIgnoreRaycastLayer);
        }
    }
    ~HideOwnColliders() {
        for (auto& [obj, layer] : saved_) obj->setLayer(layer);
    }
    // A copy would restore the layers a second time, possibly while the query still needs them
    // changed.
    HideOwnColliders(const HideOwnColliders&) = delete;
    HideOwnColliders& operator=(const HideOwnColliders&) = delete;

private:
    std::vector<std::pair<eng::SceneObject*, int>> saved_;
};
}  // namespace

bool RigidbodyExts::Raycast(eng::RigidBody2D* rigidbody, const eng::Vec2& centre, float radius, const eng::Vec2& dir,
                            float dis) {
    const float len = glm::length(dir);
    const eng::Vec2 d = len <= 0.00001f ? eng::Vec2(0, 0) : dir / len;
    HideOwnColliders hide(rigidbody);
    const int mask = eng::Physics2D::DefaultRaycastLayers & ~(1 << kIgnoreRaycastLayer);
    eng::RaycastHit2D hit = eng::Physics2D::CircleCast(centre, radius, d, dis, mask);
    if (!hit) return false;
    eng::RigidBody2D* body = hit.collider()->attachedRigidbody();
    // A collider without a body, such as plain scenery, counts as a hit, also when `rigidbody` is
    // null.
    return !body || body != rigidbody;
}

}  // namespace KRM
