/*
 * Turns a transform toward a point, searches its hierarchy by name and tests facing. The two
 * geometric helpers work in different planes: LookAt2D reads the 2D point's y as world z, while
 * GetDot compares x and y. The searches return plain pointers to transforms that the hierarchy
 * keeps owning.
 */
#include "KRM/Scripts/Extensions/TransformExts.h"

#include <cmath>

namespace KRM {

void TransformExts::LookAt2D(eng::Transform& t, const eng::Vec2& lookAtPoint2D) {
    eng::Vec3 p = t.position();
    eng::Vec3 d(lookAtPoint2D.x - p.x, 0, lookAtPoint2D.y - p.z);
    float len = glm::length(d);
    // The point lies straight above or below, so there is no heading and the rotation is kept.
    if (len == 0) return;
    eng::Vec3 forward = d / len;
    const eng::Vec3 up(0, 1, 0);
    // `d` has no y part, so `forward` is never parallel to `up` and the cross product has a length
    // to normalise. For forward (0, 0, 1) it gives right (1, 0, 0).
    eng::Vec3 right = glm::normalize(glm::cross(up, forward));
    eng::Vec3 newUp = glm::cross(forward, right);
    t.setRotation(glm::normalize(glm::quat_cast(glm::mat3(right, newUp, forward))));
}

std::vector<eng::Transform*> TransformExts::FindChildrens(eng::Transform& t, std::string_view name) {
    std::vector<eng::Transform*> out;
    for (eng::Transform* c : t.GetComponentsInChildren<eng::Transform>())
        if (c->name().find(name) != std::string::npos) out.push_back(c);
    return out;
}

eng::Transform* TransformExts::FindChildren(eng::Transform& t, std::string_view name) {
    auto all = t.GetComponentsInChildren<eng::Transform>();
    // Index 0 is `t` itself, so the search starts at 1 to leave it out even when its name matches.
    for (size_t i = 1; i < all.size(); ++i)
        if (all[i]->name() == name) return all[i];
    return nullptr;
}

float TransformExts::GetDot(const eng::Transform& t, const eng::Transform& other, const eng::Vec2& targetDir) {
    eng::Vec3 a = t.position(), b = other.position();
    eng::Vec2 u(b.x - a.x, b.y - a.y);
    float len = glm::length(u);
    u = len > 0.00001f ? u / len : eng::Vec2(0, 0);
    return targetDir.x * u.x + targetDir.y * u.y;
}

}  // namespace KRM
