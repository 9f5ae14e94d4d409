#pragma once
// Field binding. Every component and asset class declares its fields once:
//
//   void Bind(eng::Fields& f) override {
//       Base::Bind(f);
//       f("_speed", _speed)("_target", _target);
//       f.method("F_爆炸", &C_炸弹::F_爆炸);   // invokable by name
//   }
//
// The same declaration reads JSON (with errors naming file and JSON path), writes JSON,
// copies one instance into another (references inside the copied tree are remapped) and
// lists the invokable methods.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"

namespace eng {

class Component;
class SceneObject;
class Script;
class Fields;

// Enumeration member names: specialise with ENG_ENUM_NAMES at global scope.
template <class E> struct EnumNames {
    static constexpr bool defined = false;
};

// Name of an enumeration member, or its number when it has none.
template <class E> std::string EnumName(E value) {
    if constexpr (EnumNames<E>::defined) {
        for (auto& [n, v] : EnumNames<E>::items())
            if (v == value) return n;
    }
    return std::to_string(static_cast<long long>(value));
}

// Shared state of one read/write/copy operation.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    std::string file;                    // for error messages
    std::string root;                    // resource root of the paths written in it (Resources.h)
    std::vector<std::string>* errors = nullptr;
    // Reading: a reference by path, resolved once the whole tree exists. `resolve` gets the
    // object at the path (nullptr when there is none) and reports whether it fits.
    virtual void AddFixup(const std::string& path, std::function<bool(SceneObject*)> resolve, std::string where);
    // Writing: the path of `obj` inside the tree being written, or "" when outside it.
    virtual std::string PathOf(const SceneObject& obj) const;
    // Copying: the copy of `obj`, or nullptr when it lies outside the copied tree.
    virtual SceneObject* CopyOf(const SceneObject& obj) const;
    virtual Component* CopyOfComponent(const Component& c) const;
};

template <class T, class Enable = void> struct Codec;

class Fields {
public:
    enum class Mode { Read, Write, Collect, Apply, Remap, Methods };

    // Read from `json` (an object).
    static Fields Reader(const Json& json, FieldContext& ctx, std::string jsonPath = "");
    // Write into `out` (made an object).
    static Fields Writer(Json& out, FieldContext& ctx);
    Fields(Mode mode, FieldContext* ctx) : mode_(mode), ctx_(ctx) {}

    Mode mode() const { return mode_; }
    bool reading() const { return mode_ == Mode::Read; }
    FieldContext* context() const { return ctx_; }

    template <class T> Fields& operator()(const char* name, T& value);

    template <class C> Fields& method(const char* name, void (C::*fn)()) {
        if (mode_ == Mode::Methods && methods_) {
            (*methods_)[name] = [fn](Script& s) {
                if (auto* c = dynamic_cast<C*>(&s)) (c->*fn)();
            };
        }
        return *this;
    }

    // Keys of the JSON object that no field claimed (reading).
    std::vector<std::string> UnclaimedKeys(std::initializer_list<const char*> allowed = {}) const;
    // Records an error at the current JSON path (+ `/key` when given).
    void Error(const std::string& message, const std::string& key = "") const;
    const std::string& jsonPath() const { return path_; }

    // Collect/Apply: copying one instance into another of the same type.
    std::vector<const void*>* collected = nullptr;
    size_t applyIndex = 0;
    MethodTable* methods_ = nullptr;

private:
    Mode mode_;
    FieldContext* ctx_;
    const Json* in_ = nullptr;
    Json* out_ = nullptr;
    std::string path_;
    std::vector<std::string> claimed_;
};

// Copies every bound field of `src` into `dst` (same dynamic type); references into the
// copied tree are remapped by ctx.
void CopyFields(Component& src, Component& dst, FieldContext& ctx);

// ---- codecs ----------------------------------------------------------------
// Each codec: static bool Read(const Json&, T&, Fields&) (false and an error on mismatch),
// static Json Write(const T&, Fields&), static void Remap(T&, Fields&).

