#pragma once
// Scenes: JSON files under assets/Scenes, the build list assets/Scenes/build.json (the first
// entry is the boot scene), asynchronous single-mode loads, objects kept across loads.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"

namespace eng {

class Scene {
public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    const SceneObject::List& roots() const { return roots_; }
    bool isKeptScene() const { return kept_; }

private:
    friend class World;
    friend class Scenes;
    friend class SceneObject;
    friend class Transform;
    friend class ObjectBuilder;
    friend struct BuilderImpl;
    std::string name_;
    int buildIndex_ = -1;
    bool kept_ = false;
    bool templates_ = false;
    SceneObject::List roots_;
};

// A scene load in progress. Progress stops at 0.9 while activation is held back.
class SceneLoad {
public:
    const std::string& sceneName() const { return name_; }
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    bool allowSceneActivation = true;

private:
    friend class World;
    std::string name_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
    int framesLoading_ = 0;
    std::shared_ptr<void> prepared_;  // parsed scene, ready to activate
};

class Scenes {
public:
    // Starts loading; the load replaces every scene object not kept across loads when it
    // activates. A name outside the build fails the operation (logged), never hangs.
    static std::shared_ptr<SceneLoad> LoadAsync(std::string_view name);
    // Loads at once (start-up, tests).
    static bool LoadNow(std::string_view name);
    static Scene* Active();
    static const std::vector<std::string>& BuildList();
    static bool InBuild(std::string_view name);

    // Keeps a root object (with its subtree) across scene loads; a child is first detached to
    // the root, keeping its world pose.
    static void KeepAcrossLoads(SceneObject& obj);

    // Searches the loaded scenes and the kept objects (templates never).
    template <class T> static T* FindObjectOfType(bool includeInactive = false);
    template <class T> static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    static SceneObject* FindWithTag(std::string_view tag);  // active objects only
    static std::vector<SceneObject*> FindAllWithTag(std::string_view tag);
    static SceneObject* Find(std::string_view name);  // active object by name or root path
    // Every live root object (loaded scenes first, then kept objects).
    static std::vector<SceneObject*> Roots();
};

template <class T> T* Scenes::FindObjectOfType(bool includeInactive) {
    for (SceneObject* r : Roots())
        if (T* t = r->GetComponentInChildren<T>(includeInactive)) {
            if (!includeInactive) {
                auto* c = dynamic_cast<Component*>(t);
                if (c && !c->enabled()) {
                    for (T* o : r->GetComponentsInChildren<T>(false))
                        if (auto* oc = dynamic_cast<Component*>(o); oc && oc->enabled()) return o;
                    continue;
                }
            }
            return t;
        }
    return nullptr;
}

template <class T> std::vector<T*> Scenes::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (SceneObject* r : Roots())
        for (T* t : r->GetComponentsInChildren<T>(includeInactive)) {
            auto* c = dynamic_cast<Component*>(t);
            if (includeInactive || !c || c->enabled()) out.push_back(t);
        }
    return out;
}

}  // namespace eng
