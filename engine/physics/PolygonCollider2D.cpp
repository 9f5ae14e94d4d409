/*
 * Keeps an outline of unscaled points, a unit square by default, and hands the builder a scaled
 * copy.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/Registry.h"
#include "engine/physics/ShapeBuilder.h"

namespace eng {

ENG_REGISTER(PolygonCollider2D);

PolygonCollider2D::PolygonCollider2D() : points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}} {}

void PolygonCollider2D::setPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void PolygonCollider2D::Bind(Fields& f) {
    Collider2D::Bind(f);
    f("points", points_);
}

void PolygonCollider2D::BuildShapes(ShapeBuilder& b) const {
    std::vector<Vec2> pts;
    pts.reserve(points_.size());
    // The offset is added before scaling, so it scales too: 0.5 with offset 1 and scale 2 gives 3,
    // not 2.
    for (const Vec2& p : points_) pts.push_back((p + offset()) * b.scale());
    b.AddPolygon(pts);
}

}  // namespace eng
