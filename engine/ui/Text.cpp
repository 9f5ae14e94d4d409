/*
 * Turns the component's fields into a TextStyle for Renderer2D, at the canvas's pixel scale to
 * draw and at scale 1 to measure, so that preferred sizes stay in the element's own units.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/RectTransform.h"

namespace eng {

ENG_REGISTER(Text);

Text::Text() = default;
Text::~Text() = default;

namespace {

TextStyle StyleOf(const Text& t, float pixelScale) {
    TextStyle s;
    // Rounded to whole pixels and never below 1: size 14 at scale 1.5 gives 21.
    s.size = std::max(1, static_cast<int>(std::lround(float(t.fontSize) * pixelScale)));
    const int a = static_cast<int>(t.alignment);
    // The alignment's number counts along rows of three, top row first: 5 gives column 2, right,
    // and row 1, middle.
    s.align = a % 3 == 0 ? HAlign::Left : a % 3 == 1 ? HAlign::Center : HAlign::Right;
    s.valign = a / 3 == 0 ? VAlign::Top : a / 3 == 1 ? VAlign::Middle : VAlign::Bottom;
    s.wrap = t.wrap;
    s.lineSpacing = t.lineSpacing;
    s.bold = t.bold;
    s.outlineWidth = t.outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(t.outlineWidth * pixelScale))) : 0;
    s.outlineColor = t.outlineColor;
    return s;
}

}  // namespace

Vec2 Text::PreferredSize() const {
    const Rect r = RectTransform::GeometryOf(transform()).rect;
    return Renderer2D::Get().MeasureText(text, StyleOf(*this, 1), wrap ? r.w : 0);
}

void Text::Draw(const GraphicDrawArgs& a) {
    if (text.empty() || a.color.a <= 0 || a.pixelScale <= 0) return;
    TextStyle s = StyleOf(*this, a.pixelScale);
    s.color = a.color;
    // The outline has its own colour, separate from a.color, so the opacity is applied to it here
    // to let it fade with the text.
    s.outlineColor.a *= a.opacity;
    a.renderer.DrawText(text, a.screenRect, s);
}

void Text::Bind(Fields& f) {
    Graphic::Bind(f);
    f("text", text)("fontSize", fontSize)("alignment", alignment)("wrap", wrap)("lineSpacing", lineSpacing);
    f("bold", bold)("outlineWidth", outlineWidth)("outlineColor", outlineColor);
}

}  // namespace eng
