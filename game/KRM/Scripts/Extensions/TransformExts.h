#pragma once
// Turning toward a point of the x-z plane, finding descendants by name, a component of a
// descendant by name or by path, and a facing test.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace KRM {

class TransformExts {
public:
    TransformExts() = delete;

    // Looks along (p.x - t.x, 0, p.y - t.z) with the world's up as up; nothing for a zero direction.
    static void LookAt2D(eng::Transform& t, const eng::Vec2& lookAtPoint2D);
    // Every active transform of t's hierarchy (t first) whose name contains `name`, in hierarchy order.
    static std::vector<eng::Transform*> FindChildrens(eng::Transform& t, std::string_view name);
    // The first active transform below t whose name equals `name`, or nullptr.
    static eng::Transform* FindChildren(eng::Transform& t, std::string_view name);
    // targetDir . (unit 2D direction from t to other); a zero direction counts as (0, 0).
    static float GetDot(const eng::Transform& t, const eng::Transform& other, const eng::Vec2& targetDir);

    // The first T found breadth first on a descendant named `name` (active or not).
    template <class T>
    static T* Get_子物体组件(eng::Transform& t, std::string_view name) {
        std::deque<eng::Transform*> queue{&t};
        while (!queue.empty()) {
            eng::Transform* c = queue.front();
            queue.pop_front();
            if (c != &t && c->name() == name)
                if (T* comp = c->GetComponent<T>()) return comp;
            for (size_t i = 0; i < c->childCount(); ++i) queue.push_back(&c->GetChild(i));
        }
        return nullptr;
    }

    // T on the descendant at `path` ("A/B") below t; nullptr when the path leads nowhere.
    template <class T>
    static T* GetComponentInPathChildren(eng::Transform& t, std::string_view path) {
        eng::Transform* c = t.Find(path);
        return c ? c->GetComponent<T>() : nullptr;
    }
};

}  // namespace KRM
