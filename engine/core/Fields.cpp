/*
 * Binds declared fields to JSON and supplies the non-template codecs. A Fields object carries a
 * mode, a JSON node and a path, while the FieldContext it points to holds the file name, resource
 * root and error list shared by a whole operation. The codecs check the JSON kind first, report a
 * mismatch through Fields::Error and return false, assigning their target only once the value has
 * parsed. Resource references are resolved against the context's root and checked to lie inside it
 * before anything is loaded.
 */
#include "engine/core/Fields.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"

namespace eng {

// The base context has no tree to search, so the resolver is dropped uncalled and the reference
// becomes an error.
void FieldContext::AddFixup(const std::string& path, std::function<bool(SceneObject*)>, std::string where) {
    if (errors) errors->push_back(file + ": " + where + ": references by path (\"" + path + "\") need an object tree");
}
// With no tree here, every object counts as outside it: an empty path when writing, nullptr when
// copying.
std::string FieldContext::PathOf(const SceneObject&) const { return {}; }
SceneObject* FieldContext::CopyOf(const SceneObject&) const { return nullptr; }
Component* FieldContext::CopyOfComponent(const Component&) const { return nullptr; }

// Only pointers to json and ctx are kept, so both must outlive the returned Fields.
Fields Fields::Reader(const Json& json, FieldContext& ctx, std::string jsonPath) {
    Fields f(Mode::Read, &ctx);
    f.in_ = &json;
    f.path_ = std::move(jsonPath);
    return f;
}

Fields Fields::Writer(Json& out, FieldContext& ctx) {
    // An existing object keeps its keys; any other value, null included, is replaced by an empty
    // object.
    if (!out.is_object()) out = Json::object();
    Fields f(Mode::Write, &ctx);
    f.out_ = &out;
    return f;
}

std::vector<std::string> Fields::UnclaimedKeys(std::initializer_list<const char*> allowed) const {
    std::vector<std::string> out;
    // A writer has no input node, so it reports no keys.
    if (!in_ || !in_->is_object()) return out;
    for (auto it = in_->begin(); it != in_->end(); ++it) {
        bool claimed = false;
        for (auto& c : claimed_) claimed = claimed || c == it.key();
        for (auto* a : allowed) claimed = claimed || it.key() == a;
        if (!claimed) out.push_back(it.key());
    }
    return out;
}

void Fields::Error(const std::string& message, const std::string& key) const {
    // Without an error list the message is dropped; callers still learn of the failure from the
    // codec's false.
    if (!ctx_ || !ctx_->errors) return;
    // With file "a.json", path "/items" and key "0" the entry starts "a.json: /items/0: "; an
    // empty path prints as "/".
    std::string p = key.empty() ? path_ : path_ + "/" + key;
    ctx_->errors->push_back(ctx_->file + ": " + (p.empty() ? "/" : p) + ": " + message);
}

// Runs Bind twice over one shared pointer list: src fills it, then dst consumes it. The order
// matters, and both must bind the same fields in the same sequence for the entries to pair up.
void CopyFields(Component& src, Component& dst, FieldContext& ctx) {
    std::vector<const void*> ptrs;
    Fields collect(Fields::Mode::Collect, &ctx);
    collect.collected = &ptrs;
    src.Bind(collect);
    Fields apply(Fields::Mode::Apply, &ctx);
    apply.collected = &ptrs;
    dst.Bind(apply);
}

namespace detail {

Fields ChildReader(const Fields& parent, const Json& j, const std::string& key) {
    // The parent's context is dereferenced, so it must not be null; sharing it puts nested errors
    // in the same list.
    return Fields::Reader(j, *parent.context(), parent.jsonPath() + "/" + key);
}

const char* JsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "a list";
        case Json::value_t::string: return "a string";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number";
        default: return "something else";
    }
}

bool NumberToFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // The range is tested in double because converting an out-of-range double to float is
    // undefined. On failure out keeps its old value.
    if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

bool ReadFloat(const Json& j, float& out, Fields& f, const std::string& key) {
    if (NumberToFloat(j, out)) return true;
    if (!j.is_number()) f.Error(std::string("expected a number, found ") + JsonKind(j), key);
    else f.Error("expected a number within a float's range (3.4e38), found " + j.dump(), key);
    return false;
}

bool ReadFloats(const Json& j, float* out, int n, Fields& f) {
    static const char* names[] = {"x", "y", "z", "w"};
    if (j.is_array()) {
        // Shorter lists are accepted down to two: with n = 3, [1, 2] sets out[0] and out[1] and
        // leaves out[2] as the caller set it, while [1] is refused.
        if (static_cast<int>(j.size()) < 2 || static_cast<int>(j.size()) > n) {
            f.Error("expected a list of " + std::to_string(n) + " numbers");
            return false;
        }
        for (size_t i = 0; i < j.size(); ++i) {
            // Checked before ReadFloat so that a wrong kind is reported at the list's own path; a
            // number out of range is reported at its index.
            if (!j[i].is_number()) {
                f.Error("expected numbers in the list");
                return false;
            }
            if (!ReadFloat(j[i], out[i], f, std::to_string(i))) return false;
        }
        return true;
    }
    if (j.is_object()) {
        // Absent names keep the caller's value, so {"y": 5} over zeros gives 0, 5, 0. n may be at
        // most 4, the length of names. A later failure can leave earlier elements written, which
        // is why callers pass a temporary array.
        for (int i = 0; i < n; ++i)
            if (j.contains(names[i]) && !ReadFloat(j[names[i]], out[i], f, names[i])) return false;
        return true;
    }
    f.Error(std::string("expected a list of numbers, found ") + JsonKind(j));
    return false;
}

