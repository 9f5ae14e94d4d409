#pragma once
// World-wide physics settings and queries. Queries see colliders in the simulation on the
// layers of `layerMask`; triggers only while queriesHitTriggers is on. Angles in degrees.
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit2D.h"

namespace eng {

class Collider2D;

class Physics2D {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // (0, 0) unless set.
    static Vec2 gravity();
    static void setGravity(const Vec2& g);

    // Starts from the project settings.
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool on);

    // The layer collision matrix of the project settings; changes apply to existing contacts
    // in the next step.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Closest hit along the ray. A collider containing the origin is hit at distance 0.
    static RaycastHit2D Raycast(const Vec2& origin, const Vec2& direction, float distance = Infinity,
                                int layerMask = DefaultRaycastLayers);
    // Every hit along the ray, nearest first (one per collider).
    static std::vector<RaycastHit2D> RaycastAll(const Vec2& origin, const Vec2& direction,
                                                float distance = Infinity, int layerMask = DefaultRaycastLayers);
    // Closest hit of a circle swept along the direction. A collider that the circle overlaps at
    // the origin is hit at distance 0; a zero direction tests that overlap only.
    static RaycastHit2D CircleCast(const Vec2& origin, float radius, const Vec2& direction,
                                   float distance = Infinity, int layerMask = DefaultRaycastLayers);

    // Every collider overlapping the shape (each once), or the first one.
    static std::vector<Collider2D*> OverlapCircleAll(const Vec2& point, float radius,
                                                     int layerMask = DefaultRaycastLayers);
    static Collider2D* OverlapCircle(const Vec2& point, float radius, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapBoxAll(const Vec2& point, const Vec2& size, float angle,
                                                  int layerMask = DefaultRaycastLayers);
    static Collider2D* OverlapBox(const Vec2& point, const Vec2& size, float angle,
                                  int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapPointAll(const Vec2& point, int layerMask = DefaultRaycastLayers);
    static Collider2D* OverlapPoint(const Vec2& point, int layerMask = DefaultRaycastLayers);
};

}  // namespace eng
