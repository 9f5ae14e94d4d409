#pragma once
// Registry of component and asset types: name, factory and the class's invokable methods.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/ContactCallbacks.h"

namespace eng {

class Component;
class Asset;
class Script;
class Transform;

using MethodTable = std::map<std::string, std::function<void(Script&)>, std::less<>>;

struct TypeEntry {
    std::string name;      // without namespace: "Mgr_Game"
    std::string fullName;  // with namespace, dot separated: "KRM.KRM_EventManager"
    // Whether data may name this type `n`: its full name or its short name.
    bool Named(std::string_view n) const { return n == fullName || n == name; }
    std::type_index type = typeid(void);
    bool isAsset = false;
    bool isTransform = false;
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::shared_ptr<Asset>()> createAsset;
    mutable std::shared_ptr<MethodTable> methods;  // built on first use
};

class Registry {
public:
    template <class T>
    static bool Add(const char* qualifiedName) {
        TypeEntry e;
        SplitName(qualifiedName, e.name, e.fullName);
        e.type = typeid(T);
        if constexpr (std::is_base_of_v<Asset, T>) {
            e.isAsset = true;
            e.createAsset = [] { return std::shared_ptr<Asset>(std::make_shared<T>()); };
        } else {
            static_assert(std::is_base_of_v<Component, T>, "register components and assets only");
            e.isTransform = std::is_base_of_v<Transform, T>;
            e.createComponent = [] {
                auto c = std::make_unique<T>();
                if constexpr (std::is_base_of_v<Script, T>)
                    c->contactCallbacks_ = contact_callbacks::Of<T>();
                return std::unique_ptr<Component>(std::move(c));
            };
        }
        return Insert(std::move(e));
    }
    // By full name ("KRM.Example.Mgr_Audio"), else by short name when exactly one type carries
    // it. A type in the global namespace has its short name as its full name, so it always wins
    // its short name; namespaced types that share a short name need their full names.
    static const TypeEntry* Find(std::string_view name);
    static const TypeEntry* Find(std::type_index type);
    // The name that data should use for `e`: its short name when that finds `e`, else its full name.
    static const std::string& DataName(const TypeEntry& e);
    template <class T> static const TypeEntry* Of() { return Find(std::type_index(typeid(T))); }
    static std::vector<const TypeEntry*> All();

private:
    static void SplitName(const char* qualified, std::string& name, std::string& full);
    static bool Insert(TypeEntry e);
};

std::string DemangledName(const std::type_info& type);

// Name without namespace, as registered (else demangled): TypeName<Mgr_Game>() == "Mgr_Game".
template <class T> std::string TypeName() {
    if (auto* e = Registry::Of<T>()) return e->name;
    std::string n = DemangledName(typeid(T));
    auto p = n.rfind("::");
    return p == std::string::npos ? n : n.substr(p + 2);
}
// The demangled name with "::" written as ".": "KRM::Example::X" -> "KRM.Example.X".
std::string DottedName(const std::type_info& type);

// Name with namespace, dot separated: "KRM.Example.UI_Main".
template <class T> std::string FullTypeName() {
    if (auto* e = Registry::Of<T>()) return e->fullName;
    return DottedName(typeid(T));
}

}  // namespace eng

#define ENG_CONCAT_INNER(a, b) a##b
#define ENG_CONCAT(a, b) ENG_CONCAT_INNER(a, b)
// Registers a component or asset type; use once per class, at namespace scope in its .cpp.
#define ENG_REGISTER(T) \
    [[maybe_unused]] static const bool ENG_CONCAT(eng_registered_, __COUNTER__) = ::eng::Registry::Add<T>(#T)
