#pragma once
// A picture cut from a texture: a rectangle of its pixels, a pivot and a scale.
//
//   {"type": "Sprite", "texture": {"asset": "Sprites/Atlas"}, "rect": [0, 0, 32, 32],
//    "pivot": [0.5, 0.5], "pixelsPerUnit": 32}
// or with the picture described in place (the ShapeImage fields at the top level):
//   {"type": "Sprite", "size": [64, 64], "shapes": [...], "pixelsPerUnit": 64}
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/ShapeImage.h"

namespace eng {

class Texture;

class Sprite : public Asset {
public:
    static constexpr float kDefaultPixelsPerUnit = 100;

    Sprite();
    ~Sprite() override;
    // `rect` in texture pixels (y up); pivot normalised in the rectangle ((0,0) lower left);
    // border for nine-slice drawing in pixels (left, bottom, right, top).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Rect& rect,
                                          Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = kDefaultPixelsPerUnit,
                                          Vec4 border = {0, 0, 0, 0});
    // The whole texture, pivot at the lower-left corner, the default pixels per unit.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Nine-slice border in pixels: left, bottom, right, top.
    Vec4 border() const { return border_; }
    // Size in world units (rect / pixelsPerUnit).
    Vec2 worldSize() const;
    // Local-space lower-left corner of the picture (the pivot sits at the origin).
    Vec2 localMin() const;
    // Texture coordinates of the rectangle (v up).
    Rect uvRect() const;

    void Bind(Fields& f) override;
    void OnAfterLoad() override;

protected:
    // Its texture goes to the renderer now rather than at the first draw.
    void OnPrepare() override;

private:
    std::shared_ptr<Texture> texture_;
    ShapeImage image_;
    Rect rect_;
    Vec2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = kDefaultPixelsPerUnit;
    Vec4 border_{0, 0, 0, 0};
    std::string filter_ = "bilinear";
};

}  // namespace eng