namespace detail {
const char* JsonKind(const Json& j);
bool ReadFloats(const Json& j, float* out, int n, Fields& f);
// A JSON number as a float; false when it is not a number or lies beyond a float's range (1e39
// would become infinity; no JSON number is NaN).
bool NumberToFloat(const Json& j, float& out);
// The same with an error at f's path (+ `/key`) when it does not fit.
bool ReadFloat(const Json& j, float& out, Fields& f, const std::string& key = "");
Json CurrentObjectOfRef(Fields& f);
// Resolve helpers for references.
Object* TargetOf(const ObjectHandle& h);
SceneObject* ObjectOfTarget(Object* target);
SceneObject* TemplateRoot(const std::string& path, Fields& f);
std::string TemplatePathOf(const SceneObject& root, Fields& f);
std::shared_ptr<Asset> LoadAssetForField(const std::string& path, std::type_index type, Fields& f);
std::string AssetPathOf(const Asset& a, Fields& f);
template <class T> constexpr bool has_bind_v = requires(T& t, Fields& f) { t.Bind(f); };

// Whether a JSON number is a whole number that T holds; false with an error otherwise.
template <class T> bool FitsInteger(const Json& j, Fields& f) {
    using L = std::numeric_limits<T>;
    bool fits;
    if (j.is_number_unsigned()) fits = std::in_range<T>(j.get<uint64_t>());
    else if (j.is_number_integer()) fits = std::in_range<T>(j.get<int64_t>());
    else {
        double d = j.get<double>();
        if (d != std::trunc(d)) {
            f.Error("expected a whole number");
            return false;
        }
        // The bounds are powers of two (less one above), so both comparisons are exact.
        fits = d >= static_cast<double>(L::min()) && d < static_cast<double>(L::max()) + 1.0;
    }
    if (!fits)
        f.Error("expected a whole number from " + std::to_string(L::min()) + " to " + std::to_string(L::max()) +
                ", found " + j.dump());
    return fits;
}

// Whether every float of a vector fits an integer component type T.
template <class T> bool FitsIntegers(const float* v, int n, Fields& f) {
    using L = std::numeric_limits<T>;
    for (int i = 0; i < n; ++i)
        if (!(v[i] >= static_cast<float>(L::min()) && v[i] < static_cast<float>(L::max()) + 1.0f)) {
            f.Error("expected whole numbers from " + std::to_string(L::min()) + " to " + std::to_string(L::max()));
            return false;
        }
    return true;
}
}  // namespace detail

template <class T> struct Codec<T, std::enable_if_t<std::is_same_v<T, bool>>> {
    static bool Read(const Json& j, T& v, Fields& f) {
        if (!j.is_boolean()) {
            f.Error(std::string("expected a boolean, found ") + detail::JsonKind(j));
            return false;
        }
        v = j.get<bool>();
        return true;
    }
    static Json Write(const T& v, Fields&) { return v; }
    static void Remap(T&, Fields&) {}
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const Json& j, T& v, Fields& f) {
        if (!j.is_number()) {
            f.Error(std::string("expected a number, found ") + detail::JsonKind(j));
            return false;
        }
        if constexpr (std::is_integral_v<T>) {
            if (!detail::FitsInteger<T>(j, f)) return false;
        }
        if constexpr (std::is_same_v<T, float>) return detail::ReadFloat(j, v, f);
        v = j.get<T>();
        return true;
    }
    static Json Write(const T& v, Fields&) { return v; }
    static void Remap(T&, Fields&) {}
};

template <class T> struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool Read(const Json& j, T& v, Fields& f) {
        if (j.is_number_integer()) {
            v = static_cast<T>(j.get<long long>());
            return true;
        }
        if (j.is_string()) {
            if constexpr (EnumNames<T>::defined) {
                for (auto& [n, val] : EnumNames<T>::items())
                    if (j.get<std::string>() == n) {
                        v = val;
                        return true;
                    }
            }
            f.Error("unknown enumeration member \"" + j.get<std::string>() + "\"");
            return false;
        }
        f.Error(std::string("expected an enumeration member, found ") + detail::JsonKind(j));
        return false;
    }
    static Json Write(const T& v, Fields&) {
        if constexpr (EnumNames<T>::defined) return EnumName(v);
        return static_cast<long long>(v);
    }
    static void Remap(T&, Fields&) {}
};

template <> struct Codec<std::string> {
    static bool Read(const Json& j, std::string& v, Fields& f);
    static Json Write(const std::string& v, Fields&) { return v; }
    static void Remap(std::string&, Fields&) {}
};

