#pragma once
// Draws a live skeleton with the cameras, sorted with sprites by its sorting layer and order.
#include <vector>

#include "engine/render/Drawable.h"
#include "engine/render/Renderer2D.h"
#include "engine/skeleton/SkeletonPicture.h"

namespace eng {

class SkeletonAnimation;

class SkeletonDrawable final : public Drawable {
public:
    // Registers a drawable for `c` with the renderer (once), or removes it.
    static void Attach(SkeletonAnimation& c);
    static void Detach(SkeletonAnimation& c);
    static void DetachAll();

    int SortLayer() const override;
    int SortOrder() const override;
    float SortDepth() const override;
    int CullLayer() const override;
    void Draw(RenderContext& ctx) override;

private:
    explicit SkeletonDrawable(SkeletonAnimation& c) : anim_(&c) {}
    SkeletonAnimation* anim_;
    std::vector<SkeletonPicture> pieces_;
    std::vector<Vertex2D> verts_;
    std::vector<int> indices_;
    std::vector<Vec2> outline_;
};

}  // namespace eng
