#pragma once
// Curve tools: a quadratic Bezier point, a throw path along it, the length of a path.
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace KRM {

class MyTools {
public:
    MyTools() = delete;

    // (1 - t)^2 p0 + 2t(1 - t) p1 + t^2 p2; t is not clamped.
    static eng::Vec3 贝塞尔曲线(const eng::Vec3& p0, const eng::Vec3& p1, const eng::Vec3& p2, float t);
    // `细节` points from `抛出点` to `目标点`, bent by the control point `锚点`.
    // One point: the throw point alone; 0 or fewer: no points.
    static std::vector<eng::Vec3> F_抛物线路径(const eng::Vec3& 抛出点, const eng::Vec3& 锚点, const eng::Vec3& 目标点,
                                             int 细节 = 10);
    // Sum of the straight distances between consecutive points.
    static float F_返回路径长度(std::span<const eng::Vec3> 路径点);
};

}  // namespace KRM
