/*
 * Holds one shared list of layer names in which a name's position is its sort index. Set replaces
 * the whole list, so indices obtained earlier may no longer match.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>

namespace eng {
namespace {
std::vector<std::string> Defaults() { return {"Background", "Default", "Foreground", "Effect"}; }
std::vector<std::string>& List() {
    static std::vector<std::string> names = Defaults();
    return names;
}
}  // namespace

const std::vector<std::string>& SortingLayers::Names() { return List(); }

int SortingLayers::Find(std::string_view name) {
    auto& l = List();
    auto it = std::find(l.begin(), l.end(), name);
    return it == l.end() ? -1 : int(it - l.begin());
}

int SortingLayers::IndexOf(std::string_view name) {
    int i = Find(name);
    return i >= 0 ? i : std::max(0, Find("Default"));
}

void SortingLayers::Set(std::vector<std::string> names) {
    // Inserting at the front shifts the given names up by one: {"A"} becomes {"Default", "A"},
    // with "A" at 1.
    if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
    List() = std::move(names);
}

void SortingLayers::ResetToDefaults() { List() = Defaults(); }

}  // namespace eng
