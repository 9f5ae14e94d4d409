/*
 * Turns layer names into bit masks and back through the project settings, and reads and writes
 * masks as JSON, where one unknown name fails the whole list while GetMask just skips it.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/ProjectSettings.h"

namespace eng {

int LayerMask::NameToLayer(std::string_view name) { return ProjectSettings::Get().LayerFromName(name); }

std::string LayerMask::LayerToName(int layer) {
    // Checked before the cast to size_t, which would turn a negative layer into a huge index.
    if (layer < 0 || layer > 31) return "";
    return ProjectSettings::Get().layers[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view n : names) {
        int l = NameToLayer(n);
        // Layers 0 and 3 give 1 | 8 = 9.
        if (l >= 0) mask |= 1u << l;
    }
    return static_cast<int>(mask);
}

bool Codec<LayerMask>::Read(const Json& j, LayerMask& v, Fields& f) {
    if (j.is_number_integer()) {
        v.value = static_cast<int>(j.get<long long>());
        return true;
    }
    if (j.is_array()) {
        unsigned mask = 0;
        for (auto& e : j) {
            if (!e.is_string()) {
                f.Error(std::string("expected a layer name, found ") + detail::JsonKind(e));
                return false;
            }
            int l = LayerMask::NameToLayer(e.get<std::string>());
            if (l < 0) {
                f.Error("unknown layer \"" + e.get<std::string>() + "\"");
                return false;
            }
            mask |= 1u << l;
        }
        // Stored after the whole list has resolved, so a bad name leaves the old mask untouched.
        v.value = static_cast<int>(mask);
        return true;
    }
    f.Error(std::string("expected a layer mask (number or list of layer names), found ") + detail::JsonKind(j));
    return false;
}

// A mask read from names is written back as a number.
Json Codec<LayerMask>::Write(const LayerMask& v, Fields&) { return v.value; }

}  // namespace eng
