#pragma once
// What a drawable gets while a camera draws: the renderer, the camera and the mapping from
// world units to the target's pixels.
#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/Renderer2D.h"

namespace eng {

class Camera;

class RenderContext {
public:
    RenderContext(Renderer2D& renderer, const Camera& camera);

    Renderer2D& renderer() const { return renderer_; }
    const Camera& camera() const { return camera_; }
    // Viewport in target pixels.
    const Rect& viewport() const { return viewport_; }
    const glm::mat3& worldToPixel() const { return m_; }
    Vec2 WorldToPixel(const Vec3& world) const { return Vec2(m_ * Vec3(world.x, world.y, 1)); }
    Vec2 WorldToPixel(const Vec2& world) const { return Vec2(m_ * Vec3(world.x, world.y, 1)); }
    // Pixels per world unit (vertically).
    float pixelsPerUnit() const { return ppu_; }

    // Corners in world space: lower-left, lower-right, upper-right, upper-left of the picture.
    void DrawWorldQuad(const Texture* t, const Vec3 corners[4], const Vec2 uvs[4], const Color& c,
                       const Material* m = nullptr);
    // Vertex positions in world units (x, y).
    void DrawWorldTriangles(const Texture* t, const Vertex2D* vertices, int vertexCount, const int* indices,
                            int indexCount, const Material* m = nullptr);

private:
    Renderer2D& renderer_;
    const Camera& camera_;
    Rect viewport_;
    glm::mat3 m_;
    float ppu_ = 1;
};

}  // namespace eng
