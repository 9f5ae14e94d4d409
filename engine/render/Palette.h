#pragma once
// Named colours shared by the art. Shape descriptions refer to them as "@name"; the
// palette is the asset "Sprites/Palette".
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace eng {

using ColorTable = std::map<std::string, Color, std::less<>>;

class Palette : public Asset {
public:
    static constexpr const char* kDefaultPath = "Sprites/Palette";

    ColorTable colors;

    std::optional<Color> Find(std::string_view name) const;
    // The default palette (loaded once from Resources); nullptr when it does not exist.
    static std::shared_ptr<Palette> Default();

    void Bind(Fields& f) override;
};

// A colour that may name a palette entry: "@name", "#rrggbb", "#rrggbbaa" or [r, g, b(, a)].
struct PaletteColor {
    Color value = Color::White();
    std::string name;  // palette entry when set
    PaletteColor() = default;
    PaletteColor(const Color& c) : value(c) {}
    operator const Color&() const { return value; }
};

template <> struct Codec<ColorTable> {
    static bool Read(const Json& j, ColorTable& v, Fields& f);
    static Json Write(const ColorTable& v, Fields& f);
    static void Remap(ColorTable&, Fields&) {}
};

template <> struct Codec<PaletteColor> {
    static bool Read(const Json& j, PaletteColor& v, Fields& f);
    static Json Write(const PaletteColor& v, Fields& f);
    static void Remap(PaletteColor&, Fields&) {}
};

}  // namespace eng
