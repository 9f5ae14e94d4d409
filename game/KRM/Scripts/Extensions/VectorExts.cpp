/*
 * Draws random values from vectors used as ranges and does small vector arithmetic. The component
 * types choose the engine's draw: integer vectors use the integer Range, which excludes the upper
 * bound, and float vectors the float one. ConvertToVector2 drops the height, so a round trip loses
 * it unless the caller passes it back as `y`.
 */
#include "KRM/Scripts/Extensions/VectorExts.h"

#include <cmath>

#include "engine/core/Random.h"

namespace KRM {

float VectorExts::GetRanVal(const eng::Vec2& v) { return eng::Random::Range(v.x, v.y); }
int VectorExts::GetRanVal(const eng::IVec2& v) { return eng::Random::Range(v.x, v.y); }
float VectorExts::GetRanVal(const eng::Vec3& v) { return eng::Random::Range(v.x, v.y); }
// The draw happens on integers before the cast, so (1, 4, 0) yields 1, 2 or 3.
float VectorExts::GetRanVal(const glm::ivec3& v) { return static_cast<float>(eng::Random::Range(v.x, v.y)); }

eng::Vec2 VectorExts::GetRanAreaVal(const eng::Vec2& v) {
    // The result lies in a rectangle centred on the origin with `v` as half its size: (2, 3)
    // covers 4 by 6.
    float x = eng::Random::Range(-v.x, v.x);
    float y = eng::Random::Range(-v.y, v.y);
    return {x, y};
}

// No square root is taken, so compare the result with a squared radius: (0, 0) to (3, 4) gives 25.
float VectorExts::Distance_2(const eng::Vec2& a, const eng::Vec2& b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}
float VectorExts::Distance_2_2(const eng::Vec2& a, const eng::Vec2& b) { return Distance_2(a, b); }

eng::Vec2 VectorExts::ConvertToVector2(const eng::Vec3& v) { return {v.x, v.z}; }
eng::Vec3 VectorExts::ConvertToVector3(const eng::Vec2& v) { return {v.x, 0, v.y}; }
eng::Vec3 VectorExts::ConvertToVector3(const eng::Vec2& v, float y) { return {v.x, y, v.y}; }

eng::Vec2 VectorExts::Rotate(const eng::Vec2& v, float angle, const eng::Vec2& pivot) {
    // For example, (2, 0) turned by 90 degrees about (1, 0) has the offset (1, 0), which becomes
    // (0, 1), giving (1, 1) up to rounding.
    const double r = static_cast<double>(angle) * M_PI / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    const double x = v.x - pivot.x, y = v.y - pivot.y;
    return {static_cast<float>(pivot.x + x * c - y * s), static_cast<float>(pivot.y + x * s + y * c)};
}

eng::Vec3 VectorExts::Rotate(const eng::Vec3& v, float angle, const eng::Vec3& axis, const eng::Vec3& pivot) {
    // A zero axis cannot be normalised, so the point comes back unturned.
    if (glm::length(axis) <= 0) return v;
    eng::Quat q = glm::angleAxis(glm::radians(angle), glm::normalize(axis));
    return pivot + q * (v - pivot);
}

}  // namespace KRM
