#pragma once
// A callback that knows whom it belongs to: a member function bound to its object, or any
// callable with an optional owner. It carries the declaring class and method names (for
// failure messages) and compares equal to another delegate with the same target and method.
//
//   KRM_Delegate<int> d(this, KRM_METHOD(&Mgr_X::F_OnValue));
//   KRM_Delegate<int> l([](int v) { ... }, "F_OnValue", this);
//
// Copies of a callable delegate are the same handler; two delegates made from separate
// callables never compare equal.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Registry.h"
#include "KRM/Scripts/Tools/KRM_Target.h"

namespace KRM {

// "&Mgr_X::F_OnValue" -> "F_OnValue".
constexpr std::string_view MethodNameOf(std::string_view expr) {
    auto p = expr.rfind("::");
    if (p != std::string_view::npos) expr = expr.substr(p + 2);
    while (!expr.empty() && (expr.front() == '&' || expr.front() == ' ')) expr.remove_prefix(1);
    while (!expr.empty() && (expr.back() == ' ' || expr.back() == ')')) expr.remove_suffix(1);
    return expr;
}

namespace detail {
template <class M> struct MemberOf {};
template <class R, class C, class... P> struct MemberOf<R (C::*)(P...)> { using Class = C; };
template <class R, class C, class... P> struct MemberOf<R (C::*)(P...) const> { using Class = const C; };
template <class R, class C, class... P> struct MemberOf<R (C::*)(P...) noexcept> { using Class = C; };
template <class R, class C, class... P> struct MemberOf<R (C::*)(P...) const noexcept> { using Class = const C; };
template <class F> struct IsStdFunction : std::false_type {};
template <class S> struct IsStdFunction<std::function<S>> : std::true_type {};
}  // namespace detail

// A member function known at compile time (what KRM_METHOD passes): the delegate calls it
// directly instead of through a stored member pointer.
template <auto M> struct KRM_MethodConst {};

template <class... Args>
class KRM_Delegate {
public:
    KRM_Delegate() = default;
    KRM_Delegate(std::nullptr_t) {}

    // `method` of `target`; empty when target is null.
    template <class O, class M>
        requires std::is_member_function_pointer_v<M> &&
                 std::is_convertible_v<O*, typename detail::MemberOf<M>::Class*> &&
                 std::is_invocable_v<M, typename detail::MemberOf<M>::Class*, Args...>
    KRM_Delegate(O* target, M method, std::string_view methodName = {}) {
        using C = typename detail::MemberOf<M>::Class;
        static_assert(sizeof(M) <= sizeof(method_), "member pointer too large");
        if (!target || !method) return;
        obj_ = const_cast<void*>(static_cast<const void*>(static_cast<C*>(target)));
        std::memcpy(method_, &method, sizeof(M));
        methodType_ = &typeid(M);
        methodEq_ = &MemberEquals<M>;
        call_ = &CallMember<C, M>;
        target_ = KRM_Target(target);
        info_ = std::make_shared<Info>(Info{eng::FullTypeName<std::remove_const_t<C>>(), std::string(methodName)});
    }

    // The same for a method known at compile time (KRM_METHOD); equal to the form above.
    template <class O, auto M>
        requires std::is_member_function_pointer_v<decltype(M)> &&
                 std::is_convertible_v<O*, typename detail::MemberOf<decltype(M)>::Class*> &&
                 std::is_invocable_v<decltype(M), typename detail::MemberOf<decltype(M)>::Class*, Args...>
    KRM_Delegate(O* target, KRM_MethodConst<M>, std::string_view methodName = {}) : KRM_Delegate(target, M, methodName) {
        if (call_) call_ = &CallFixed<typename detail::MemberOf<decltype(M)>::Class, M>;
    }

    // Any callable; once `owner` (optional) is gone, the delegate is no longer called.
    template <class F>
        requires(!std::is_base_of_v<KRM_Delegate, std::decay_t<F>> && !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
                 std::is_invocable_v<std::decay_t<F>&, Args...>)
    KRM_Delegate(F&& fn, std::string_view methodName = {}, KRM_Target owner = {}, std::string_view className = {}) {
        using D = std::decay_t<F>;
        if constexpr (std::is_pointer_v<D> || detail::IsStdFunction<D>::value) {
            if (!fn) return;  // null function pointer or empty std::function
        }
        auto f = std::make_shared<D>(std::forward<F>(fn));
        obj_ = f.get();
        fn_ = std::move(f);
        call_ = &CallFunctor<D>;
        target_ = std::move(owner);
        info_ = std::make_shared<Info>(Info{std::string(className), std::string(methodName)});
    }

    explicit operator bool() const { return call_ != nullptr; }

    // False once the target's object is destroyed (or being destroyed).
    bool IsTargetAlive() const { return !target_.IsSet() || target_.IsAlive(); }

    template <class... A>
    void operator()(A&&... args) const {
        call_(*this, std::forward<A>(args)...);
    }

    const KRM_Target& Target() const { return target_; }
    // Full name of the class that declares the method ("" for a free callable).
    const std::string& ClassName() const { return info_ ? info_->className : Empty(); }
    const std::string& MethodName() const { return info_ ? info_->methodName : Empty(); }

    bool operator==(const KRM_Delegate& o) const {
        if (!(target_ == o.target_)) return false;
        if (fn_ || o.fn_) return fn_ == o.fn_;
        if (!call_ || !o.call_) return !call_ && !o.call_;
        // Member delegates: same object and method, whichever way the method was given.
        return obj_ == o.obj_ && *methodType_ == *o.methodType_ && methodEq_(method_, o.method_);
    }

private:
    struct Info {
        std::string className;
        std::string methodName;
    };
    using Call = void (*)(const KRM_Delegate&, Args...);

    template <class C, class M>
    static void CallMember(const KRM_Delegate& d, Args... args) {
        M m;
        std::memcpy(&m, d.method_, sizeof(M));
        (static_cast<C*>(d.obj_)->*m)(std::forward<Args>(args)...);
    }
    template <class C, auto M>
    static void CallFixed(const KRM_Delegate& d, Args... args) {
        (static_cast<C*>(d.obj_)->*M)(std::forward<Args>(args)...);
    }
    template <class D>
    static void CallFunctor(const KRM_Delegate& d, Args... args) {
        (*static_cast<D*>(d.obj_))(std::forward<Args>(args)...);
    }
    template <class M>
    static bool MemberEquals(const unsigned char* a, const unsigned char* b) {
        M ma, mb;
        std::memcpy(&ma, a, sizeof(M));
        std::memcpy(&mb, b, sizeof(M));
        return ma == mb;
    }
    static const std::string& Empty() {
        static const std::string e;
        return e;
    }

    Call call_ = nullptr;
    void* obj_ = nullptr;
    unsigned char method_[2 * sizeof(void*)] = {};
    const std::type_info* methodType_ = nullptr;
    bool (*methodEq_)(const unsigned char*, const unsigned char*) = nullptr;
    std::shared_ptr<void> fn_;
    KRM_Target target_;
    std::shared_ptr<const Info> info_;
};

}  // namespace KRM

// Expands to the method (known at compile time) and its name "Method", for a delegate's method
// and name arguments: KRM_METHOD(&Class::Method).
#define KRM_METHOD(...) ::KRM::KRM_MethodConst<__VA_ARGS__>{}, ::KRM::MethodNameOf(#__VA_ARGS__)
