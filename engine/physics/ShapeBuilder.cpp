/*
 * Turns circles, boxes and outlines into shapes stored in the body's frame. Circles are checked
 * and stored directly. Boxes, point sets and convex outlines pass through ConvexHull, concave
 * outlines through Triangulate first, and all of them end in AddHull, which transforms the points,
 * drops degenerate pieces and splits large hulls. Input without usable area adds nothing and
 * raises no error, so empty() is the way to learn that nothing was kept.
 */
#include "engine/physics/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Points closer than this are one point (half the physics library's linear slop).
constexpr float kWeld = 0.0025f;
// Smallest polygon area the physics library accepts with margin.
constexpr float kMinArea = 1e-6f;
constexpr size_t kMaxVertices = 8;

// Twice the signed area of triangle o, a, b: positive for a left turn, zero when collinear. (0,0),
// (1,0), (0,1) gives 1.
float Cross(const Vec2& o, const Vec2& a, const Vec2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Shoelace sum with the last point joined to the first; positive means counter-clockwise.
float SignedArea(std::span<const Vec2> p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}
}  // namespace

ShapeBuilder::ShapeBuilder(const Vec2& scale, const Vec2& position, float angleRadians)
    : scale_(scale), position_(position), cos_(std::cos(angleRadians)), sin_(std::sin(angleRadians)) {}

// Turns first, then moves: with a quarter turn and position (5,0), the point (1,0) lands on (5,1).
// scale_ is not applied here.
Vec2 ShapeBuilder::ToBody(const Vec2& p) const {
    return {cos_ * p.x - sin_ * p.y + position_.x, sin_ * p.x + cos_ * p.y + position_.y};
}

void ShapeBuilder::AddCircle(const Vec2& center, float radius) {
    // The negated comparison also rejects a NaN radius, which radius <= kWeld would let through.
    if (!(radius > kWeld) || !std::isfinite(center.x) || !std::isfinite(center.y)) return;
    circles_.push_back({ToBody(center), radius});
}

void ShapeBuilder::AddBox(const Vec2& center, const Vec2& size, float angleRadians) {
    Vec2 h = size * 0.5f;
    float c = std::cos(angleRadians), s = std::sin(angleRadians);
    Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    for (Vec2& p : corners) p = Vec2(c * p.x - s * p.y, s * p.x + c * p.y) + center;
    // A negative size reverses the corner order; the hull makes it counter-clockwise again.
    AddHull(ConvexHull(corners));
}

void ShapeBuilder::AddConvex(std::span<const Vec2> points) { AddHull(ConvexHull(points)); }

void ShapeBuilder::AddPolygon(std::span<const Vec2> points) {
    // A 2x2 square missing a 1x1 corner has area 3 but hull area 3.5, so it is triangulated. A
    // convex outline matches its hull within the tolerance and stays in one piece, whatever its
    // winding.
    std::vector<Vec2> hull = ConvexHull(points);
    if (hull.empty()) return;
    // Convex when the outline encloses the hull's whole area.
    if (std::abs(std::abs(SignedArea(points)) - SignedArea(hull)) <= 1e-4f * SignedArea(hull)) {
        AddHull(std::move(hull));
        return;
    }
    for (auto& tri : Triangulate(points)) AddHull(ConvexHull(tri));
}

