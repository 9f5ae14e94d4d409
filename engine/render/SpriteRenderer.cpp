/*
 * Turns a sprite, a transform and two flip flags into one textured quad. The component registers
 * itself with RenderSystem when it goes live and takes itself off when it stops being live, is
 * unrealised or is destroyed, since the system is handed a raw pointer. Draw takes positions from
 * WorldCorners and coordinates from the sprite, both in the same corner order.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace eng {

ENG_REGISTER(SpriteRenderer);

SpriteRenderer::SpriteRenderer() = default;
SpriteRenderer::~SpriteRenderer() { RenderSystem::Get().RemoveDrawable(this); }

Material& SpriteRenderer::material() {
    // The first call swaps the shared material for a clone, so edits through the result leave the
    // other users of the original alone. Later calls return that clone; a null material gets a new
    // one.
    if (!ownMaterial_ || !sharedMaterial) {
        sharedMaterial = sharedMaterial ? sharedMaterial->Clone() : std::make_shared<Material>();
        ownMaterial_ = true;
    }
    return *sharedMaterial;
}

int SpriteRenderer::SortLayer() const { return SortingLayers::IndexOf(sortingLayerName); }
float SpriteRenderer::SortDepth() const { return transform().position().z; }
int SpriteRenderer::CullLayer() const { return object().layer(); }

bool SpriteRenderer::WorldCorners(Vec3 out[4]) const {
    if (!sprite) return false;
    Vec2 lo = sprite->localMin(), hi = lo + sprite->worldSize();
    // Mirrors the extent about the pivot while keeping lo below hi: -0.25 to 0.75 becomes -0.75 to
    // 0.25. The corner order therefore stays the same, and Draw has to swap the texture
    // coordinates to mirror the picture itself.
    if (flipX) std::swap(lo.x, hi.x), lo.x = -lo.x, hi.x = -hi.x;
    if (flipY) std::swap(lo.y, hi.y), lo.y = -lo.y, hi.y = -hi.y;
    glm::mat4 m = transform().localToWorldMatrix();
    const Vec2 local[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    for (int i = 0; i < 4; ++i) out[i] = Vec3(m * glm::vec4(local[i], 0, 1));
    return true;
}

void SpriteRenderer::Draw(RenderContext& ctx) {
    if (!sprite || !sprite->texture() || color.a <= 0) return;
    Vec3 corners[4];
    if (!WorldCorners(corners)) return;
    Rect uv = sprite->uvRect();
    float u0 = uv.x, u1 = uv.xMax(), v0 = uv.y, v1 = uv.yMax();
    // Mirrored geometry with mirrored texture coordinates: the picture flips about the pivot.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    const Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    ctx.DrawWorldQuad(sprite->texture().get(), corners, uvs, color, sharedMaterial.get());
}

void SpriteRenderer::OnLiveChanged(bool live) {
    if (live) RenderSystem::Get().AddDrawable(this);
    else RenderSystem::Get().RemoveDrawable(this);
}

void SpriteRenderer::OnUnrealize() { RenderSystem::Get().RemoveDrawable(this); }

void SpriteRenderer::Bind(Fields& f) {
    Component::Bind(f);
    f("sprite", sprite)("color", color)("flipX", flipX)("flipY", flipY);
    f("sortingLayer", sortingLayerName)("sortingOrder", sortingOrder)("material", sharedMaterial);
}

}  // namespace eng
