#pragma once
// A node of a scene: name, tag, layer, active flag, a transform and components.
// Children are owned through the transform tree; roots by their scene.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ContactCallbacks.h"
#include "engine/core/Math.h"
#include "engine/core/SafeList.h"

namespace eng {

class Scene;
class Script;

class SceneObject : public Object {
    ListSlot siblingSlot_;  // place among its parent's children or its scene's roots

public:
    // Children of an object and roots of a scene, in sibling order.
    using List = SafeList<std::unique_ptr<SceneObject>, &SceneObject::siblingSlot_>;

    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }
    // Part of a template held by Resources (never live).
    bool isTemplate() const;

    // Adds a component; on a live object its Awake and OnEnable run before this returns.
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        if constexpr (std::is_base_of_v<Script, T>)
            c->contactCallbacks_ = contact_callbacks::Of<T>();
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    // By registered type name; nullptr (and an error) for an unknown name.
    Component* AddComponent(std::string_view typeName);

    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T> bool TryGetComponent(T*& out) const { return (out = GetComponent<T>()) != nullptr; }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = As<T>(c.get())) out.push_back(t);
        return out;
    }
    // Self first, then the parents upwards.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* o = this; o; o = o->parent_) {
            if (!includeInactive && !o->activeInHierarchy_) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    // Self first, then the descendants depth first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The contact callbacks (ContactCallbacks.h) that some script on this object defines or
    // defined: bits are added with the scripts and stay after a script goes.
    uint8_t contactCallbacks() const { return contactCallbacks_; }

    // Children in sibling order.
    size_t childCount() const { return children_.size(); }
    SceneObject& child(size_t index) const { return *children_.at(index); }
    const List& children() const { return children_; }
    SceneObject* parent() const { return parent_; }
    // Descendant by "A/B/C" path of names; nullptr when absent.
    SceneObject* Find(std::string_view path) const;
    // Path from the root of this object's tree ("Root/Child").
    std::string Path() const;

private:
    friend class World;
    friend class Scenes;
    friend class Component;
    friend class Transform;
    friend class Scene;
    friend class ObjectBuilder;
    friend struct BuilderImpl;
    friend class ObjectBuilderAccess;
    explicit SceneObject(std::string name);
    void Attach(std::unique_ptr<Component> c);
    void OnParentChanged();
    void SetHierarchyActive(bool parentActive);
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = As<T>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool live_ = false;  // in a loaded scene (not a template), callbacks allowed
    uint8_t contactCallbacks_ = 0;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    List children_;
};

// Component template members that need SceneObject.
template <class T> T* Component::GetComponent() const { return object_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInParent(bool inc) const { return object_->GetComponentInParent<T>(inc); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return object_->GetComponentInChildren<T>(inc); }
template <class T> std::vector<T*> Component::GetComponents() const { return object_->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return object_->GetComponentsInChildren<T>(inc);
}
template <class T> bool Component::TryGetComponent(T*& out) const { return object_->TryGetComponent<T>(out); }

// ---- creation and destruction ---------------------------------------------

// New empty live object in the active scene; `transformType` names a registered transform
// type (e.g. "RectTransform") to use instead of the plain one.
SceneObject& CreateObject(std::string name);
SceneObject& CreateObject(std::string name, std::string_view transformType);
// Copies a template or a live object with its subtree. The copy's Awake/OnEnable have run
// when these return.
SceneObject& Instantiate(const SceneObject& original);
// Under `parent`, keeping the original's local pose.
SceneObject& Instantiate(const SceneObject& original, Transform* parent);
// At a world position and rotation, optionally under `parent`.
SceneObject& Instantiate(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                         Transform* parent = nullptr);
// Copies the component's object and returns the matching component of the copy.
template <class T, class... A>
    requires std::is_base_of_v<Component, T>
T& Instantiate(const T& component, A&&... args) {
    SceneObject& copy = Instantiate(component.object(), std::forward<A>(args)...);
    return static_cast<T&>(*copy.components()[IndexOfComponent(component)]);
}
size_t IndexOfComponent(const Component& c);

// Removes the object (with its children) or component at the end of the current loop
// phase, or after `delay` seconds of scaled time.
void Destroy(SceneObject& obj, float delay = 0);
void Destroy(Component& c, float delay = 0);

}  // namespace eng
