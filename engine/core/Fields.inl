// Template parts of Fields.h.
#pragma once

#include "engine/core/SceneObject.h"

namespace eng {

namespace detail {
template <class T> T* ResolveOn(SceneObject* o);
Fields ChildReader(const Fields& parent, const Json& j, const std::string& key);
}  // namespace detail

template <class T> Fields& Fields::operator()(const char* name, T& value) {
    switch (mode_) {
        case Mode::Read: {
            claimed_.emplace_back(name);
            auto it = in_->find(name);
            if (it != in_->end()) {
                Fields sub = detail::ChildReader(*this, *it, name);
                Codec<T>::Read(*it, value, sub);
            }
            break;
        }
        case Mode::Write: (*out_)[name] = Codec<T>::Write(value, *this); break;
        case Mode::Collect: collected->push_back(&value); break;
        case Mode::Apply:
            if constexpr (std::is_copy_assignable_v<T>) value = *static_cast<const T*>((*collected)[applyIndex]);
            ++applyIndex;
            Codec<T>::Remap(value, *this);
            break;
        case Mode::Remap: Codec<T>::Remap(value, *this); break;
        case Mode::Methods: break;
    }
    return *this;
}

template <class T> bool Codec<std::vector<T>>::Read(const Json& j, std::vector<T>& v, Fields& f) {
    if (!j.is_array()) {
        f.Error(std::string("expected a list, found ") + detail::JsonKind(j));
        return false;
    }
    v.clear();
    v.resize(j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        Fields sub = detail::ChildReader(f, j[i], std::to_string(i));
        ok = Codec<T>::Read(j[i], v[i], sub) && ok;
    }
    return ok;
}

namespace detail {
template <class T> T* ResolveOn(SceneObject* o) {
    if (!o) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) return o;
    else return o->template GetComponent<T>();
}
}  // namespace detail

template <class T> bool Codec<Ref<T>>::Read(const Json& j, Ref<T>& v, Fields& f) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string()) {
        if (!f.context()) return false;
        Ref<T>* target = &v;
        std::string where = f.jsonPath();
        f.context()->AddFixup(
            j["ref"].get<std::string>(),
            [target](SceneObject* o) {
                T* t = detail::ResolveOn<T>(o);
                if (!t) return false;
                *target = Ref<T>(t);
                return true;
            },
            where + " (" + DemangledName(typeid(T)) + ")");
        return true;
    }
    if (j.is_object() && j.size() == 1 && j.contains("asset") && j["asset"].is_string()) {
        std::string p = j["asset"].get<std::string>();
        SceneObject* root = detail::TemplateRoot(p, f);
        if (!root) return false;
        T* t = detail::ResolveOn<T>(root);
        if (!t) {
            f.Error("template \"" + p + "\" has no " + DemangledName(typeid(T)) + " on its root");
            return false;
        }
        v = Ref<T>(t);
        return true;
    }
    f.Error(std::string("expected {\"ref\": path}, {\"asset\": path} or null, found ") + detail::JsonKind(j));
    return false;
}

template <class T> Json Codec<Ref<T>>::Write(const Ref<T>& v, Fields& f) {
    if (!v) return nullptr;
    SceneObject* so = detail::ObjectOfTarget(detail::TargetOf(v.rawHandle()));
    if (!so) return nullptr;
    std::string tp = detail::TemplatePathOf(*so, f);
    if (!tp.empty()) return Json{{"asset", tp}};
    std::string p = f.context() ? f.context()->PathOf(*so) : std::string();
    if (p.empty()) return nullptr;
    return Json{{"ref", p}};
}

template <class T> void Codec<Ref<T>>::Remap(Ref<T>& v, Fields& f) {
    if (!v || !f.context()) return;
    Object* target = detail::TargetOf(v.rawHandle());
    SceneObject* so = detail::ObjectOfTarget(target);
    if (!so) return;
    SceneObject* copy = f.context()->CopyOf(*so);
    if (!copy) return;
    if constexpr (std::is_same_v<T, SceneObject>) {
        v = Ref<T>(copy);
    } else {
        auto* comp = dynamic_cast<Component*>(target);
        Component* mc = comp ? f.context()->CopyOfComponent(*comp) : nullptr;
        v = Ref<T>(mc ? dynamic_cast<T*>(mc) : nullptr);
    }
}

template <class T>
bool Codec<T, std::enable_if_t<detail::has_bind_v<T> && !std::is_base_of_v<Component, T> &&
                               !std::is_base_of_v<Asset, T>>>::Read(const Json& j, T& v, Fields& f) {
    if (!j.is_object()) {
        f.Error(std::string("expected an object, found ") + detail::JsonKind(j));
        return false;
    }
    Fields sub = Fields::Reader(j, *f.context(), f.jsonPath());
    v.Bind(sub);
    for (auto& k : sub.UnclaimedKeys()) sub.Error("unknown field", k);
    if constexpr (requires { v.OnAfterLoad(); }) v.OnAfterLoad();
    return true;
}

template <class T>
Json Codec<T, std::enable_if_t<detail::has_bind_v<T> && !std::is_base_of_v<Component, T> &&
                               !std::is_base_of_v<Asset, T>>>::Write(const T& v, Fields& f) {
    T& m = const_cast<T&>(v);
    if constexpr (requires { m.OnBeforeSave(); }) m.OnBeforeSave();
    Json out = Json::object();
    Fields sub = Fields::Writer(out, *f.context());
    m.Bind(sub);
    return out;
}

template <class T>
void Codec<T, std::enable_if_t<detail::has_bind_v<T> && !std::is_base_of_v<Component, T> &&
                               !std::is_base_of_v<Asset, T>>>::Remap(T& v, Fields& f) {
    Fields sub(Fields::Mode::Remap, f.context());
    v.Bind(sub);
}

}  // namespace eng
