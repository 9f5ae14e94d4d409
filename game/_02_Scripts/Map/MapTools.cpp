/*
 * Resolves a collider to its player, testing the tag first so other colliders skip the component
 * search.
 */
#include "_02_Scripts/Map/MapTools.h"

#include "_02_Scripts/Player/PlayerController.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider2D.h"

PlayerController* MapTools::F_获取玩家(eng::Collider2D& other) {
    if (other.object().tag() != "Player") return nullptr;
    return other.object().GetComponentInParent<PlayerController>();
}
