/*
 * Maps a rectangle of texture pixels to world units and texture coordinates, so that drawing code
 * needs no pixel arithmetic of its own. A sprite is filled either by Create or by Bind followed by
 * OnAfterLoad, which settles the texture and the rectangle. The size and coordinate methods then
 * derive their results from those fields at each call.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Registry.h"
#include "engine/render/Texture.h"

namespace eng {

ENG_REGISTER(Sprite);

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Rect& rect, Vec2 pivot,
                                       float pixelsPerUnit, Vec4 border) {
    auto s = std::make_shared<Sprite>();
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : kDefaultPixelsPerUnit;
    s->border_ = border;
    return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture) {
    Rect r(0, 0, texture ? float(texture->width()) : 0.0f, texture ? float(texture->height()) : 0.0f);
    return Create(std::move(texture), r, {0, 0});
}

Vec2 Sprite::worldSize() const { return Vec2(rect_.w, rect_.h) / pixelsPerUnit_; }

// A 32 by 32 rectangle at 32 pixels per unit with pivot (0.5, 0.5) measures 1 by 1 unit and starts
// at (-0.5, -0.5).
Vec2 Sprite::localMin() const { return -pivot_ * worldSize(); }

Rect Sprite::uvRect() const {
    if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return {0, 0, 1, 1};
    float tw = float(texture_->width()), th = float(texture_->height());
    return {rect_.x / tw, rect_.y / th, rect_.w / tw, rect_.h / th};
}

void Sprite::Bind(Fields& f) {
    f("texture", texture_);
    image_.Bind(f);
    f("rect", rect_)("pivot", pivot_)("pixelsPerUnit", pixelsPerUnit_)("border", border_)("filter", filter_);
    if (f.reading()) {
        if (pixelsPerUnit_ <= 0) f.Error("pixelsPerUnit must be above 0", "pixelsPerUnit");
        if (filter_ != "bilinear" && filter_ != "point") f.Error("filter is \"bilinear\" or \"point\"", "filter");
    }
}

void Sprite::OnPrepare() {
    if (texture_) texture_->Native();
}

void Sprite::OnAfterLoad() {
    // Shapes replace a bound texture, and must do so before the rectangle is defaulted below from
    // the texture's size.
    if (!image_.empty()) {
        texture_ = Texture::FromShapes(image_);
        texture_->filterMode = filter_ == "point" ? FilterMode::Point : FilterMode::Bilinear;
    }
    if (texture_ && (rect_.w <= 0 || rect_.h <= 0)) rect_ = Rect(0, 0, float(texture_->width()), float(texture_->height()));
}

}  // namespace eng
