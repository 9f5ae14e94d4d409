/*
 * Converts points between world, viewport and screen pixels for an orthographic view, and keeps
 * the camera in the render system's list while it is live. The conversions share pixelRect, the
 * clamped viewport in pixels, and the half extents made from orthographicSize and aspect. World to
 * screen goes through the viewport in two steps; WorldToPixelMatrix folds the same path into one
 * matrix, so a change to one has to be matched in the other.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Window.h"

namespace eng {

ENG_REGISTER(Camera);

namespace {
// Clamps the edges, not the size, so an overhanging viewport loses the part outside: x -0.25 with
// width 0.5 becomes 0 to 0.25. The max turns a negative width or height into zero size.
Rect Clamped(const Rect& r) {
    float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
    float x1 = std::clamp(r.x + r.w, 0.0f, 1.0f), y1 = std::clamp(r.y + r.h, 0.0f, 1.0f);
    return Rect::MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}
}  // namespace

Camera::Camera() = default;
// Removes the camera whether or not it was ever live, so RemoveCamera has to accept one that is
// not in the list.
Camera::~Camera() { RenderSystem::Get().RemoveCamera(this); }

int Camera::screenWidth() const { return targetTexture ? targetTexture->width() : Window::width(); }
int Camera::screenHeight() const { return targetTexture ? targetTexture->height() : Window::height(); }

Rect Camera::pixelRect() const {
    Rect n = Clamped(rect);
    float w = float(screenWidth()), h = float(screenHeight());
    return {n.x * w, n.y * h, n.w * w, n.h * h};
}

int Camera::pixelWidth() const { return int(std::lround(pixelRect().w)); }
int Camera::pixelHeight() const { return int(std::lround(pixelRect().h)); }

// Only a positive explicit aspect counts. Otherwise a viewport of 800 by 400 pixels gives 2, and
// an empty one gives 1 to avoid dividing by zero.
float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    Rect p = pixelRect();
    return p.h > 0 && p.w > 0 ? p.w / p.h : 1.0f;
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
    Rect p = pixelRect();
    return {p.w > 0 ? (s.x - p.x) / p.w : 0.0f, p.h > 0 ? (s.y - p.y) / p.h : 0.0f, s.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
    Rect p = pixelRect();
    return {p.x + v.x * p.w, p.y + v.y * p.h, v.z};
}

// With orthographicSize 5 and aspect 2 the half extents are 10 and 5, so viewport (1, 0.5) becomes
// local (10, 0) before rotation and position are applied. The transform's scale plays no part.
Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
    float hh = orthographicSize, hw = orthographicSize * aspect();
    Vec3 local((v.x * 2 - 1) * hw, (v.y * 2 - 1) * hh, v.z);
    return transform().position() + transform().rotation() * local;
}

// Undoes ViewportToWorldPoint in reverse order: position first, then rotation. A view with a zero
// extent gives the centre, 0.5, on that axis.
Vec3 Camera::WorldToViewportPoint(const Vec3& w) const {
    Vec3 local = glm::inverse(transform().rotation()) * (w - transform().position());
    float hh = orthographicSize, hw = orthographicSize * aspect();
    return {hw != 0 ? local.x / hw * 0.5f + 0.5f : 0.5f, hh != 0 ? local.y / hh * 0.5f + 0.5f : 0.5f, local.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }
Vec3 Camera::WorldToScreenPoint(const Vec3& w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }

glm::mat3 Camera::WorldToPixelMatrix() const {
    Rect p = pixelRect();
    float hh = orthographicSize, hw = orthographicSize * aspect();
    // Pixels per world unit: 800 pixels across a half width of 10 give 40.
    float sx = hw != 0 ? p.w / (2 * hw) : 0.0f, sy = hh != 0 ? p.h / (2 * hh) : 0.0f;
    glm::mat3 inv = glm::mat3_cast(glm::inverse(transform().rotation()));
    Vec3 pos = transform().position();
    // pixel = centre + S * (R^-1 * (w - pos)).xy, for points in the z = const plane.
    glm::mat3 m(1.0f);
    float a = inv[0][0], b = inv[1][0], c = inv[0][1], d = inv[1][1];  // column-major: inv[col][row]
    // This is -(R^-1 * pos), with the point's own z taken as 0. When the camera is turned only
    // about z, the inv[2] terms are zero and pos.z has no effect.
    float tx = -(a * pos.x + b * pos.y + inv[2][0] * pos.z), ty = -(c * pos.x + d * pos.y + inv[2][1] * pos.z);
    Vec2 ctr = p.center();
    m[0][0] = sx * a;
    m[1][0] = sx * b;
    m[2][0] = ctr.x + sx * tx;
    m[0][1] = sy * c;
    m[1][1] = sy * d;
    m[2][1] = ctr.y + sy * ty;
    m[0][2] = 0;
    m[1][2] = 0;
    m[2][2] = 1;
    return m;
}

void Camera::Render() { RenderSystem::Get().RenderCamera(*this); }

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : RenderSystem::Get().cameras()) {
        if (!c->enabled()) continue;
        // A tagged camera wins at once, whatever its depth. Without one, the strict comparison
        // below keeps the earlier of two equal depths, and the result is nullptr when no camera is
        // enabled.
        if (c->object().CompareTag("MainCamera")) return c;
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : RenderSystem::Get().cameras())
        if (c->enabled()) out.push_back(c);
    // Stable, so cameras of equal depth stay in list order.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

void Camera::OnLiveChanged(bool live) {
    if (live) RenderSystem::Get().AddCamera(this);
    else RenderSystem::Get().RemoveCamera(this);
}

void Camera::OnUnrealize() { RenderSystem::Get().RemoveCamera(this); }

void Camera::Bind(Fields& f) {
    Component::Bind(f);
    // Binds the raw aspect_ and not aspect(), so a saved 0 still means following the viewport
    // after loading.
    f("orthographicSize", orthographicSize)("aspect", aspect_)("rect", rect)("backgroundColor", backgroundColor);
    f("clearFlags", clearFlags)("depth", depth)("cullingMask", cullingMask)("targetTexture", targetTexture);
}

}  // namespace eng
