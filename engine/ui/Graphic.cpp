/*
 * Gives graphics their shared lookups and saved fields, and turns one piece of a graphic into a
 * renderer call. Upright pieces become a filled or textured rectangle, others a quad with four
 * free corners. The colour arrives with every opacity already multiplied in, so none is applied
 * here.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace eng {

Graphic::Graphic() = default;
Graphic::~Graphic() = default;

RectTransform* Graphic::rectTransform() const { return As<RectTransform>(&transform()); }
Canvas* Graphic::canvas() const { return Canvas::Of(object()); }

void Graphic::DrawPiece(const GraphicDrawArgs& a, const Texture* tex, const Rect& local, const Rect& uv,
                        const Material* m) {
    if (local.w <= 0 || local.h <= 0) return;
    Renderer2D& r = a.renderer;
    if (a.axisAligned) {
        Rect dst = ui::ScreenBounds(a.toScreen, local);
        if (dst.empty()) return;
        if (!tex) {
            r.FillRect(dst, a.color, m);
            return;
        }
        const float tw = float(tex->width()), th = float(tex->height());
        // The source is in texels: uv (0.5, 0, 0.5, 1) on a 256x128 texture becomes (128, 0, 128,
        // 128).
        Rect src(uv.x * tw, uv.y * th, uv.w * tw, uv.h * th);
        // ScreenBounds sorts the corners, which loses a mirroring scale; the signs of the matrix
        // diagonal restore it as flips.
        r.DrawTexture(*tex, dst, a.color, m, &src, a.toScreen[0][0] < 0, a.toScreen[1][1] < 0);
        return;
    }
    const Vec2 c[4] = {ui::ToScreen(a.toScreen, {local.x, local.y}), ui::ToScreen(a.toScreen, {local.xMax(), local.y}),
                       ui::ToScreen(a.toScreen, {local.xMax(), local.yMax()}),
                       ui::ToScreen(a.toScreen, {local.x, local.yMax()})};
    const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.xMax(), uv.y}, {uv.xMax(), uv.yMax()}, {uv.x, uv.yMax()}};
    r.DrawQuad(tex, c, uvs, a.color, m);
}

void Graphic::Bind(Fields& f) {
    Component::Bind(f);
    f("color", color)("raycastTarget", raycastTarget)("material", material);
}

}  // namespace eng