template <int N, class T> struct VecCodec {
    static bool Read(const Json& j, T& v, Fields& f) {
        float tmp[4] = {0, 0, 0, 0};
        if (!detail::ReadFloats(j, tmp, N, f)) return false;
        if constexpr (std::is_integral_v<typename T::value_type>)
            if (!detail::FitsIntegers<typename T::value_type>(tmp, N, f)) return false;
        for (int i = 0; i < N; ++i) v[i] = static_cast<typename T::value_type>(tmp[i]);
        return true;
    }
    static Json Write(const T& v, Fields&) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    static void Remap(T&, Fields&) {}
};
template <> struct Codec<Vec2> : VecCodec<2, Vec2> {};
template <> struct Codec<Vec3> : VecCodec<3, Vec3> {};
template <> struct Codec<Vec4> : VecCodec<4, Vec4> {};
template <> struct Codec<IVec2> : VecCodec<2, IVec2> {};

template <> struct Codec<Color> {
    static bool Read(const Json& j, Color& v, Fields& f);
    static Json Write(const Color& v, Fields&);
    static void Remap(Color&, Fields&) {}
};

template <> struct Codec<Quat> {
    static bool Read(const Json& j, Quat& v, Fields& f);  // z degrees, or [x, y, z] degrees
    static Json Write(const Quat& v, Fields&);
    static void Remap(Quat&, Fields&) {}
};

template <class T> struct Codec<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& v, Fields& f);
    static Json Write(const std::vector<T>& v, Fields& f) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(Codec<T>::Write(e, f));
        return a;
    }
    static void Remap(std::vector<T>& v, Fields& f) {
        for (auto& e : v) Codec<T>::Remap(e, f);
    }
};

// References: {"ref": "Path/Inside"} (the component of the field's type on that object),
// {"asset": "Resources/Path"} (the root of a template), or null.
template <class T> struct Codec<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& v, Fields& f);
    static Json Write(const Ref<T>& v, Fields& f);
    static void Remap(Ref<T>& v, Fields& f);
};

// Assets: {"asset": "Resources/Path"} or null.
template <class T> struct Codec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static bool Read(const Json& j, std::shared_ptr<T>& v, Fields& f) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        std::string p;
        if (j.is_string()) p = j.get<std::string>();
        else if (j.is_object() && j.contains("asset") && j["asset"].is_string()) p = j["asset"].get<std::string>();
        else {
            f.Error(std::string("expected {\"asset\": path}, found ") + detail::JsonKind(j));
            return false;
        }
        auto a = detail::LoadAssetForField(p, typeid(T), f);
        if (!a) return false;
        v = std::dynamic_pointer_cast<T>(a);
        if (!v) {
            f.Error("asset \"" + p + "\" is not a " + DemangledName(typeid(T)));
            return false;
        }
        return true;
    }
    static Json Write(const std::shared_ptr<T>& v, Fields& f) {
        if (!v) return nullptr;
        return Json{{"asset", detail::AssetPathOf(*v, f)}};
    }
    static void Remap(std::shared_ptr<T>&, Fields&) {}
};

// Plain records with their own Bind (nested objects in JSON). Optional hooks
// OnBeforeSave()/OnAfterLoad() run around writing and reading.
template <class T>
struct Codec<T, std::enable_if_t<detail::has_bind_v<T> && !std::is_base_of_v<Component, T> &&
                                 !std::is_base_of_v<Asset, T>>> {
    static bool Read(const Json& j, T& v, Fields& f);
    static Json Write(const T& v, Fields& f);
    static void Remap(T& v, Fields& f);
};

}  // namespace eng

#include "engine/core/Fields.inl"

// Member names of an enumeration, for JSON and for messages. Use at global scope:
//   ENG_ENUM_NAMES(Enum_过度类型, {"圆形遮罩", Enum_过度类型::圆形遮罩}, {"矩形遮罩", Enum_过度类型::矩形遮罩})
#define ENG_ENUM_NAMES(E, ...)                                                          \
    template <> struct eng::EnumNames<E> {                                              \
        static constexpr bool defined = true;                                           \
        static const std::vector<std::pair<const char*, E>>& items() {                  \
            static const std::vector<std::pair<const char*, E>> v{__VA_ARGS__};         \
            return v;                                                                   \
        }                                                                               \
    }
