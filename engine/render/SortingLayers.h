#pragma once
// Sorting layers, drawn in list order (first at the back). Built in: "Background",
// "Default", "Foreground", "Effect". An unknown name sorts as "Default".
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class SortingLayers {
public:
    static const std::vector<std::string>& Names();
    // -1 for an unknown name.
    static int Find(std::string_view name);
    // Index for sorting: unknown names give the index of "Default".
    static int IndexOf(std::string_view name);
    static void Set(std::vector<std::string> names);  // must contain "Default"
    static void ResetToDefaults();
};

}  // namespace eng
