/*
 * Samples a quadratic Bezier curve into a list of points and measures a point list by adding up
 * its straight segments, so the measured length of a sampled bend is slightly less than that of
 * the curve itself.
 */
#include "KRM/Scripts/Extensions/MyTools.h"

#include <glm/geometric.hpp>

namespace KRM {

eng::Vec3 MyTools::贝塞尔曲线(const eng::Vec3& p0, const eng::Vec3& p1, const eng::Vec3& p2, float t) {
    const float u = 1 - t;
    return u * u * p0 + 2 * t * u * p1 + t * t * p2;
}

std::vector<eng::Vec3> MyTools::F_抛物线路径(const eng::Vec3& 抛出点, const eng::Vec3& 锚点, const eng::Vec3& 目标点,
                                           int 细节) {
    std::vector<eng::Vec3> path;
    if (细节 <= 0) return path;
    if (细节 == 1) {
        path.push_back(抛出点);
        return path;
    }
    path.reserve(static_cast<size_t>(细节));
    // Dividing by 细节 - 1 puts the last sample at t = 1: five points use t = 0, 0.25, 0.5, 0.75 and
    // 1. A single point would divide by zero, hence the separate case above.
    for (int i = 0; i < 细节; ++i)
        path.push_back(贝塞尔曲线(抛出点, 锚点, 目标点, static_cast<float>(i) / static_cast<float>(细节 - 1)));
    return path;
}

float MyTools::F_返回路径长度(std::span<const eng::Vec3> 路径点) {
    float sum = 0;
    for (size_t i = 1; i < 路径点.size(); ++i) sum += glm::distance(路径点[i - 1], 路径点[i]);
    return sum;
}

}  // namespace KRM
