#pragma once
// Collects a collider's shapes in its body's frame. A collider adds its shapes in its own
// frame, already scaled by its world scale; the builder turns and moves them into the body's
// frame and splits polygons into convex pieces that the physics library accepts.
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class ShapeBuilder {
public:
    struct Circle {
        Vec2 center;
        float radius;
    };

    ShapeBuilder(const Vec2& scale, const Vec2& position, float angleRadians);

    // The collider's world scale (signed), to be applied by the collider.
    const Vec2& scale() const { return scale_; }

    void AddCircle(const Vec2& center, float radius);
    // A rectangle of full extents `size`, turned by `angleRadians` about its centre.
    void AddBox(const Vec2& center, const Vec2& size, float angleRadians = 0);
    // The convex hull of `points`.
    void AddConvex(std::span<const Vec2> points);
    // A simple polygon of any winding; concave ones are split into triangles.
    void AddPolygon(std::span<const Vec2> points);

    // Results in the body's frame. Every polygon is convex, counter-clockwise, 3 to 8 points.
    const std::vector<Circle>& circles() const { return circles_; }
    const std::vector<std::vector<Vec2>>& polygons() const { return polygons_; }
    bool empty() const { return circles_.empty() && polygons_.empty(); }

    // Convex hull (counter-clockwise, collinear and near-duplicate points dropped); empty when
    // the points span no area.
    static std::vector<Vec2> ConvexHull(std::span<const Vec2> points);
    // Triangles of a simple polygon by ear clipping (counter-clockwise each).
    static std::vector<std::vector<Vec2>> Triangulate(std::span<const Vec2> points);

private:
    Vec2 ToBody(const Vec2& p) const;
    void AddHull(std::vector<Vec2> hull);

    Vec2 scale_;
    Vec2 position_;
    float cos_, sin_;
    std::vector<Circle> circles_;
    std::vector<std::vector<Vec2>> polygons_;
};

}  // namespace eng
