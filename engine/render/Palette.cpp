/*
 * Looks up shared colours by name and lets a colour field refer to one as "@name". Such a
 * reference is resolved against the default palette while it is being read, and the name is kept
 * beside the value for saving.
 */
#include "engine/render/Palette.h"

#include "engine/core/Registry.h"
#include "engine/core/Resources.h"

namespace eng {

ENG_REGISTER(Palette);

std::optional<Color> Palette::Find(std::string_view name) const {
    auto it = colors.find(name);
    if (it == colors.end()) return std::nullopt;
    return it->second;
}

// The existence check makes a missing palette a plain nullptr, which the PaletteColor reader
// handles as a name not found.
std::shared_ptr<Palette> Palette::Default() {
    if (!Resources::Exists(kDefaultPath)) return nullptr;
    return Resources::LoadAsset<Palette>(kDefaultPath);
}

void Palette::Bind(Fields& f) { f("colors", colors); }

// Entries that fail to parse are left out and make the result false, while the good ones stay.
bool Codec<ColorTable>::Read(const Json& j, ColorTable& v, Fields& f) {
    if (!j.is_object()) {
        f.Error(std::string("expected an object of colours, found ") + detail::JsonKind(j));
        return false;
    }
    v.clear();
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        Fields sub = detail::ChildReader(f, it.value(), it.key());
        Color c;
        if (Codec<Color>::Read(it.value(), c, sub)) v[it.key()] = c;
        else ok = false;
    }
    return ok;
}

Json Codec<ColorTable>::Write(const ColorTable& v, Fields& f) {
    Json out = Json::object();
    for (auto& [k, c] : v) out[k] = Codec<Color>::Write(c, f);
    return out;
}

// The colour is copied here, so later changes to the palette do not reach v. An unknown name
// leaves v unchanged.
bool Codec<PaletteColor>::Read(const Json& j, PaletteColor& v, Fields& f) {
    if (j.is_string() && !j.get<std::string>().empty() && j.get<std::string>()[0] == '@') {
        std::string name = j.get<std::string>().substr(1);
        auto pal = Palette::Default();
        auto c = pal ? pal->Find(name) : std::nullopt;
        if (!c) {
            f.Error("no colour \"" + name + "\" in the palette " + Palette::kDefaultPath);
            return false;
        }
        v.value = *c;
        v.name = name;
        return true;
    }
    // Drops an earlier palette name; otherwise Write would save that name in place of the new
    // colour.
    v.name.clear();
    return Codec<Color>::Read(j, v.value, f);
}

// A set name wins over value, so the reference survives a load and save.
Json Codec<PaletteColor>::Write(const PaletteColor& v, Fields& f) {
    if (!v.name.empty()) return "@" + v.name;
    return Codec<Color>::Write(v.value, f);
}

}  // namespace eng
