/*
 * Describes an area by its origin corner and size, and reads or writes it as four JSON numbers.
 * The far edges are computed from origin plus size, so the tests for empty, contained and
 * overlapping areas all rest on w and h being positive. Edges are half-open: a point on x + w
 * belongs to the neighbour, and rectangles that only touch do not overlap.
 */
#pragma once
// Axis-aligned rectangle: x, y of the lower-left corner, width and height (y up).
#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace eng {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
    static Rect MinMax(float x0, float y0, float x1, float y1) { return {x0, y0, x1 - x0, y1 - y0}; }

    float xMax() const { return x + w; }
    float yMax() const { return y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    Vec2 size() const { return {w, h}; }
    bool empty() const { return w <= 0 || h <= 0; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    bool Overlaps(const Rect& o) const { return x < o.xMax() && o.x < xMax() && y < o.yMax() && o.y < yMax(); }
    // Disjoint inputs give zero width or height, not a negative one: spans 0..2 and 5..6 yield x
    // 5, w max(0, 2 - 5) = 0, which empty() reports.
    Rect Intersect(const Rect& o) const {
        float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    bool operator==(const Rect&) const = default;
};

// In JSON: [x, y, w, h].
template <> struct Codec<Rect> {
    static bool Read(const Json& j, Rect& v, Fields& f) {
        // Parsed into a temporary first, so v keeps its old value when reading fails.
        float t[4] = {0, 0, 0, 0};
        if (!j.is_array() || j.size() != 4) {
            f.Error("expected [x, y, w, h]");
            return false;
        }
        if (!detail::ReadFloats(j, t, 4, f)) return false;
        v = Rect(t[0], t[1], t[2], t[3]);
        return true;
    }
    static Json Write(const Rect& v, Fields&) { return Json::array({v.x, v.y, v.w, v.h}); }
    static void Remap(Rect&, Fields&) {}
};

}  // namespace eng
