#pragma once
// A part attached to one scene object.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {

class Fields;
class SceneObject;
class Script;
class Transform;
struct TypeEntry;

class Component : public Object {
public:
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;  // the object's name
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    // Registered type name (without namespace), e.g. "Mgr_Game".
    const std::string& typeName() const;
    const TypeEntry* typeEntry() const;
    // For scripts: which contact callbacks the class defines (ContactCallbacks.h); physics
    // delivers only those.
    uint8_t contactCallbacks() const { return contactCallbacks_; }

    // This component as a script, or null: the engine asks it for every component it walks.
    virtual Script* AsScript() { return nullptr; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object active in its hierarchy, created and not being destroyed.
    bool isActiveAndEnabled() const;

    // Field binding: one declaration per class, used to read, write and copy it.
    // Overrides call the base class's Bind first.
    virtual void Bind(Fields& f);

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> bool TryGetComponent(T*& out) const;

protected:
    Component();

    // Engine-side hooks for components that own engine parts (bodies, renderers, sounds).
    // Realize runs for live copies once the whole tree is built and wired, before any callback;
    // Unrealize when the component is removed. Templates held by Resources are never realized.
    virtual void OnRealize() {}
    virtual void OnUnrealize() {}
    // Called whenever isActiveAndEnabled() changes for a realized component.
    virtual void OnLiveChanged(bool live) { (void)live; }
    // Once per component, when a scene loads, for the scene's components and those of every
    // template loaded by then (templates included): build now what the first use would build.
    virtual void OnPrepare() {}

private:
    friend class World;
    friend class SceneObject;
    friend class Script;
    friend class Registry;
    friend struct BuilderImpl;
    SceneObject* object_ = nullptr;
    const TypeEntry* type_ = nullptr;
    bool enabled_ = true;
    bool realized_ = false;
    bool awoken_ = false;
    bool live_ = false;  // last reported isActiveAndEnabled
    bool prepared_ = false;  // OnPrepare ran
    uint8_t contactCallbacks_ = 0;  // the contact callbacks the class defines (ContactCallbacks.h)
};

namespace detail {
// Whether the dynamic type of `c` is a T: dynamic_cast's answer (slow where it fails: it walks the
// class's bases comparing type names), kept per dynamic type in a small table per T. A slot is
// the type's address with the answer in its lowest bit (type descriptions are aligned).
template <class T> bool IsA(const Component& c) {
    static std::atomic<uintptr_t> kept[16];
    const std::type_info& info = typeid(c);
    // (Through std::addressof: GCC 12 at -O2 turned reinterpret_cast<uintptr_t>(&typeid(c)) into
    // one constant for every type.)
    const uintptr_t type = reinterpret_cast<uintptr_t>(std::addressof(info));
    std::atomic<uintptr_t>& slot = kept[(type >> 4) & 15];
    const uintptr_t v = slot.load(std::memory_order_relaxed);
    if ((v & ~uintptr_t(1)) == type) return (v & 1) != 0;
    const bool is = dynamic_cast<const T*>(&c) != nullptr;
    slot.store(type | uintptr_t(is), std::memory_order_relaxed);
    return is;
}
}  // namespace detail

// `c` as a T, or null: dynamic_cast for component classes and interfaces alike, fast for classes
// derived from Component.
template <class T, class C> T* As(C* c) {
    using Plain = std::remove_const_t<T>;
    if constexpr (std::is_base_of_v<Component, Plain>) {
        return c && detail::IsA<Plain>(*c) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace eng

#include "engine/core/SceneObject.h"
