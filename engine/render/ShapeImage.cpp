/*
 * Turns a list of vector shapes into RGBA bytes. For each shape, in list order, Rasterize walks
 * the pixels of its bounding box, takes the signed distance from the pixel centre to the shape's
 * edge, and blends the colour by the coverage that distance gives, so later shapes lie over
 * earlier ones. RasterizeKept puts the disk cache in front of this, under a key text that spells
 * out every input of the picture. A new field that changes the drawing therefore has to go into
 * Bind, Rasterize and KeyText alike.
 */
#include "engine/render/ShapeImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {
namespace {

// A turn by an angle whose cosine and sine are c and s.
Vec2 Rotate(Vec2 p, float c, float s) { return {p.x * c - p.y * s, p.x * s + p.y * c}; }

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa = p - a, ba = b - a;
    float len2 = glm::dot(ba, ba);
    // The nearest point is clamped to the segment's ends, which rounds the caps of a line. When
    // both ends coincide, h is 0 and the result is the distance to that point, without a division
    // by zero.
    float h = len2 > 0 ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h);
}

float EllipseDistance(Vec2 p, Vec2 r) {
    r = glm::max(r, Vec2(1e-3f));
    // A circle has an exact distance, so the estimate below is left to real ellipses.
    if (std::abs(r.x - r.y) < 1e-4f) return glm::length(p) - r.x;
    // First-order estimate: good to a fraction of a pixel near the edge, where it matters.
    float k0 = glm::length(p / r);
    float k1 = glm::length(p / (r * r));
    // At the centre k1 goes to zero and the quotient would be 0/0; the edge is nearest along the
    // shorter radius.
    if (k1 < 1e-6f) return -std::min(r.x, r.y);
    return k0 * (k0 - 1.0f) / k1;
}

struct Rgba {
    float r, g, b, a;
};

// Source-over for straight alpha: the colours are weighted by their alphas and divided by the
// resulting alpha. Half-covered opaque red over a clear pixel gives full red with alpha 0.5, not a
// darkened red.
void Over(Rgba& dst, const Color& src, float coverage) {
    float sa = src.a * coverage;
    if (sa <= 0) return;
    float oa = sa + dst.a * (1 - sa);
    if (oa <= 0) return;
    dst.r = (src.r * sa + dst.r * dst.a * (1 - sa)) / oa;
    dst.g = (src.g * sa + dst.g * dst.a * (1 - sa)) / oa;
    dst.b = (src.b * sa + dst.b * dst.a * (1 - sa)) / oa;
    dst.a = oa;
}

// A ramp one pixel wide centred on the edge: distance -0.5 gives 1, 0 gives 0.5, and 0.5 gives 0.
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// A pixel bound of a shape's box, clamped to 0..limit (NaN and infinities included).
int PixelBound(float v, int limit) {
    // Written as negated comparisons because a NaN fails both v > 0 and v <= 0; here it ends up as
    // 0 and never reaches the cast, which is undefined for values an int can't hold.
    if (!(v > 0)) return 0;
    if (!(v < static_cast<float>(limit))) return limit;
    return static_cast<int>(v);
}

enum class Kind { Rect, Ellipse, Ring, Polygon, Line, Unknown };

Kind KindOf(const std::string& kind) {
    return kind == "rect"      ? Kind::Rect
           : kind == "ellipse" ? Kind::Ellipse
           : kind == "ring"    ? Kind::Ring
           : kind == "polygon" ? Kind::Polygon
           : kind == "line"    ? Kind::Line
                               : Kind::Unknown;
}

bool KnownKind(const std::string& kind) { return KindOf(kind) != Kind::Unknown; }

// A shape with what its signed distance (pixels, negative inside) needs at every pixel worked out
// once: its kind, and the cosine and sine of its turn back.
struct Prepared {
    // Held by reference, so the shape has to outlive this object.
    const ShapeImage::Shape& s;
    Kind kind = KindOf(s.kind);
    float c = 1, sn = 0;

    explicit Prepared(const ShapeImage::Shape& shape) : s(shape) {
        // The angle is negated because the pixel is turned back into the shape's own axes, where
        // the box or ellipse is upright.
        const float a = glm::radians(-s.rotation);
        c = std::cos(a);
        sn = std::sin(a);
    }

