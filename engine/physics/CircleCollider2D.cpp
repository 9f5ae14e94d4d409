/*
 * Keeps a circle's radius at zero or more and builds a single circle, which stays round under
 * uneven scale.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/physics/ShapeBuilder.h"

namespace eng {

ENG_REGISTER(CircleCollider2D);

void CircleCollider2D::setRadius(float radius) {
    radius = std::max(radius, 0.0f);
    if (radius == radius_) return;
    radius_ = radius;
    ShapeChanged();
}

void CircleCollider2D::Bind(Fields& f) {
    Collider2D::Bind(f);
    f("radius", radius_);
}

void CircleCollider2D::BuildShapes(ShapeBuilder& b) const {
    Vec2 s = b.scale();
    // With radius 0.5 and scale (-3, 2) the radius becomes 1.5, while an offset of (1, 0) lands at
    // (-3, 0).
    b.AddCircle(offset() * s, radius_ * std::max(std::abs(s.x), std::abs(s.y)));
}

}  // namespace eng
