#pragma once
// Base of everything an interface draws: a colour (alpha included), an optional material and
// whether it is a pointer target. A graphic draws only under an enabled canvas, in hierarchy
// order; its opacity is multiplied by the canvas groups above it.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace eng {

class Canvas;
class Material;
class RectTransform;
class Renderer2D;
class Texture;

struct GraphicDrawArgs {
    Renderer2D& renderer;
    glm::mat4 toScreen;  // own space to screen pixels
    Rect rect;           // own space
    Color color;         // colour x transition tint x every opacity above
    float opacity;       // the opacity factor alone (groups, renderer alpha, tint)
    bool axisAligned;    // toScreen keeps rectangles upright
    Rect screenRect;     // bounds of `rect` on the screen
    float pixelScale;    // screen pixels per own unit, vertically
};

class Graphic : public Component {
public:
    ~Graphic() override;

    Color color = Color::White();
    bool raycastTarget = true;
    std::shared_ptr<Material> material;  // shared: changing its properties changes every user

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // An extra opacity multiplied in when drawn (fades, a toggle's mark); not saved.
    float rendererAlpha() const { return rendererAlpha_; }
    void setRendererAlpha(float a) { rendererAlpha_ = a; }
    // A colour multiplier set by a selectable's transition; not saved.
    const Color& stateTint() const { return stateTint_; }
    void setStateTint(const Color& c) { stateTint_ = c; }

    // Whether a point of the element's own space hits it (raycastTarget is checked before).
    virtual bool HitTest(Vec2 local, const Rect& rect) const { return rect.Contains(local); }
    virtual void Draw(const GraphicDrawArgs& args) = 0;

    // Draws one piece: a local rectangle showing the `uv` part of `texture` (nullptr: flat colour).
    static void DrawPiece(const GraphicDrawArgs& args, const Texture* texture, const Rect& local, const Rect& uv,
                          const Material* material);

    void Bind(Fields& f) override;

protected:
    Graphic();

private:
    float rendererAlpha_ = 1;
    Color stateTint_ = Color::White();
};

}  // namespace eng
