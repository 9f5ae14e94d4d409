#pragma once
// Singleton components, one instance per class T (T derives from the base closed over T):
//
//   KRM_MonoSingleton<T>         whole run; made on first access; kept across scene loads
//   KRM_MonoSingleton_Common<T>  one scene; made on first access
//   KRM_MonoSingleton_Low<T>     one scene; never made by Instance (a warning instead)
//
// The stored instance counts only while its object exists; nothing clears it. A second
// live instance destroys its own object when created. While the program shuts down,
// Instance makes nothing and may return nullptr.
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/Script.h"

namespace KRM {

namespace detail {
// Stored instance, else any T in the loaded scenes, else (not while quitting) a new object
// named after T with a T on it.
template <class T>
T* FindOrCreate(eng::Ref<T>& stored) {
    if (stored) return stored.get();
    stored = eng::Ref<T>(eng::Scenes::FindObjectOfType<T>());
    if (!stored && !eng::App::isQuitting()) {
        eng::SceneObject& obj = eng::CreateObject(eng::TypeName<T>());
        T& c = obj.AddComponent<T>();
        stored = eng::Ref<T>(&c);
    }
    return stored.get();
}
}  // namespace detail

template <class T>
class KRM_MonoSingleton : public eng::Script {
public:
    static T* Instance() { return detail::FindOrCreate(_instance); }

    virtual void Init() {}

protected:
    void Awake() override {
        if (_instance && _instance.get() != static_cast<T*>(this)) {
            eng::Destroy(object());
            return;
        }
        eng::Log::Info("全局单例：" + object().name());
        _instance = eng::Ref<T>(static_cast<T*>(this));
        eng::Scenes::KeepAcrossLoads(object());
        OnAwake();
    }

    virtual void OnAwake() {}

    static inline eng::Ref<T> _instance;
};

template <class T>
class KRM_MonoSingleton_Common : public eng::Script {
public:
    static T* Instance() { return detail::FindOrCreate(_instance); }

    virtual void Init() {}

protected:
    virtual void OnAwake() {}

private:
    void Awake() final {
        if (_instance && _instance.get() != static_cast<T*>(this)) {
            eng::Destroy(object());
            return;
        }
        eng::Log::Info("单场景单例（可自动创建）：" + object().name());
        _instance = eng::Ref<T>(static_cast<T*>(this));
        OnAwake();
    }

    static inline eng::Ref<T> _instance;
};

template <class T>
class KRM_MonoSingleton_Low : public eng::Script {
public:
    static T* Instance() {
        if (!_instance) eng::Log::Warning("该单例为空<<" + eng::FullTypeName<T>() + ">>");
        return _instance.get();
    }

    virtual void Init() {}

protected:
    void Awake() override {
        eng::Log::Info("单场单例（不可自动创建：" + object().name());
        if (_instance && _instance.get() != static_cast<T*>(this)) {
            eng::Destroy(object());
            return;
        }
        _instance = eng::Ref<T>(static_cast<T*>(this));
        OnAwake();
    }

    virtual void OnAwake() {}

private:
    static inline eng::Ref<T> _instance;
};

}  // namespace KRM
