#pragma once
// Opacity of a graphic, keeping its colour. A missing graphic is left alone.
namespace eng {
class SpriteRenderer;
class Image;
class RawImage;
class Text;
}  // namespace eng

namespace KRM {

class AlphaExts {
public:
    AlphaExts() = delete;

    static void SetAlpha(eng::SpriteRenderer* renderer, float alpha);
    static void SetAlpha(eng::Image* image, float alpha);
    static void SetAlpha(eng::RawImage* image, float alpha);
    static void SetAlpha(eng::Text* text, float alpha);
};

}  // namespace KRM