Object* TargetOf(const ObjectHandle& h) { return h.get(); }

SceneObject* ObjectOfTarget(Object* target) {
    if (!target) return nullptr;
    if (auto* so = dynamic_cast<SceneObject*>(target)) return so;
    // A component stands for the object that owns it.
    if (auto* c = dynamic_cast<Component*>(target)) return &c->object();
    return nullptr;
}

namespace {
std::string RootOf(Fields& f) { return f.context() ? f.context()->root : std::string(); }
}  // namespace

namespace {
// The resource path a field names, or "" with an error when it would leave its root.
std::string FieldPath(const std::string& written, Fields& f) {
    std::string p = Resources::Resolve(written, RootOf(f)), why;
    if (Resources::InsideRoot(p, &why)) return p;
    f.Error("resource path \"" + written + "\" is refused: " + why);
    return {};
}
}  // namespace

SceneObject* TemplateRoot(const std::string& path, Fields& f) {
    std::string p = FieldPath(path, f);
    // A refused path was already reported by FieldPath, so no second error is added.
    if (p.empty()) return nullptr;
    SceneObject* root = Resources::LoadTemplate(p);
    if (!root) f.Error("no template \"" + path + "\"");
    return root;
}

// The type argument is not used here; the shared_ptr codec casts the result and reports a wrong
// type itself.
std::shared_ptr<Asset> LoadAssetForField(const std::string& path, std::type_index, Fields& f) {
    std::string p = FieldPath(path, f);
    if (p.empty()) return nullptr;
    auto a = Resources::LoadAsset(p);
    if (!a) f.Error("no asset \"" + path + "\"");
    return a;
}

std::string AssetPathOf(const Asset& a, Fields& f) {
    // An asset without a path yields an empty string instead of going through Relative.
    return a.path().empty() ? std::string() : Resources::Relative(a.path(), RootOf(f));
}

}  // namespace detail

bool Codec<std::string>::Read(const Json& j, std::string& v, Fields& f) {
    if (!j.is_string()) {
        f.Error(std::string("expected a string, found ") + detail::JsonKind(j));
        return false;
    }
    v = j.get<std::string>();
    return true;
}

bool Codec<Color>::Read(const Json& j, Color& v, Fields& f) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Alpha starts at 255, so "#rrggbb" is opaque: "#ff8000" gives 255, 128, 0, 255, or about
        // 1, 0.5, 0, 1 after division.
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length test matters because sscanf ignores trailing text. A match needs no work of
        // its own and falls through to the conversion below.
        if (s.size() == 7 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%02x%02x%02x", &r, &g, &b) == 3) {
        } else if (s.size() == 9 && s[0] == '#' &&
                   std::sscanf(s.c_str() + 1, "%02x%02x%02x%02x", &r, &g, &b, &a) == 4) {
        } else {
            f.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
            return false;
        }
        v = Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
        return true;
    }
    // Three-element lists keep alpha at 1. List components are used as written, not divided by
    // 255.
    float c[4] = {1, 1, 1, 1};
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) {
                f.Error("expected numbers in the colour");
                return false;
            }
            if (!detail::ReadFloat(j[i], c[i], f, std::to_string(i))) return false;
        }
        v = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    f.Error(std::string("expected a colour, found ") + detail::JsonKind(j));
    return false;
}

// The list form keeps the float components, which two hex digits per channel would round.
Json Codec<Color>::Write(const Color& v, Fields&) { return Json::array({v.r, v.g, v.b, v.a}); }

bool Codec<Quat>::Read(const Json& j, Quat& v, Fields& f) {
    if (j.is_number()) {
        float z = 0;
        if (!detail::ReadFloat(j, z, f)) return false;
        v = QuatFromZ(z);
        return true;
    }
    float e[3] = {0, 0, 0};
    // The exact size is required here because ReadFloats would also accept two elements.
    if (j.is_array() && j.size() == 3) {
        if (!detail::ReadFloats(j, e, 3, f)) return false;
        v = QuatFromEuler(Vec3(e[0], e[1], e[2]));
        return true;
    }
    f.Error(std::string("expected degrees about z or [x, y, z] degrees, found ") + detail::JsonKind(j));
    return false;
}

Json Codec<Quat>::Write(const Quat& v, Fields&) {
    Vec3 e = EulerFromQuat(v);
    // A rotation with x and y within 1e-4 degrees of zero is written as one number: (0, 0, 90)
    // becomes 90, which Read turns back through QuatFromZ. The small x and y are lost; (10, 0, 90)
    // is written as a list.
    if (std::abs(e.x) < 1e-4f && std::abs(e.y) < 1e-4f) return e.z;
    return Json::array({e.x, e.y, e.z});
}

}  // namespace eng
