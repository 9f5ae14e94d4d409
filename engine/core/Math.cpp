/*
 * Converts between quaternions and Euler degrees, with the same y, x, z product order in both
 * directions.
 */
#include "engine/core/Math.h"

#include <glm/gtx/euler_angles.hpp>

namespace eng {

Quat QuatFromEuler(const Vec3& d) {
    Vec3 r = glm::radians(d);
    // Applied z first, then x, then y.
    return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) *
           glm::angleAxis(r.z, Vec3(0, 0, 1));
}

Vec3 EulerFromQuat(const Quat& q) {
    glm::mat4 m = glm::mat4_cast(q);
    float x, y, z;
    glm::extractEulerAngleYXZ(m, y, x, z);
    Vec3 d = glm::degrees(Vec3(x, y, z));
    // Negative angles move up one turn: -90 becomes 270.
    for (int i = 0; i < 3; ++i)
        if (d[i] < 0) d[i] += 360.0f;
    return d;
}

}  // namespace eng
