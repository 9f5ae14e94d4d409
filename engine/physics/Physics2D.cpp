/*
 * Answers world queries (rays, swept circles, points, circles and boxes) against the colliders in
 * the Box2D world, and changes gravity and layer collision settings. Each query first looks up
 * fixtures by bounding box or ray, lets Accept turn away those the caller must not see, then
 * confirms the rest with exact shape tests. Fixtures are mapped back to colliders, so one with
 * several fixtures is listed once in a result. World and project settings are shared with
 * PhysicsSystem and ProjectSettings, so changes here affect the simulation as well as later
 * queries.
 */
#include "engine/physics/Physics2D.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsValues.h"

namespace eng {

namespace {

// Longest cast; an infinite distance is cut to this.
constexpr float kMaxCast = 1e5f;
// Half the side of the small box that finds candidates for a point query; the exact answer comes
// from TestPoint.
constexpr float kPointBox = 1e-4f;

b2Vec2 B(const Vec2& v) { return {v.x, v.y}; }
Vec2 V(const b2Vec2& v) { return {v.x, v.y}; }

// The collider of a fixture that a query with `mask` may report, else nullptr.
Collider2D* Accept(const b2Fixture* f, int mask) {
    Collider2D* c = PhysicsSystem::ColliderOf(f);
    if (!c) return nullptr;
    if (f->IsSensor() && !ProjectSettings::Get().queriesHitTriggers) return nullptr;
    int layer = c->object().layer();
    // The range check must come before the shift, which is undefined for a negative or too large
    // count. With the mask ~(1 << 2), layer 2 reads bit 0 and is refused, while layer 3 reads bit
    // 1 and passes.
    if (layer < 0 || layer > 31 || !((static_cast<unsigned>(mask) >> layer) & 1u)) return nullptr;
    // A collider on its way out can still have fixtures in the world; it must not be handed to a
    // caller.
    if (PhysicsSystem::Dying(*c)) return nullptr;
    return c;
}

// Unit direction, or zero for a direction of length 0.00001 or less.
Vec2 Direction(const Vec2& d) {
    float len = glm::length(d);
    return len <= 1e-5f ? Vec2(0, 0) : d / len;
}

float CastLength(const Vec2& dir, float distance) {
    // Written as !(distance > 0) so that NaN also gives 0. A zero direction gives 0 too, which
    // callers take to mean "test the origin only".
    if (dir == Vec2(0, 0) || !(distance > 0)) return 0;
    return std::min(distance, kMaxCast);
}

// Adapts a callable to Box2D's callback: returning true goes on to the next fixture, false ends
// the search.
template <class F> struct QueryFn : b2QueryCallback {
    F fn;
    explicit QueryFn(F f) : fn(std::move(f)) {}
    bool ReportFixture(b2Fixture* f) override { return fn(f); }
};
template <class F> void Query(const b2AABB& box, F fn) {
    QueryFn<F> q(std::move(fn));
    PhysicsSystem::Get().world().QueryAABB(&q, box);
}

b2AABB PointBox(const Vec2& p) {
    b2AABB box;
    box.lowerBound = B(p - Vec2(kPointBox));
    box.upperBound = B(p + Vec2(kPointBox));
    return box;
}

// Colliders containing `p`, each once, in the order found.
std::vector<Collider2D*> PointOverlaps(const Vec2& p, int mask, bool firstOnly) {
    std::vector<Collider2D*> out;
    if (!PhysicsValuesOk(nullptr, "query point", {p.x, p.y})) return out;
    Query(PointBox(p), [&](b2Fixture* f) {
        Collider2D* c = Accept(f, mask);
        if (!c || !f->TestPoint(B(p))) return true;
        // A collider built from several fixtures can be reported more than once, so it is looked
        // up before it is added.
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        return !firstOnly;
    });
    return out;
}

// The world's tree compares enlarged boxes, so its candidates may not touch the shape at all;
// b2TestOverlap decides. With firstOnly the result is the first one found in tree order, not the
// nearest.
std::vector<Collider2D*> ShapeOverlaps(const b2Shape& shape, const b2Transform& xf, int mask, bool firstOnly) {
    std::vector<Collider2D*> out;
    if (!PhysicsValuesOk(nullptr, "overlap query", {xf.p.x, xf.p.y, xf.q.s, xf.q.c, shape.m_radius})) return out;
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    Query(box, [&](b2Fixture* f) {
        Collider2D* c = Accept(f, mask);
        if (!c || std::find(out.begin(), out.end(), c) != out.end()) return true;
        const b2Shape* s = f->GetShape();
        for (int32 i = 0; i < s->GetChildCount(); ++i)
            if (b2TestOverlap(&shape, 0, s, i, xf, f->GetBody()->GetTransform())) {
                out.push_back(c);
                return !firstOnly;
            }
        return true;
    });
    return out;
}

// The hit for a collider already touched at the origin: there is no surface crossing to report, so
// the normal simply faces back along the cast, and is zero for a zero direction.
RaycastHit2D StartHit(Collider2D& c, const Vec2& origin, const Vec2& dir) {
    RaycastHit2D h;
    h.colliderRef = Ref<Collider2D>(c);
    h.point = origin;
    h.centroid = origin;
    h.normal = -dir;
    h.distance = 0;
    h.fraction = 0;
    return h;
}

// The return value steers Box2D: -1 ignores the fixture, a fraction shortens the ray to that hit,
// and 1 goes on at full length.
struct RayFn : b2RayCastCallback {
    int mask;
    bool all;
    float length;
    std::vector<RaycastHit2D> hits;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        Collider2D* c = Accept(f, mask);
        if (!c) return -1;
        RaycastHit2D h;
        h.colliderRef = Ref<Collider2D>(c);
        h.point = V(point);
        h.centroid = V(point);
        h.normal = V(normal);
        h.fraction = fraction;
        h.distance = fraction * length;
        if (!all) {
            // The ray was cut at the previous hit, so a later report is no farther away and can
            // replace it.
            hits.assign(1, std::move(h));
            return fraction;  // clip to the closest so far
        }
        hits.push_back(std::move(h));
        return 1;
    }
};

std::vector<RaycastHit2D> Ray(const Vec2& origin, const Vec2& direction, float distance, int mask, bool all) {
    // Distance is checked apart from the other values because infinity is allowed for it and only
    // NaN is refused.
    if (!PhysicsValuesOk(nullptr, "ray", {origin.x, origin.y, direction.x, direction.y}) || std::isnan(distance))
        return {};
    Vec2 dir = Direction(direction);
    float len = CastLength(dir, distance);
    std::vector<RaycastHit2D> out;
    // Box2D's ray cast does not report a solid shape that contains the origin, so those colliders
    // are gathered first, at distance 0.
    for (Collider2D* c : PointOverlaps(origin, mask, !all)) out.push_back(StartHit(*c, origin, dir));
    if (!all && !out.empty()) return out;
    if (len <= 0) return out;
    RayFn fn;
    fn.mask = mask;
    fn.all = all;
    fn.length = len;
    PhysicsSystem::Get().world().RayCast(&fn, B(origin), B(origin + dir * len));
    if (!all) return fn.hits;
    // Box2D reports hits in no order of distance. Sorting before the loop below makes the hit kept
    // for each collider its nearest one; colliders found at the origin are already in the list and
    // win over their later hits.
    std::stable_sort(fn.hits.begin(), fn.hits.end(),
                     [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
    for (auto& h : fn.hits) {
        bool seen = std::any_of(out.begin(), out.end(), [&](const RaycastHit2D& o) { return o.colliderRef == h.colliderRef; });
        if (!seen) out.push_back(std::move(h));
    }
    // Fractions so far refer to the cut length. For a distance of 200000 cut to 100000, a hit at
    // 50000 goes from 0.5 to 0.25. An infinite distance keeps the fraction of the cut length.
    for (auto& h : out) h.fraction = distance > 0 && std::isfinite(distance) ? h.distance / distance : h.fraction;
    return out;
}

}  // namespace

Vec2 Physics2D::gravity() { return V(PhysicsSystem::Get().world().GetGravity()); }
void Physics2D::setGravity(const Vec2& g) {
    if (!PhysicsValuesOk(nullptr, "gravity", {g.x, g.y})) return;
    b2World& w = PhysicsSystem::Get().world();
    w.SetGravity(B(g));
    // Sleeping bodies are not integrated, so without waking them they would ignore the new
    // gravity.
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

bool Physics2D::queriesHitTriggers() { return ProjectSettings::Get().queriesHitTriggers; }
void Physics2D::setQueriesHitTriggers(bool on) { ProjectSettings::Get().queriesHitTriggers = on; }

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto& m = ProjectSettings::Get().collisionMatrix;
    if (ignore) {
        // Both rows are changed to keep the matrix symmetric: for layers 3 and 5, bit 5 of row 3
        // and bit 3 of row 5.
        m[static_cast<size_t>(a)] &= ~(1u << b);
        m[static_cast<size_t>(b)] &= ~(1u << a);
    } else {
        m[static_cast<size_t>(a)] |= 1u << b;
        m[static_cast<size_t>(b)] |= 1u << a;
    }
    PhysicsSystem::Get().RefilterAll();
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return !ProjectSettings::Get().LayersCollide(a, b); }

RaycastHit2D Physics2D::Raycast(const Vec2& origin, const Vec2& direction, float distance, int layerMask) {
    auto hits = Ray(origin, direction, distance, layerMask, false);
    if (hits.empty()) return {};
    RaycastHit2D h = hits.front();
    // Ray returns before its own rescaling when only the closest hit is wanted, so the fraction is
    // related to the requested distance here.
    if (distance > 0 && std::isfinite(distance)) h.fraction = h.distance / distance;
    return h;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(const Vec2& origin, const Vec2& direction, float distance,
                                                int layerMask) {
    return Ray(origin, direction, distance, layerMask, true);
}

RaycastHit2D Physics2D::CircleCast(const Vec2& origin, float radius, const Vec2& direction, float distance,
                                   int layerMask) {
    if (!PhysicsValuesOk(nullptr, "circle cast", {origin.x, origin.y, radius, direction.x, direction.y}) ||
        std::isnan(distance))
        return {};
    Vec2 dir = Direction(direction);
    float len = CastLength(dir, distance);
    radius = std::max(radius, 0.0f);
    b2CircleShape circle;
    circle.m_radius = std::max(radius, b2_linearSlop);
    b2Transform start(B(origin), b2Rot(0));
    Vec2 end = origin + dir * len;
    b2AABB box;
    // The box encloses the whole sweep: radius 0.5 from (0, 0) to (10, 0) gives (-0.5, -0.5) to
    // (10.5, 0.5).
    box.lowerBound = B(glm::min(origin, end) - Vec2(circle.m_radius));
    box.upperBound = B(glm::max(origin, end) + Vec2(circle.m_radius));

    RaycastHit2D best;
    // Lambda is the part of the sweep covered before the hit, at most 1, so starting at 2 lets any
    // hit win.
    float bestLambda = 2;
    Query(box, [&](b2Fixture* f) {
        Collider2D* c = Accept(f, layerMask);
        if (!c) return true;
        const b2Shape* s = f->GetShape();
        const b2Transform& xf = f->GetBody()->GetTransform();
        for (int32 i = 0; i < s->GetChildCount(); ++i) {
            if (b2TestOverlap(&circle, 0, s, i, start, xf)) {
                if (bestLambda > 0) {
                    bestLambda = 0;
                    best = StartHit(*c, origin, dir);
                }
                return false;  // nothing is closer than the start
            }
            if (len <= 0) continue;
            b2ShapeCastInput in;
            // The collider's shape is A and stands still; the circle is B and carries the whole
            // translation.
            in.proxyA.Set(s, i);
            in.proxyB.Set(&circle, 0);
            in.transformA = xf;
            in.transformB = start;
            in.translationB = B(dir * len);
            b2ShapeCastOutput out;
            if (!b2ShapeCast(&out, &in) || out.lambda >= bestLambda) continue;
            bestLambda = out.lambda;
            best.colliderRef = Ref<Collider2D>(c);
            best.point = V(out.point);
            best.normal = V(out.normal);
            // The circle's centre at impact, not the touching point: with len 8 and lambda 0.25 it
            // lies 2 along the direction.
            best.centroid = origin + dir * (len * out.lambda);
            best.distance = len * out.lambda;
        }
        return true;
    });
    if (!best) return {};
    best.fraction = distance > 0 && std::isfinite(distance) ? best.distance / distance : bestLambda;
    return best;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(const Vec2& point, float radius, int layerMask) {
    b2CircleShape circle;
    // A zero or negative radius becomes a tiny circle, so the query then acts much like a point
    // test.
    circle.m_radius = std::max(radius, b2_linearSlop);
    return ShapeOverlaps(circle, b2Transform(B(point), b2Rot(0)), layerMask, false);
}

Collider2D* Physics2D::OverlapCircle(const Vec2& point, float radius, int layerMask) {
    b2CircleShape circle;
    circle.m_radius = std::max(radius, b2_linearSlop);
    auto v = ShapeOverlaps(circle, b2Transform(B(point), b2Rot(0)), layerMask, true);
    return v.empty() ? nullptr : v.front();
}

namespace {
// SetAsBox takes half sizes, and the lower limit keeps a flat box a valid polygon: size (4, 0)
// gives half sizes 2 and b2_linearSlop.
b2PolygonShape BoxShape(const Vec2& size) {
    b2PolygonShape box;
    box.SetAsBox(std::max(size.x * 0.5f, b2_linearSlop), std::max(size.y * 0.5f, b2_linearSlop));
    return box;
}
}  // namespace

std::vector<Collider2D*> Physics2D::OverlapBoxAll(const Vec2& point, const Vec2& size, float angle, int layerMask) {
    // Checked here because ShapeOverlaps sees only the transform and the shape's radius, not the
    // box's sides.
    if (!PhysicsValuesOk(nullptr, "overlap box size", {size.x, size.y})) return {};
    b2PolygonShape box = BoxShape(size);
    return ShapeOverlaps(box, b2Transform(B(point), b2Rot(angle * b2_pi / 180.0f)), layerMask, false);
}

Collider2D* Physics2D::OverlapBox(const Vec2& point, const Vec2& size, float angle, int layerMask) {
    if (!PhysicsValuesOk(nullptr, "overlap box size", {size.x, size.y})) return nullptr;
    b2PolygonShape box = BoxShape(size);
    auto v = ShapeOverlaps(box, b2Transform(B(point), b2Rot(angle * b2_pi / 180.0f)), layerMask, true);
    return v.empty() ? nullptr : v.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(const Vec2& point, int layerMask) {
    return PointOverlaps(point, layerMask, false);
}

Collider2D* Physics2D::OverlapPoint(const Vec2& point, int layerMask) {
    auto v = PointOverlaps(point, layerMask, true);
    return v.empty() ? nullptr : v.front();
}

}  // namespace eng
