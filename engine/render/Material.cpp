/*
 * Keeps a material's shader choice and its named float and colour properties, and reads and writes
 * them as JSON. Property names can be traded for integer ids from one table shared by the whole
 * program; the id overloads turn an id back into its name and use the same string-keyed maps. The
 * shader is held as a name and a kind that must agree, so code that sets the name alone has to go
 * through SetShader afterwards.
 */
#include "engine/render/Material.h"

#include <deque>
#include <unordered_map>

#include "engine/core/Registry.h"

namespace eng {

ENG_REGISTER(Material);

namespace {
// names[id] is the name behind an id and byName is its inverse. Nothing is removed, so ids run 0,
// 1, 2 in order of first use. A deque leaves its elements in place on push_back, which keeps the
// references PropertyName returns valid.
struct Ids {
    std::unordered_map<std::string, int> byName;
    std::deque<std::string> names;
};
Ids& IdTable() {
    static Ids ids;
    return ids;
}
struct ShaderName {
    const char* name;
    ShaderKind kind;
};
constexpr ShaderName kShaders[] = {
    {"Sprite", ShaderKind::Sprite}, {"Additive", ShaderKind::Additive}, {"CircleMask", ShaderKind::CircleMask}};
}  // namespace

Material::Material(std::string_view shader) { SetShader(shader); }

int Material::PropertyToID(std::string_view name) {
    auto& t = IdTable();
    std::string n(name);
    auto it = t.byName.find(n);
    if (it != t.byName.end()) return it->second;
    int id = static_cast<int>(t.names.size());
    t.names.push_back(n);
    t.byName.emplace(std::move(n), id);
    return id;
}

const std::string& Material::PropertyName(int id) {
    static const std::string none;
    auto& t = IdTable();
    if (id < 0 || id >= static_cast<int>(t.names.size())) return none;
    return t.names[id];
}

bool Material::IsShader(std::string_view name) {
    for (auto& s : kShaders)
        if (name == s.name) return true;
    return false;
}

bool Material::SetShader(std::string_view name) {
    for (auto& s : kShaders)
        if (name == s.name) {
            shader_ = s.name;
            kind_ = s.kind;
            return true;
        }
    return false;
}

void Material::SetFloat(std::string_view name, float v) {
    // PropertyName gives an empty name for an id out of range, so such a write is dropped here.
    if (name.empty()) return;
    auto it = floats_.find(name);
    if (it != floats_.end()) it->second = v;
    else floats_.emplace(std::string(name), v);
}

float Material::GetFloat(std::string_view name) const { return GetFloat(name, 0.0f); }

float Material::GetFloat(std::string_view name, float fallback) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

void Material::SetColor(std::string_view name, const Color& c) {
    if (name.empty()) return;
    auto it = colors_.find(name);
    if (it != colors_.end()) it->second = c;
    else colors_.emplace(std::string(name), c);
}

Color Material::GetColor(std::string_view name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? Color::White() : it->second;
}

std::shared_ptr<Material> Material::Clone() const {
    // Only these four fields are copied; the Asset base stays as a new object has it.
    auto m = std::make_shared<Material>();
    m->shader_ = shader_;
    m->kind_ = kind_;
    m->floats_ = floats_;
    m->colors_ = colors_;
    return m;
}

void Material::Bind(Fields& f) {
    f("shader", shader_)("floats", floats_)("colors", colors_);
    // Reading fills shader_ alone, so SetShader brings kind_ in line. The error is built before
    // the fallback overwrites the rejected name.
    if (f.reading() && !SetShader(shader_)) {
        f.Error("unknown shader \"" + shader_ + "\" (built in: Sprite, Additive, CircleMask)", "shader");
        SetShader("Sprite");
    }
}

bool Codec<FloatTable>::Read(const Json& j, FloatTable& v, Fields& f) {
    if (!j.is_object()) {
        f.Error(std::string("expected an object of numbers, found ") + detail::JsonKind(j));
        return false;
    }
    v.clear();
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // A bad entry is reported under its key and skipped while the others are kept: {"a": 1,
        // "b": "x"} stores a and returns false.
        if (!it.value().is_number()) {
            f.Error("expected a number", it.key());
            ok = false;
            continue;
        }
        float x = 0;
        if (!detail::ReadFloat(it.value(), x, f, it.key())) {
            ok = false;
            continue;
        }
        v[it.key()] = x;
    }
    return ok;
}

Json Codec<FloatTable>::Write(const FloatTable& v, Fields&) {
    Json out = Json::object();
    for (auto& [k, x] : v) out[k] = x;
    return out;
}

}  // namespace eng
