/*
 * Keeps one renderer drawable per attached skeleton component and turns the component's posed
 * pictures into one triangle batch. Attach and Detach keep the renderer's registration in step
 * with a process-wide map that owns the drawables. The sort and cull queries read the component at
 * call time through a plain pointer, so a component must be detached before it is destroyed. Draw
 * collects the pictures, outlines each visible one and submits them together.
 */
#include "engine/skeleton/SkeletonDrawable.h"

#include <memory>
#include <unordered_map>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/SortingLayers.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace eng {
namespace {
// Allocated once and never deleted, so the map stays usable while other statics are being
// destroyed.
std::unordered_map<const SkeletonAnimation*, std::unique_ptr<SkeletonDrawable>>& Drawables() {
    static auto* m = new std::unordered_map<const SkeletonAnimation*, std::unique_ptr<SkeletonDrawable>>();
    return *m;
}
}  // namespace

void SkeletonDrawable::Attach(SkeletonAnimation& c) {
    auto& m = Drawables();
    if (m.count(&c)) return;
    auto d = std::unique_ptr<SkeletonDrawable>(new SkeletonDrawable(c));
    // The renderer gets the raw pointer; moving the unique_ptr into the map leaves the object at
    // the same address.
    RenderSystem::Get().AddDrawable(d.get());
    m.emplace(&c, std::move(d));
}

void SkeletonDrawable::Detach(SkeletonAnimation& c) {
    auto& m = Drawables();
    auto it = m.find(&c);
    if (it == m.end()) return;
    // Unregister first: erasing the entry destroys the drawable the renderer points to.
    RenderSystem::Get().RemoveDrawable(it->second.get());
    m.erase(it);
}

void SkeletonDrawable::DetachAll() {
    for (auto& [c, d] : Drawables()) RenderSystem::Get().RemoveDrawable(d.get());
    Drawables().clear();
}

int SkeletonDrawable::SortLayer() const { return SortingLayers::IndexOf(anim_->sortingLayerName()); }
int SkeletonDrawable::SortOrder() const { return anim_->sortingOrder(); }
float SkeletonDrawable::SortDepth() const { return anim_->transform().position().z; }
int SkeletonDrawable::CullLayer() const { return anim_->object().layer(); }

void SkeletonDrawable::Draw(RenderContext& ctx) {
    pieces_.clear();
    anim_->CollectPieces(pieces_);
    // Scratch kept from frame to frame: no allocation per skeleton drawn.
    std::vector<Vertex2D>& verts = verts_;
    std::vector<int>& idx = indices_;
    std::vector<Vec2>& outline = outline_;
    verts.clear();
    idx.clear();
    for (auto& p : pieces_) {
        if (p.color.a <= 0) continue;
        p.OutlineInto(outline);
        if (outline.size() < 3) continue;
        // Offsets this picture's indices into the shared vertex array: a rect after 4 earlier
        // vertices has base 4 and yields 4, 5, 6 and 4, 6, 7.
        int base = static_cast<int>(verts.size());
        for (auto& v : outline) verts.push_back({v, Vec2(0), p.color});
        // A fan: the shapes are convex.
        for (int i = 1; i + 1 < static_cast<int>(outline.size()); ++i) {
            idx.push_back(base);
            idx.push_back(base + i);
            idx.push_back(base + i + 1);
        }
    }
    if (!idx.empty())
        ctx.DrawWorldTriangles(nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(),
                               static_cast<int>(idx.size()));
}

}  // namespace eng
