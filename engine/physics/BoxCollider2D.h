#pragma once
// A rectangle of `size` (full extents) centred on the offset.
#include "engine/physics/Collider2D.h"

namespace eng {

class BoxCollider2D : public Collider2D {
public:
    const Vec2& size() const { return size_; }
    void setSize(const Vec2& size);

    void Bind(Fields& f) override;

protected:
    void BuildShapes(ShapeBuilder& builder) const override;

private:
    Vec2 size_{1, 1};
};

}  // namespace eng
