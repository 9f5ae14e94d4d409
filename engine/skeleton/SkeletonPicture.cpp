/*
 * Builds the outline in attachment space, then maps each point to world space in place; without an
 * attachment the result is empty.
 */
#include "engine/skeleton/SkeletonPicture.h"

#include <algorithm>
#include <cmath>

namespace eng {

std::vector<Vec2> SkeletonPicture::Outline(int circleSegments) const {
    std::vector<Vec2> local;
    if (!attachment) return local;
    switch (shape) {
        case SkeletonData::Shape::Rect: {
            Vec2 h = attachment->size * 0.5f;
            local = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
            break;
        }
        case SkeletonData::Shape::Circle: {
            // Fewer than 3 points enclose no area, so smaller requests are raised to 3.
            int n = std::max(3, circleSegments);
            local.reserve(n);
            for (int i = 0; i < n; ++i) {
                float a = 6.28318530718f * static_cast<float>(i) / static_cast<float>(n);
                local.emplace_back(std::cos(a) * attachment->radius, std::sin(a) * attachment->radius);
            }
            break;
        }
        case SkeletonData::Shape::Polygon: local = attachment->points; break;
    }
    for (auto& p : local) {
        // The third component is 1 so that the matrix's translation column applies.
        glm::vec3 w = transform * glm::vec3(p, 1.f);
        p = Vec2(w.x, w.y);
    }
    return local;
}

}  // namespace eng
