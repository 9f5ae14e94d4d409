/*
 * Turns a posed picture into its world-space outline. OutlineInto builds the points in attachment
 * space, scaling cached unit-circle points for a circle, then transforms them in place; Outline
 * wraps it with a fresh vector. A picture with no attachment gives an empty outline.
 */
#include "engine/skeleton/SkeletonPicture.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// cos and sin of the circle's corners for a number of segments, worked out once: the same floats
// as computing them for every circle drawn.
const std::vector<Vec2>& UnitCircle(int n) {
    // Indexed by segment count, each table filled on first use. Growing this vector moves the
    // inner ones, so a returned reference holds only until a call with a larger n.
    static std::vector<std::vector<Vec2>> tables;
    if (static_cast<int>(tables.size()) <= n) tables.resize(static_cast<size_t>(n) + 1);
    std::vector<Vec2>& t = tables[static_cast<size_t>(n)];
    if (t.empty()) {
        t.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const float a = 6.28318530718f * static_cast<float>(i) / static_cast<float>(n);
            t.emplace_back(std::cos(a), std::sin(a));
        }
    }
    return t;
}
}  // namespace

std::vector<Vec2> SkeletonPicture::Outline(int circleSegments) const {
    std::vector<Vec2> local;
    OutlineInto(local, circleSegments);
    return local;
}

void SkeletonPicture::OutlineInto(std::vector<Vec2>& local, int circleSegments) const {
    local.clear();
    if (!attachment) return;
    switch (shape) {
        case SkeletonData::Shape::Rect: {
            Vec2 h = attachment->size * 0.5f;
            local.insert(local.end(), {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}});
            break;
        }
        case SkeletonData::Shape::Circle: {
            const float r = attachment->radius;
            // Fewer than 3 points enclose no area; the upper limit bounds the cached tables.
            for (const Vec2& u : UnitCircle(std::clamp(circleSegments, 3, 1024))) local.emplace_back(u.x * r, u.y * r);
            break;
        }
        case SkeletonData::Shape::Polygon: local.assign(attachment->points.begin(), attachment->points.end()); break;
    }
    for (auto& p : local) {
        // The third component of 1 makes the matrix's translation apply.
        glm::vec3 w = transform * glm::vec3(p, 1.f);
        p = Vec2(w.x, w.y);
    }
}

}  // namespace eng
