#pragma once
// Weak handle to the object a callback belongs to (a component, a scene object, or any
// object that is not an engine object). An engine target is held by an eng::Ref and counts as
// alive while it exists and no Destroy has been requested for it or its scene object; a target
// that is not an engine object is alive while set.
#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace KRM {

class KRM_Target {
public:
    KRM_Target() = default;
    KRM_Target(std::nullptr_t) {}
    template <class C>
    KRM_Target(C* target) {
        Set(target);
    }

    bool IsSet() const { return raw_ != nullptr; }
    bool IsEngineObject() const { return engine_.isSet(); }

    bool IsAlive() const {
        if (!engine_.isSet()) return raw_ != nullptr;
        // Destroying an object marks its components and descendants too.
        const eng::Object* o = engine_.get();
        return o && !o->doomed();
    }

    // The target's address as given (nullptr when unset or no longer alive).
    const void* get() const { return IsAlive() ? raw_ : nullptr; }

    bool operator==(const KRM_Target& o) const { return raw_ == o.raw_ && engine_ == o.engine_; }

private:
    template <class C>
    void Set(C* target) {
        if (!target) return;
        raw_ = static_cast<const void*>(target);
        const eng::Object* obj = nullptr;
        if constexpr (std::is_base_of_v<eng::Object, C>)
            obj = target;
        else if constexpr (std::is_polymorphic_v<C>)
            obj = dynamic_cast<const eng::Object*>(target);
        if (obj) engine_ = eng::Ref<const eng::Object>(obj);
    }

    const void* raw_ = nullptr;             // the address as given (compared, never dereferenced)
    eng::Ref<const eng::Object> engine_;  // the engine object, when the target is one
};

}  // namespace KRM