    float Distance(Vec2 p) const {
        switch (kind) {
            case Kind::Rect: {
                Vec2 q = Rotate(p - s.center, c, sn);
                Vec2 b = s.size * 0.5f;
                float r = std::clamp(s.cornerRadius, 0.0f, std::min(b.x, b.y));
                // The box is shrunk by the corner radius and the distance to it reduced by r
                // again, which rounds the corners. For size 20 x 10 and radius 2, the offset (10,
                // 0) gives d = (2, -3) and a distance of 2 - 2 = 0, on the edge; the corner (10,
                // 5) gives 2.83 - 2 = 0.83, outside.
                Vec2 d = glm::abs(q) - b + Vec2(r);
                return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.0f) - r;
            }
            case Kind::Ellipse: return EllipseDistance(Rotate(p - s.center, c, sn), s.radius);
            // The radius describes the middle of the band, which reaches half the width to either
            // side.
            case Kind::Ring: return std::abs(EllipseDistance(Rotate(p - s.center, c, sn), s.radius)) - s.width * 0.5f;
            case Kind::Line: return SegmentDistance(p, s.from, s.to) - s.width * 0.5f;
            case Kind::Polygon: {
                const auto& points = s.points;
                if (points.size() < 3) return 1e30f;
                float d = 1e30f;
                bool inside = false;
                for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                    Vec2 a = points[j], b = points[i];
                    d = std::min(d, SegmentDistance(p, a, b));
                    // Even-odd test with a ray towards larger x. The half-open comparison counts a
                    // vertex shared by two edges once and skips horizontal edges, so a.y - b.y is
                    // never zero here. Areas that the outline encloses twice count as outside.
                    if (((b.y > p.y) != (a.y > p.y)) && (p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x))
                        inside = !inside;
                }
                return inside ? -d : d;
            }
            case Kind::Unknown: break;
        }
        // Far enough away that Rasterize skips the pixel.
        return 1e30f;
    }
};

}  // namespace

void ShapeImage::Shape::Bind(Fields& f) {
    f("kind", kind)("center", center)("size", size)("radius", radius)("cornerRadius", cornerRadius);
    f("rotation", rotation)("points", points)("from", from)("to", to)("width", width);
    f("color", color)("gradient", gradient)("color2", color2)("outline", outline)("outlineWidth", outlineWidth);
    if (f.reading()) {
        if (!KnownKind(kind)) f.Error("unknown shape kind \"" + kind + "\"", "kind");
        if (kind == "polygon" && points.size() < 3) f.Error("a polygon needs at least 3 points", "points");
        if (!gradient.empty() && gradient != "vertical" && gradient != "horizontal")
            f.Error("gradient is \"vertical\" or \"horizontal\"", "gradient");
    }
}

void ShapeImage::Shape::Bounds(Vec2& lo, Vec2& hi) const {
    float pad = outlineWidth + 2;
    if (kind == "rect" || kind == "ellipse" || kind == "ring") {
        Vec2 ext = kind == "rect" ? size * 0.5f : radius + Vec2(kind == "ring" ? width * 0.5f : 0);
        // A turned shape gets a square with the half diagonal as its half side, which holds it at
        // any angle. A half extent of (3, 4) gives 5 each way.
        float e = rotation != 0 ? glm::length(ext) : 0;
        Vec2 half = rotation != 0 ? Vec2(e) : ext;
        lo = center - half - Vec2(pad);
        hi = center + half + Vec2(pad);
    } else if (kind == "line") {
        lo = glm::min(from, to) - Vec2(width * 0.5f + pad);
        hi = glm::max(from, to) + Vec2(width * 0.5f + pad);
    } else {
        // Starts inverted: without points lo stays above hi, and the pixel loops of Rasterize
        // don't run.
        lo = Vec2(1e30f);
        hi = Vec2(-1e30f);
        for (auto& q : points) {
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
        }
        lo -= Vec2(pad);
        hi += Vec2(pad);
    }
}

void ShapeImage::Bind(Fields& f) {
    f("size", size)("background", background)("shapes", shapes);
    if (f.reading() && (size.x < 0 || size.y < 0 || size.x > kMaxSize || size.y > kMaxSize)) {
        f.Error("size must lie within 0.." + std::to_string(kMaxSize), "size");
        size = IVec2(0, 0);  // refused: nothing is rasterised
    }
}

