#pragma once
// Random values from vectors read as ranges, squared distances, x-z plane conversions and
// rotation about a pivot. Random draws use the engine's shared generator.
#include "engine/core/Math.h"

namespace KRM {

class VectorExts {
public:
    VectorExts() = delete;

    // Uniform in [v.x, v.y].
    static float GetRanVal(const eng::Vec2& v);
    // Uniform in [v.x, v.y).
    static int GetRanVal(const eng::IVec2& v);
    // Uniform in [v.x, v.y]; z is ignored.
    static float GetRanVal(const eng::Vec3& v);
    // An integer uniform in [v.x, v.y), as a float; z is ignored.
    static float GetRanVal(const glm::ivec3& v);
    // (uniform in [-v.x, v.x], uniform in [-v.y, v.y]).
    static eng::Vec2 GetRanAreaVal(const eng::Vec2& v);

    // Squared distance.
    static float Distance_2(const eng::Vec2& a, const eng::Vec2& b);
    static float Distance_2_2(const eng::Vec2& a, const eng::Vec2& b);

    // (x, z) of a 3D vector; (x, 0, y) or (x, y, v.y) of a 2D one.
    static eng::Vec2 ConvertToVector2(const eng::Vec3& v);
    static eng::Vec3 ConvertToVector3(const eng::Vec2& v);
    static eng::Vec3 ConvertToVector3(const eng::Vec2& v, float y);

    // pivot + (v - pivot) turned counter-clockwise by `angle` degrees about z.
    static eng::Vec2 Rotate(const eng::Vec2& v, float angle, const eng::Vec2& pivot = {0, 0});
    // pivot + (v - pivot) turned by `angle` degrees about `axis`.
    static eng::Vec3 Rotate(const eng::Vec3& v, float angle, const eng::Vec3& axis,
                            const eng::Vec3& pivot = {0, 0, 0});
};

}  // namespace KRM
