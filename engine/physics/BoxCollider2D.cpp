/*
 * Keeps a box's size at zero or more and describes it to the builder as one scaled box.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/Registry.h"
#include "engine/physics/ShapeBuilder.h"

namespace eng {

ENG_REGISTER(BoxCollider2D);

void BoxCollider2D::setSize(const Vec2& size) {
    Vec2 s = glm::max(size, Vec2(0, 0));
    if (s == size_) return;
    size_ = s;
    ShapeChanged();
}

void BoxCollider2D::Bind(Fields& f) {
    Collider2D::Bind(f);
    f("size", size_);
}

void BoxCollider2D::BuildShapes(ShapeBuilder& b) const {
    Vec2 s = b.scale();
    // The offset keeps the scale's sign, so mirroring moves the box across; its size must not turn
    // negative.
    b.AddBox(offset() * s, size_ * glm::abs(s));
}

}  // namespace eng
