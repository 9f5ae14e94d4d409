#pragma once
// A set of physics layers (bit i = layer i). In JSON: a number or a list of layer names.
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Fields.h"

namespace eng {

class LayerMask {
public:
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }
    constexpr bool Contains(int layer) const { return (value >> (layer & 31)) & 1; }

    // Layer number by name from the project settings; -1 when unknown.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);  // "" when unnamed
    // Mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... S>
        requires(sizeof...(S) > 0 && (std::is_convertible_v<const S&, std::string_view> && ...))
    static int GetMask(const S&... names) {
        return GetMask({std::string_view(names)...});
    }
};

template <> struct Codec<LayerMask> {
    static bool Read(const Json& j, LayerMask& v, Fields& f);
    static Json Write(const LayerMask& v, Fields& f);
    static void Remap(LayerMask&, Fields&) {}
};

}  // namespace eng
