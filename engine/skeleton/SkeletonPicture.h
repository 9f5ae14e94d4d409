#pragma once
// One drawable picture of a posed skeleton, in world space, for the renderer.
#include <vector>

#include <glm/mat3x3.hpp>

#include "engine/core/Math.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng {

struct SkeletonPicture {
    // Geometry in the attachment's own space: a rect of `size` centred on the origin, a
    // circle of `radius` around it, or the polygon `points`.
    const SkeletonData::Attachment* attachment = nullptr;
    SkeletonData::Shape shape = SkeletonData::Shape::Rect;
    // Skeleton colour x slot colour x attachment colour (alpha included).
    Color color;
    // Attachment space to world space (2D affine, column-major; z is not used).
    glm::mat3 transform{1.f};
    int slot = -1;  // draw order: lower slots are drawn first

    // The outline in world space: 4 rect corners, `circleSegments` circle points or the
    // polygon's points, counter-clockwise when the transform keeps orientation.
    std::vector<Vec2> Outline(int circleSegments = 24) const;
    // The same into `out` (cleared first), reusing its storage.
    void OutlineInto(std::vector<Vec2>& out, int circleSegments = 24) const;
};

}  // namespace eng
