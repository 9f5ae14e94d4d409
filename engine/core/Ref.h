#pragma once
// Weak handle to an object or component (or an interface implemented by a component).
// Present only while set and its object has not been removed; nothing clears it. Backed by the
// object's table slot and generation: copying is free and a removed object's slot, reused by a
// new object, never makes an old reference present again.
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"

namespace eng {

std::string DemangledName(const std::type_info& type);

namespace detail {
template <class T>
const ObjectHandle* HandleOf(T* obj) {
    if (!obj) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
        return &static_cast<const Object*>(obj)->handle();
    } else {
        auto* o = dynamic_cast<const Object*>(obj);
        return o ? &o->handle() : nullptr;
    }
}
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T& obj) { Set(&obj); }
    Ref(T* obj) { Set(obj); }
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Ref(const Ref<U>& other) : handle_(other.rawHandle()), ptr_(other.rawPtr()) {}

    T* get() const { return detail::g_objectSlots[handle_.slot()].generation == handle_.generation() ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    // Set at some time, whether or not the target still exists.
    bool isSet() const { return handle_.isSet(); }
    void reset() {
        handle_ = {};
        ptr_ = nullptr;
    }
    // Same target (two missing references compare equal only if both are unset).
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return handle_ == o.rawHandle();
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    const ObjectHandle& rawHandle() const { return handle_; }
    T* rawPtr() const { return ptr_; }

private:
    void Set(T* obj) {
        auto* h = detail::HandleOf(obj);
        if (h) {
            handle_ = *h;
            ptr_ = obj;
        }
    }
    T& Checked() const {
        T* p = get();
        if (!p)
            throw MissingReference(std::string(isSet() ? "reference to a destroyed " : "unset reference to ") +
                                   DemangledName(typeid(T)));
        return *p;
    }

    ObjectHandle handle_;
    T* ptr_ = nullptr;  // nullptr while unset
};

// True when `ref` is set and its target still exists (the presence rule), for raw pointers too.
template <class T>
bool Alive(const Ref<T>& ref) {
    return static_cast<bool>(ref);
}

}  // namespace eng
