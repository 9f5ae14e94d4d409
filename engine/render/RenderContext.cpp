/*
 * Takes the viewport and the world-to-pixel matrix from the camera once, at construction, and uses
 * them to hand world-space quads and triangles to Renderer2D in pixels.
 */
#include "engine/render/RenderContext.h"

#include <vector>

#include "engine/render/Camera.h"

namespace eng {

RenderContext::RenderContext(Renderer2D& renderer, const Camera& camera)
    : renderer_(renderer), camera_(camera), viewport_(camera.pixelRect()), m_(camera.WorldToPixelMatrix()) {
    // A viewport 720 pixels high with orthographic size 5 gives 720 / 10 = 72; a size of zero or
    // less gives 0 instead of a division by zero.
    ppu_ = camera.orthographicSize > 0 ? viewport_.h / (2 * camera.orthographicSize) : 0.0f;
}

void RenderContext::DrawWorldQuad(const Texture* t, const Vec3 corners[4], const Vec2 uvs[4], const Color& c,
                                  const Material* m) {
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = WorldToPixel(corners[i]);
    renderer_.DrawQuad(t, p, uvs, c, m);
}

void RenderContext::DrawWorldTriangles(const Texture* t, const Vertex2D* vertices, int vertexCount, const int* indices,
                                       int indexCount, const Material* m) {
    if (vertexCount <= 0) return;
    static std::vector<Vertex2D> v;  // scratch: drawing does not call back into here
    // The caller's vertices are const, so the pixel positions go into a copy.
    v.assign(vertices, vertices + vertexCount);
    for (auto& q : v) q.position = WorldToPixel(q.position);
    renderer_.DrawTriangles(t, v.data(), vertexCount, indices, indexCount, m);
}

}  // namespace eng
