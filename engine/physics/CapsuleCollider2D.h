#pragma once
// A capsule of `size` (full extents) centred on the offset, rounded at the ends along its
// direction. When the size across is larger than along, it is a circle.
#include "engine/physics/Collider2D.h"

namespace eng {

enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };

class CapsuleCollider2D : public Collider2D {
public:
    const Vec2& size() const { return size_; }
    void setSize(const Vec2& size);
    CapsuleDirection2D direction() const { return direction_; }
    void setDirection(CapsuleDirection2D direction);

    void Bind(Fields& f) override;

protected:
    void BuildShapes(ShapeBuilder& builder) const override;

private:
    Vec2 size_{0.5f, 1};
    CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::CapsuleDirection2D, {"Vertical", eng::CapsuleDirection2D::Vertical},
               {"Horizontal", eng::CapsuleDirection2D::Horizontal});
