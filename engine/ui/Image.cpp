/*
 * Turns a sprite and the fill settings into draw calls. Drawing first fits the rectangle to the
 * sprite's aspect if asked, then picks the texture and uv area, and branches on the image type.
 * Simple, sliced and straight fills all end in Graphic::DrawPiece, while a partial radial fill
 * builds its own triangle fan. Without a sprite the same paths draw flat colour, and a sliced
 * image falls back to a single piece.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace eng {

ENG_REGISTER(Image);

Image::Image() = default;
Image::~Image() = default;

// Keeps the full extent on the tighter axis and shares the spare space on the other by the pivot.
// A square sprite in a 200 x 100 rectangle at x = -100 becomes 100 wide; the pivot is 0.5, so x
// moves by 50 to -50.
Rect Image::DrawRect(const Rect& r) const {
    if (!preserveAspect || !sprite || r.w <= 0 || r.h <= 0) return r;
    const Rect& sr = sprite->rect();
    if (sr.w <= 0 || sr.h <= 0) return r;
    const float spriteAspect = sr.w / sr.h, rectAspect = r.w / r.h;
    // The rectangle is in own space, whose origin is the pivot, so x = -50 with width 200 means a
    // pivot of 0.25.
    const Vec2 pivot(-r.x / r.w, -r.y / r.h);
    Rect out = r;
    if (spriteAspect > rectAspect) {
        out.h = r.w / spriteAspect;
        out.y += (r.h - out.h) * pivot.y;
    } else {
        out.w = r.h * spriteAspect;
        out.x += (r.w - out.w) * pivot.x;
    }
    return out;
}

namespace {

// Nine pieces from the sprite's border.
void DrawSliced(const GraphicDrawArgs& a, const Sprite& s, const Texture* tex, const Rect& r, const Rect& uv,
                float multiplier, const Material* m) {
    const Vec4 b = s.border();  // left, bottom, right, top in sprite pixels
    // Canvas units per border pixel: a sprite of 200 pixels per unit with multiplier 1 gives 0.5.
    // The lower bound keeps a zero or negative multiplier from dividing by zero or turning the
    // borders inside out.
    const float unitsPerPixel = Sprite::kDefaultPixelsPerUnit / (s.pixelsPerUnit() * std::max(multiplier, 1e-4f));
    float l = b.x * unitsPerPixel, bo = b.y * unitsPerPixel, rr = b.z * unitsPerPixel, t = b.w * unitsPerPixel;
    // Borders wider than the rectangle shrink in proportion.
    if (l + rr > r.w && l + rr > 0) {
        // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and the
        // middle column collapses.
        const float k = r.w / (l + rr);
        l *= k;
        rr *= k;
    }
    if (bo + t > r.h && bo + t > 0) {
        const float k = r.h / (bo + t);
        bo *= k;
        t *= k;
    }
    const Rect& sr = s.rect();
    const float sw = sr.w > 0 ? sr.w : 1, sh = sr.h > 0 ? sr.h : 1;
    const float xs[4] = {r.x, r.x + l, r.xMax() - rr, r.xMax()};
    const float ys[4] = {r.y, r.y + bo, r.yMax() - t, r.yMax()};
    // The texture cuts use the border in sprite pixels, not the shrunken sizes, so a squeezed
    // corner still shows its whole artwork instead of a cropped part.
    const float us[4] = {uv.x, uv.x + uv.w * (b.x / sw), uv.xMax() - uv.w * (b.z / sw), uv.xMax()};
    const float vs[4] = {uv.y, uv.y + uv.h * (b.y / sh), uv.yMax() - uv.h * (b.w / sh), uv.yMax()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            Graphic::DrawPiece(a, tex, Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]),
                               Rect::MinMax(us[i], vs[j], us[i + 1], vs[j + 1]), m);
}

// Point where a ray from the centre at `deg` leaves the unit square, normalised (0..1).
Vec2 SquarePoint(float deg) {
    // Scaling the larger component to 1 puts the point on the square's edge: 0 degrees gives (1,
    // 0.5), 45 degrees gives (1, 1). Sine and cosine are never both zero, so the division holds.
    const float rad = glm::radians(deg);
    Vec2 d(std::cos(rad), std::sin(rad));
    const float k = 1.0f / std::max(std::fabs(d.x), std::fabs(d.y));
    return (d * k + Vec2(1)) * 0.5f;
}

// Builds a fan around the centre: the start edge, each corner passed, then the end edge. Half a
// turn counter-clockwise from the bottom uses -90, -45, 45 and 90 degrees, making three triangles.
void DrawRadial(const GraphicDrawArgs& a, const Texture* tex, const Rect& r, const Rect& uv, float amount,
                int origin, bool clockwise, const Material* m) {
    static const float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    // The double modulo also wraps negative origins, so -1 means left.
    const float start = kStart[((origin % 4) + 4) % 4];
    const float sweep = amount * 360.0f * (clockwise ? -1.0f : 1.0f);
    std::vector<float> angles{start};
    // Corners (45 + 90k degrees) passed on the way.
    const float dir = sweep < 0 ? -1.0f : 1.0f;
    // First corner beyond the start in the sweep direction: from -90 this is -45 counter-clockwise
    // and -135 clockwise.
    float corner = dir > 0 ? std::floor((start - 45) / 90) * 90 + 45 + 90 : std::ceil((start - 45) / 90) * 90 + 45 - 90;
    while ((corner - start) * dir < std::fabs(sweep)) {
        angles.push_back(corner);
        corner += 90 * dir;
    }
    angles.push_back(start + sweep);

    // One normalised point sets both position and uv, so the picture stays in place while the fill
    // uncovers it.
    auto vertex = [&](Vec2 n) {
        Vertex2D v;
        v.position = ui::ToScreen(a.toScreen, Vec2(r.x, r.y) + n * Vec2(r.w, r.h));
        v.uv = Vec2(uv.x, uv.y) + n * Vec2(uv.w, uv.h);
        v.color = a.color;
        return v;
    };
    std::vector<Vertex2D> verts{vertex(Vec2(0.5f))};
    for (float deg : angles) verts.push_back(vertex(SquarePoint(deg)));
    std::vector<int> idx;
    for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    a.renderer.DrawTriangles(tex, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()),
                             m);
}

}  // namespace

void Image::Draw(const GraphicDrawArgs& a) {
    if (a.color.a <= 0) return;
    const Rect r = DrawRect(a.rect);
    const Texture* tex = sprite && sprite->texture() ? sprite->texture().get() : nullptr;
    const Rect uv = sprite ? sprite->uvRect() : Rect(0, 0, 1, 1);
    const Material* m = material.get();
    switch (imageType) {
        case ImageType::Simple: DrawPiece(a, tex, r, uv, m); return;
        case ImageType::Sliced:
            if (sprite && sprite->border() != Vec4(0)) DrawSliced(a, *sprite, tex, r, uv, pixelsPerUnitMultiplier, m);
            else DrawPiece(a, tex, r, uv, m);
            return;
        case ImageType::Filled: break;
    }
    // NaN is caught first because std::clamp would let it through; it counts as empty.
    const float amount = std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    if (amount >= 1) {
        DrawPiece(a, tex, r, uv, m);
        return;
    }
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            Rect pr = r, pu = uv;
            // Size and uv shrink by the same share, so the picture is cropped, not squeezed. With
            // origin 1 both are moved to end at the right edge; any other origin fills from the
            // left.
            pr.w *= amount;
            pu.w *= amount;
            if (fillOrigin == 1) {
                pr.x = r.xMax() - pr.w;
                pu.x = uv.xMax() - pu.w;
            }
            DrawPiece(a, tex, pr, pu, m);
            return;
        }
        case FillMethod::Vertical: {
            Rect pr = r, pu = uv;
            pr.h *= amount;
            pu.h *= amount;
            if (fillOrigin == 1) {
                pr.y = r.yMax() - pr.h;
                pu.y = uv.yMax() - pu.h;
            }
            DrawPiece(a, tex, pr, pu, m);
            return;
        }
        case FillMethod::Radial360: DrawRadial(a, tex, r, uv, amount, fillOrigin, fillClockwise, m); return;
    }
}

void Image::Bind(Fields& f) {
    Graphic::Bind(f);
    f("sprite", sprite)("imageType", imageType)("fillMethod", fillMethod)("fillOrigin", fillOrigin);
    f("fillAmount", fillAmount)("fillClockwise", fillClockwise)("preserveAspect", preserveAspect);
    f("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
}

}  // namespace eng
