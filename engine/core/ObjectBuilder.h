#pragma once
// Builds object trees from JSON (templates and scenes) and copies trees (Instantiate).
// Trees built here are not live until World::RegisterCreated.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Trace.h"

namespace eng {

class Scene;
class SceneObject;
class Transform;

class ObjectBuilder {
public:
    static constexpr int kMaxDepth = 100;  // levels of nested objects in one template or scene file

    struct Pose {
        Vec3 position;
        Quat rotation;
    };
    static SceneObject& CreateLive(std::string name, std::string_view transformType = {});
    static SceneObject& InstantiateLive(const SceneObject& original, Transform* parent, const Pose* pose, bool);

    // A template file's tree, as a root of `scene` (the templates scene).
    // Paths written in it are in the resource root `root` (Resources.h).
    static SceneObject* BuildTemplate(const Json& j, const std::string& file, Scene& scene,
                                      std::vector<std::string>& errors, std::string_view root = {});
    // A scene file ({"objects": [...], "resourceRoot": R}) into `scene`; its paths are in R.
    static bool BuildScene(const Json& j, const std::string& file, Scene& scene, std::vector<std::string>& errors);
    // Copies `src` and its subtree as a root of `scene` (or under `parent`).
    static SceneObject* CloneTree(const SceneObject& src, Scene& scene, SceneObject* parent);
};

}  // namespace eng
