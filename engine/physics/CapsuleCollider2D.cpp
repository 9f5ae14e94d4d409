/*
 * Builds a capsule as two end circles joined by a box, and requests new shapes only when a setter
 * really changes a value.
 */
#include "engine/physics/CapsuleCollider2D.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/physics/ShapeBuilder.h"

namespace eng {

ENG_REGISTER(CapsuleCollider2D);

void CapsuleCollider2D::setSize(const Vec2& size) {
    Vec2 s = glm::max(size, Vec2(0, 0));
    if (s == size_) return;
    size_ = s;
    ShapeChanged();
}

void CapsuleCollider2D::setDirection(CapsuleDirection2D direction) {
    if (direction == direction_) return;
    direction_ = direction;
    ShapeChanged();
}

void CapsuleCollider2D::Bind(Fields& f) {
    Collider2D::Bind(f);
    f("size", size_)("direction", direction_);
}

void CapsuleCollider2D::BuildShapes(ShapeBuilder& b) const {
    Vec2 s = size_ * glm::abs(b.scale());
    Vec2 c = offset() * b.scale();
    bool vertical = direction_ == CapsuleDirection2D::Vertical;
    float across = vertical ? s.x : s.y;
    float along = vertical ? s.y : s.x;
    // Compared after scaling: a vertical 0.5 x 1 capsule scaled by (2, 1) is 1 across and 1 along,
    // so one circle of radius 0.5 covers it.
    if (along <= across) {
        b.AddCircle(c, across * 0.5f);
        return;
    }
    float r = across * 0.5f;
    // Vertical 0.5 x 1 at scale 1 gives r 0.25 and half 0.25: circles at y ±0.25 and a 0.5 x 0.5
    // box, 1 long overall.
    float half = along * 0.5f - r;
    Vec2 axis = vertical ? Vec2(0, 1) : Vec2(1, 0);
    b.AddCircle(c + axis * half, r);
    b.AddCircle(c - axis * half, r);
    b.AddBox(c, vertical ? Vec2(across, 2 * half) : Vec2(2 * half, across));
}

}  // namespace eng