void ShapeBuilder::AddHull(std::vector<Vec2> hull) {
    if (hull.size() < 3) return;
    // In the body's frame, weld again the way the physics library will (in order), so that
    // it never receives fewer than three distinct points.
    std::vector<Vec2> welded;
    for (const Vec2& q : hull) {
        Vec2 p = ToBody(q);
        bool dup = false;
        // Tested against every kept point, not just the previous one, so the last point is also
        // welded to the first.
        for (const Vec2& w : welded) dup = dup || glm::dot(p - w, p - w) < kWeld * kWeld;
        if (!dup) welded.push_back(p);
    }
    hull = std::move(welded);
    // Welding may have removed points or area, so the checks made by ConvexHull are repeated.
    if (hull.size() < 3 || SignedArea(hull) <= kMinArea) return;
    if (hull.size() <= kMaxVertices) {
        polygons_.push_back(std::move(hull));
        return;
    }
    // A fan of pieces of at most eight points, all sharing the first point.
    for (size_t i = 1; i + 1 < hull.size(); i += kMaxVertices - 2) {
        // Ten points give pieces 0 to 7 and 0, 7, 8, 9: each piece starts on the last point of the
        // one before, so no gap opens between them.
        std::vector<Vec2> piece{hull[0]};
        for (size_t j = i; j < hull.size() && piece.size() < kMaxVertices; ++j) piece.push_back(hull[j]);
        if (piece.size() >= 3 && SignedArea(piece) > kMinArea) polygons_.push_back(std::move(piece));
    }
}

std::vector<Vec2> ShapeBuilder::ConvexHull(std::span<const Vec2> points) {
    std::vector<Vec2> p;
    for (const Vec2& v : points)
        if (std::isfinite(v.x) && std::isfinite(v.y)) p.push_back(v);
    // The chain below relies on this order, by x and then by y.
    std::sort(p.begin(), p.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Weld near-duplicates.
    std::vector<Vec2> u;
    for (const Vec2& v : p) {
        bool dup = false;
        // All kept points are searched because near-duplicates with slightly different x need not
        // be neighbours after sorting.
        for (const Vec2& w : u)
            if (glm::dot(v - w, v - w) < kWeld * kWeld) {
                dup = true;
                break;
            }
        if (!dup) u.push_back(v);
    }
    if (u.size() < 3) return {};
    // Andrew's monotone chain; collinear points dropped.
    std::vector<Vec2> h(2 * u.size());
    size_t k = 0;
    // Lower chain, left to right: a point is popped when the next one does not make a left turn.
    for (size_t i = 0; i < u.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], u[i]) <= 0) --k;
        h[k++] = u[i];
    }
    // Upper chain, right to left. The limit t stops it from popping points of the finished lower
    // chain.
    for (size_t i = u.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], u[i - 1]) <= 0) --k;
        h[k++] = u[i - 1];
    }
    // The upper chain ends on the starting point, which must not be stored twice.
    h.resize(k - 1);
    if (h.size() < 3 || SignedArea(h) <= kMinArea) return {};
    return h;
}

std::vector<std::vector<Vec2>> ShapeBuilder::Triangulate(std::span<const Vec2> points) {
    std::vector<Vec2> v(points.begin(), points.end());
    // The ear and reflex tests below read the sign of Cross, which assumes counter-clockwise
    // order.
    if (SignedArea(v) < 0) std::reverse(v.begin(), v.end());
    std::vector<std::vector<Vec2>> out;
    auto inside = [](const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
        return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
    };
    size_t guard = 0;
    while (v.size() > 3 && guard++ < 4 * points.size() + 8) {
        bool clipped = false;
        // Each pass removes one vertex and rescans from the start, since a cut can turn a
        // neighbour into an ear.
        for (size_t i = 0; i < v.size(); ++i) {
            size_t n = v.size();
            const Vec2& a = v[(i + n - 1) % n];
            const Vec2& b = v[i];
            const Vec2& c = v[(i + 1) % n];
            float cr = Cross(a, b, c);
            if (std::abs(cr) <= 1e-9f) {  // collinear or repeated point
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
            if (cr < 0) continue;  // reflex
            bool ear = true;
            for (size_t j = 0; j < n && ear; ++j) {
                if (j == i || j == (i + n - 1) % n || j == (i + 1) % n) continue;
                // Points on the edge count as inside, so an ear touching another vertex is
                // refused.
                if (inside(v[j], a, b, c)) ear = false;
            }
            if (!ear) continue;
            // The corners must be copied before the erase, because a, b and c refer into v.
            out.push_back({a, b, c});
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not a simple polygon: keep what was found
    }
    if (v.size() == 3 && Cross(v[0], v[1], v[2]) > 0) out.push_back(v);
    return out;
}

}  // namespace eng
