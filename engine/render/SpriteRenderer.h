#pragma once
// Draws a sprite at its object's transform: the sprite's pivot at the object's origin, one
// world unit per pixelsPerUnit pixels, tinted by `color` (alpha included).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Drawable.h"

namespace eng {

class Sprite;
class Material;

class SpriteRenderer : public Component, public Drawable {
public:
    SpriteRenderer();
    ~SpriteRenderer() override;

    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;  // mirrored about the pivot
    bool flipY = false;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    std::shared_ptr<Material> sharedMaterial;  // nullptr: the plain sprite shader

    // This renderer's own copy of the material (made from the shared one on first use).
    Material& material();

    // Corners of the picture in world space (lower-left, lower-right, upper-right, upper-left);
    // false without a sprite.
    bool WorldCorners(Vec3 out[4]) const;

    int SortLayer() const override;
    int SortOrder() const override { return sortingOrder; }
    float SortDepth() const override;
    int CullLayer() const override;
    void Draw(RenderContext& ctx) override;

    void Bind(Fields& f) override;

protected:
    void OnLiveChanged(bool live) override;
    void OnUnrealize() override;

private:
    bool ownMaterial_ = false;
};

}  // namespace eng
