/*
 * Keeps the tree of scene objects, each owning its children and components, and passes changes on
 * to the world once an object is live. Before that, layer, activity and component changes touch
 * only the object's own data; afterwards each also calls a World method that reacts to it. The
 * free functions at the end hand creation to ObjectBuilder and destruction to the world.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Registry.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace eng {

// The transform is attached directly and not through Attach, so it sits first in the list and
// transform_ is valid from construction on. transform_ only points at it; components_ owns it.
SceneObject::SceneObject(std::string name) : name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->object_ = this;
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
    // Children first, then components (the transform last).
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

bool SceneObject::isTemplate() const { return scene_ && scene_->templates_; }

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("layer " + std::to_string(layer) + " is out of range 0-31 on " + name_);
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    // Called after layer_ is stored, so the world reads the new value from the object.
    if (live_) World::Get().OnLayerChanged(*this);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    if (live_) {
        bool now = parentActive && activeSelf_;
        // Turning on a child under an inactive parent changes activeSelf_ only: its effective
        // state stays false and the world is not told. When it is told, activeInHierarchy_ still
        // holds the old value.
        if (now != activeInHierarchy_) World::Get().OnActiveChanged(*this);
    } else {
        SetHierarchyActive(parentActive);
    }
}

// Recomputes the whole subtree from the given parent state; a child that is switched off itself
// stays off when its parent comes on.
void SceneObject::SetHierarchyActive(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& c : children_) c->SetHierarchyActive(activeInHierarchy_);
}

void SceneObject::OnParentChanged() {
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    bool now = parentActive && activeSelf_;
    // Moving between two parents with the same effective state ends here, without a walk through
    // the subtree.
    if (now == activeInHierarchy_) return;
    if (live_) World::Get().OnActiveChanged(*this);
    else SetHierarchyActive(parentActive);
}

Component* SceneObject::AddComponent(std::string_view typeName) {
    const TypeEntry* e = Registry::Find(typeName);
    if (!e || e->isAsset || !e->createComponent) {
        Log::Error("AddComponent: unknown component type \"" + std::string(typeName) + "\"");
        return nullptr;
    }
    // The constructor already made the transform, and transform_ would not follow a second one.
    if (e->isTransform) {
        Log::Error("AddComponent: an object has exactly one transform");
        return nullptr;
    }
    auto c = e->createComponent();
    // Taken before ownership moves into Attach; the caller gets a pointer that the object owns.
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    // The owner is set before the world hears of the component, so code run from OnComponentAdded
    // can already reach its object.
    c->object_ = this;
    contactCallbacks_ |= c->contactCallbacks_;
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (live_) World::Get().OnComponentAdded(ref);
}

// Walks down one name at a time; empty parts and "." are skipped, so "A//./B" equals "A/B" and an
// empty path gives this object. The first child with a matching name wins, without trying
// namesakes.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const SceneObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name_ == part) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

// ---- creation and destruction ------------------------------------------------

SceneObject& CreateObject(std::string name) { return ObjectBuilder::CreateLive(std::move(name)); }
SceneObject& CreateObject(std::string name, std::string_view transformType) {
    return ObjectBuilder::CreateLive(std::move(name), transformType);
}

SceneObject& Instantiate(const SceneObject& original) { return ObjectBuilder::InstantiateLive(original, nullptr, nullptr, false); }

SceneObject& Instantiate(const SceneObject& original, Transform* parent) {
    return ObjectBuilder::InstantiateLive(original, parent, nullptr, false);
}

SceneObject& Instantiate(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                         Transform* parent) {
    // The pose is passed by address to a local, which lives until the call returns.
    ObjectBuilder::Pose pose{position, rotation};
    return ObjectBuilder::InstantiateLive(original, parent, &pose, false);
}

// Compares addresses, so two components of the same type get different positions.
size_t IndexOfComponent(const Component& c) {
    auto& list = c.object().components();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &c) return i;
    return 0;
}

void Destroy(SceneObject& obj, float delay) {
    // A delay of zero or less marks the object at once instead of scheduling it.
    if (delay > 0) World::Get().ScheduleDestroy(obj, delay);
    else World::Get().MarkDestroy(obj);
}

void Destroy(Component& c, float delay) {
    if (delay > 0) World::Get().ScheduleDestroy(c, delay);
    else World::Get().MarkDestroy(c);
}

}  // namespace eng