std::vector<uint8_t> ShapeImage::Rasterize() const {
    const int w = std::max(0, size.x), h = std::max(0, size.y);
    const Color& bg = background;
    std::vector<Rgba> px(static_cast<size_t>(w) * h, Rgba{bg.r, bg.g, bg.b, bg.a});
    for (const Shape& s : shapes) {
        const Prepared shape(s);
        if (shape.kind == Kind::Unknown) continue;  // reported when read
        const bool vertical = s.gradient == "vertical", graded = !s.gradient.empty();
        Vec2 lo, hi;
        s.Bounds(lo, hi);
        // Takes off the padding Bounds added, so the gradient runs over the shape's own extent. It
        // follows the picture's axes, not the shape's rotation, and for a turned shape spans the
        // enlarged square.
        const Vec2 glo = lo + Vec2(s.outlineWidth + 2), ghi = hi - Vec2(s.outlineWidth + 2);  // gradient span
        int x0 = PixelBound(std::floor(lo.x), w), y0 = PixelBound(std::floor(lo.y), h);
        int x1 = PixelBound(std::ceil(hi.x), w), y1 = PixelBound(std::ceil(hi.y), h);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Vec2 p(x + 0.5f, y + 0.5f);
                float d = shape.Distance(p);
                // Coverage is zero from here on, for the outline as well, since that lies inside
                // the edge.
                if (d > 0.5f) continue;
                Rgba& dst = px[static_cast<size_t>(y) * w + x];
                Color fill = s.color;
                if (graded) {
                    // The span is at least one pixel, so a flat shape doesn't divide by zero.
                    float t = vertical ? (p.y - glo.y) / std::max(1.0f, ghi.y - glo.y)
                                       : (p.x - glo.x) / std::max(1.0f, ghi.x - glo.x);
                    fill = Color::Lerp(s.color, s.color2, std::clamp(t, 0.0f, 1.0f));
                }
                if (s.outlineWidth > 0 && s.outline.value.a > 0) {
                    // The outline colour first covers the whole shape, then the fill goes over it
                    // with its edge moved inwards by the outline width. With a width of 3, a pixel
                    // at distance -1 has fill coverage 0 and keeps the outline; at -4 the fill
                    // covers it fully.
                    Over(dst, s.outline, Coverage(d));
                    Over(dst, fill, Coverage(d + s.outlineWidth));
                } else {
                    Over(dst, fill, Coverage(d));
                }
            }
        }
    }
    std::vector<uint8_t> out(px.size() * 4);
    // Rounded half up, as lround rounds these non-negative values (exact in doubles).
    auto to8 = [](float v) { return static_cast<uint8_t>(double(std::clamp(v, 0.0f, 1.0f) * 255.0f) + 0.5); };
    for (size_t i = 0; i < px.size(); ++i) {
        out[i * 4 + 0] = to8(px[i].r);
        out[i * 4 + 1] = to8(px[i].g);
        out[i * 4 + 2] = to8(px[i].b);
        out[i * 4 + 3] = to8(px[i].a);
    }
    return out;
}

DiskCache& ShapeImage::Cache() {
    static DiskCache cache("pictures", "DARUPIC1", kVersion, "rgba");
    return cache;
}

std::string ShapeImage::KeyText() const {
    std::string k = "shapes " + std::to_string(kVersion);
    auto num = [&](float v) {
        char b[32];
        // Hexadecimal floats are written exactly, so two pictures that differ in the last bit of a
        // value get different keys.
        std::snprintf(b, sizeof b, " %a", double(v));
        k += b;
    };
    auto vec = [&](Vec2 v) {
        num(v.x);
        num(v.y);
    };
    auto color = [&](const Color& c) {
        for (float v : {c.r, c.g, c.b, c.a}) num(v);
    };
    k += " size " + std::to_string(size.x) + " " + std::to_string(size.y) + " bg";
    color(background.value);
    for (const Shape& s : shapes) {
        k += " | " + s.kind;
        for (Vec2 v : {s.center, s.size, s.radius}) vec(v);
        num(s.cornerRadius);
        num(s.rotation);
        // The count tells where the points end and the numbers after them begin.
        k += " pts " + std::to_string(s.points.size());
        for (Vec2 p : s.points) vec(p);
        vec(s.from);
        vec(s.to);
        num(s.width);
        color(s.color.value);
        k += " g " + s.gradient;
        color(s.color2.value);
        color(s.outline.value);
        num(s.outlineWidth);
    }
    return k;
}

std::vector<uint8_t> ShapeImage::RasterizeKept() const {
    const size_t bytes = size_t(std::max(0, size.x)) * size_t(std::max(0, size.y)) * 4;
    DiskCache& cache = Cache();
    // Nothing to keep for an empty picture, and nowhere to keep it without a cache folder.
    if (bytes == 0 || cache.Folder().empty()) return Rasterize();
    const std::string key = KeyText(), path = cache.EntryPath(key);
    std::vector<uint8_t> px(bytes);
    // On a miss the buffer's contents don't matter: it is replaced by a fresh drawing, which is
    // then stored for the next call.
    if (cache.Load(path, key, bytes, 1, px.data())) return px;
    px = Rasterize();
    cache.Store(path, key, px.data(), px.size(), 1);
    return px;
}

}  // namespace eng
