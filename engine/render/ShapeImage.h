#pragma once
// A picture described as shapes and colours, rasterised with anti-aliased edges.
// Coordinates are pixels with the origin at the lower-left corner, y up.
//
//   {"size": [64, 64], "background": "#00000000",
//    "shapes": [{"kind": "ellipse", "center": [32, 32], "radius": [28, 28], "color": "@skin",
//                "outline": "@ink", "outlineWidth": 3}]}
#include <string>
#include <vector>

#include "engine/core/DiskCache.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/Palette.h"

namespace eng {

class ShapeImage {
public:
    struct Shape {
        // "rect" (center, size, cornerRadius), "ellipse" (center, radius), "ring" (center,
        // radius, width), "polygon" (points), "line" (from, to, width; round caps).
        std::string kind = "rect";
        Vec2 center{0, 0};
        Vec2 size{0, 0};
        Vec2 radius{0, 0};
        float cornerRadius = 0;
        float rotation = 0;  // degrees, counter-clockwise about the center (rect, ellipse)
        std::vector<Vec2> points;
        Vec2 from{0, 0}, to{0, 0};
        float width = 1;
        PaletteColor color;
        // Optional vertical or horizontal gradient from `color` to `color2`.
        std::string gradient;  // "", "vertical" (color at the bottom), "horizontal" (color at the left)
        PaletteColor color2;
        PaletteColor outline{Color::Clear()};
        float outlineWidth = 0;

        void Bind(Fields& f);
        // Pixel bounds including the outline and one pixel of smoothing.
        void Bounds(Vec2& lo, Vec2& hi) const;
    };

    static constexpr int kMaxSize = 4096;  // largest side in pixels; a larger picture is refused

    IVec2 size{0, 0};
    PaletteColor background{Color::Clear()};
    std::vector<Shape> shapes;

    bool empty() const { return size.x <= 0 || size.y <= 0; }
    // RGBA, 4 bytes a pixel, bottom row first, straight (not premultiplied) alpha.
    std::vector<uint8_t> Rasterize() const;
    // Rasterize's pixels, from the picture cache when an earlier run kept them (and kept there
    // when it did not).
    std::vector<uint8_t> RasterizeKept() const;

    // The rasteriser's version: a change to its pixels changes it, so kept pictures go stale.
    static constexpr int kVersion = 1;
    // Pictures kept on disk ($XDG_CACHE_HOME/daru/pictures; DiskCache.h).
    static DiskCache& Cache();
    // The text a picture is kept by: the version and every value its pixels depend on (the
    // colours as they resolved, palette names aside).
    std::string KeyText() const;

    void Bind(Fields& f);
    void OnAfterLoad() {}
};

}  // namespace eng
