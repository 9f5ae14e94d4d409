/*
 * Works out which pixels a root canvas covers and how many of them make one canvas unit, and hands
 * both to the layout as a rectangle and a matrix. The fitted area comes first, since the scale is
 * measured against it. Nested canvases answer with their root's settings. Membership in the
 * interface system's list follows the live state.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/ProjectSettings.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/UISystem.h"

namespace eng {

ENG_REGISTER(Canvas);

Canvas::Canvas() = default;
// Also runs for a canvas that was never live or has already left the list, so RemoveCanvas must
// accept one it does not hold.
Canvas::~Canvas() { UISystem::Get().RemoveCanvas(this); }

float Canvas::ScaleFor(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    const float m = std::clamp(match, 0.0f, 1.0f);
    const float lw = std::log2(screen.x / reference.x), lh = std::log2(screen.y / reference.y);
    // With match 0.5, twice the reference width and half its height give logs 1 and -1, which
    // cancel to a scale of 1; averaging 2 and 0.5 directly would give 1.25.
    return std::exp2(lw + (lh - lw) * m);
}

Rect Canvas::FitArea(Vec2 screen, float aspect) {
    // Written as a negation so that a NaN aspect also takes the whole screen.
    if (!(aspect > 0) || !std::isfinite(aspect) || screen.x <= 0 || screen.y <= 0) return Rect(0, 0, screen.x, screen.y);
    const float a = screen.x / screen.y;
    if (a > aspect) {  // wider: bars left and right
        const float w = screen.y * aspect;
        return Rect((screen.x - w) * 0.5f, 0, w, screen.y);
    }
    if (a < aspect) {  // narrower: bars above and below
        const float h = screen.x / aspect;
        return Rect(0, (screen.y - h) * 0.5f, screen.x, h);
    }
    return Rect(0, 0, screen.x, screen.y);
}

float Canvas::effectiveFitAspect() const {
    const Canvas* root = rootCanvas();
    if (!root) root = this;
    if (root->fitAspect < 0) return 0;
    if (root->fitAspect > 0) return root->fitAspect;
    return ProjectSettings::Get().canvasAspect;
}

Rect Canvas::screenArea() const {
    return FitArea(Vec2(float(Screen::width()), float(Screen::height())), effectiveFitAspect());
}

Vec2 Canvas::effectiveReferenceResolution() const {
    if (referenceResolution.x > 0 && referenceResolution.y > 0) return referenceResolution;
    return ProjectSettings::Get().referenceResolution;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (!root) root = this;
    if (root->scaleMode == CanvasScaleMode::ConstantPixelSize)
        return root->constantScaleFactor > 0 ? root->constantScaleFactor : 1.0f;
    // Measured on the fitted area, so bars do not count as room: 1920x1080 at aspect 0.5625 leaves
    // 607.5x1080, which against 1080x1920 scales by 0.5625 for any match.
    return ScaleFor(root->screenArea().size(), root->effectiveReferenceResolution(), root->matchWidthOrHeight);
}

bool Canvas::isRootCanvas() const {
    for (SceneObject* p = object().parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    // The loop does not stop at the first canvas found, so the highest one wins.
    Canvas* root = const_cast<Canvas*>(this);
    for (SceneObject* p = object().parent(); p; p = p->parent())
        if (Canvas* c = p->GetComponent<Canvas>()) root = c;
    return root;
}

UiGeometry Canvas::RootGeometry() const {
    const float s = scaleFactor();
    const Rect area = screenArea();
    const Vec2 size = area.size() / s;
    UiGeometry g;
    // The origin is the middle: an area 607.5 pixels wide at scale 0.5625 runs from -540 to 540.
    g.rect = Rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y);
    g.toScreen = glm::scale(glm::translate(glm::mat4(1), Vec3(area.center(), 0)), Vec3(s, s, 1));
    return g;
}

Canvas* Canvas::Of(const SceneObject& obj) { return obj.GetComponentInParent<Canvas>(true); }

void Canvas::OnLiveChanged(bool live) {
    if (live) UISystem::Get().AddCanvas(this);
    else UISystem::Get().RemoveCanvas(this);
}

void Canvas::OnUnrealize() { UISystem::Get().RemoveCanvas(this); }

void Canvas::Bind(Fields& f) {
    Component::Bind(f);
    f("sortingOrder", sortingOrder)("scaleMode", scaleMode)("referenceResolution", referenceResolution);
    f("match", matchWidthOrHeight)("scaleFactor", constantScaleFactor)("fitAspect", fitAspect);
}

}  // namespace eng
