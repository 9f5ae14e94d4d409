#pragma once
// A text in the element's rectangle, in the renderer's font (every Chinese character has a
// glyph). The font size is in canvas units, so it scales with the canvas.
//
//   {"type": "Text", "text": "继续游戏", "fontSize": 48, "color": "#ffffff", "alignment": "MiddleCenter"}
#include <string>

#include "engine/ui/Graphic.h"

namespace eng {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    Text();
    ~Text() override;

    std::string text;
    int fontSize = 36;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;          // break lines at the rectangle's width
    float lineSpacing = 1.0f;  // multiple of the line height
    bool bold = false;
    int outlineWidth = 0;  // canvas units
    Color outlineColor = Color::Black();

    // Size of the laid-out text in canvas units (wrapped at the rectangle's width when wrap is on).
    Vec2 PreferredSize() const;

    void Draw(const GraphicDrawArgs& args) override;
    void Bind(Fields& f) override;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::TextAnchor, {"UpperLeft", eng::TextAnchor::UpperLeft}, {"UpperCenter", eng::TextAnchor::UpperCenter},
               {"UpperRight", eng::TextAnchor::UpperRight}, {"MiddleLeft", eng::TextAnchor::MiddleLeft},
               {"MiddleCenter", eng::TextAnchor::MiddleCenter}, {"MiddleRight", eng::TextAnchor::MiddleRight},
               {"LowerLeft", eng::TextAnchor::LowerLeft}, {"LowerCenter", eng::TextAnchor::LowerCenter},
               {"LowerRight", eng::TextAnchor::LowerRight});
