/*
 * Lays out elements from anchors, pivot and size, and converts between their own space and screen
 * pixels. Geometry is computed on each request by walking up the parents, at most to the root
 * canvas. The transform's local position mirrors the layout: syncedLocal_ is the last agreed
 * value, synced_ tells whether there is one, and writing_ marks this class's own writes so that
 * OnPoseChanged does not take them for outside moves.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace eng {

ENG_REGISTER(RectTransform);

RectTransform::RectTransform() = default;
RectTransform::~RectTransform() = default;

void RectTransform::setAnchoredPosition(Vec2 v) {
    Vec2 d = v - anchoredPosition_;
    anchoredPosition_ = v;
    // Before the first sync the local position does not come from the layout yet, so only the
    // field changes.
    if (synced_ && d != Vec2(0)) {
        writing_ = true;
        setLocalPosition(localPosition() + Vec3(d, 0));
        writing_ = false;
        syncedLocal_ += d;
    }
}

// Keeps the opposite corner in place: with d.x = 10 and pivot 0.5 the width loses 10 and the pivot
// moves 5 right, so the right edge shifts by 5 - 5 = 0.
void RectTransform::setOffsetMin(Vec2 v) {
    Vec2 d = v - offsetMin();
    sizeDelta_ -= d;
    setAnchoredPosition(anchoredPosition_ + d * (Vec2(1) - pivot_));
}

void RectTransform::setOffsetMax(Vec2 v) {
    Vec2 d = v - offsetMax();
    sizeDelta_ += d;
    setAnchoredPosition(anchoredPosition_ + d * pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis < 0 || axis > 1) return;
    Transform* p = parent();
    Vec2 parentSize = p ? GeometryOf(*p).rect.size() : Vec2(float(Screen::width()), float(Screen::height()));
    // Inverts the size rule of LayoutIn: 300 units between anchors 0.25 and 0.75 of a parent 1000
    // wide store 300 - 500 = -200.
    sizeDelta_[axis] = size - parentSize[axis] * (anchorMax_[axis] - anchorMin_[axis]);
}

Rect RectTransform::rect() const { return GeometryOf(*this).rect; }

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    UiGeometry g = GeometryOf(*this);
    const Rect& r = g.rect;
    const Vec2 local[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    for (int i = 0; i < 4; ++i) out[i] = Vec3(ui::ToScreen(g.toScreen, local[i]), 0);
}

Rect RectTransform::screenRect() const {
    UiGeometry g = GeometryOf(*this);
    return ui::ScreenBounds(g.toScreen, g.rect);
}

// The returned rectangle has the pivot at its origin, while the pivot position is in the parent's
// space. Stretched over a parent from -540 to 540 with sizeDelta.x -40 and pivot 0.5, the width is
// 1040 and the rectangle starts at -520.
RectTransform::Layout RectTransform::LayoutIn(const Transform& t, const Rect& parentRect) {
    const Vec2 pmin(parentRect.x, parentRect.y), psize(parentRect.w, parentRect.h);
    if (auto* rt = As<const RectTransform>(&t)) {
        Vec2 amin = pmin + rt->anchorMin_ * psize;
        Vec2 amax = pmin + rt->anchorMax_ * psize;
        Vec2 size = (amax - amin) + rt->sizeDelta_;
        Vec2 ref = amin + (amax - amin) * rt->pivot_;
        return {Rect(-rt->pivot_.x * size.x, -rt->pivot_.y * size.y, size.x, size.y), ref + rt->anchoredPosition_};
    }
    // A plain transform passes its parent's rectangle on, shifted back by its own position so
    // that, unless it is rotated or scaled, children anchor to the same area.
    Vec2 lp(t.localPosition());
    return {Rect(parentRect.x - lp.x, parentRect.y - lp.y, parentRect.w, parentRect.h), lp};
}

glm::mat4 RectTransform::LocalMatrix(const Transform& t, Vec2 pivotPosition) {
    glm::mat4 m = glm::translate(glm::mat4(1), Vec3(pivotPosition, 0));
    m *= glm::mat4_cast(t.localRotation());
    return glm::scale(m, t.localScale());
}

UiGeometry RectTransform::GeometryOf(const Transform& t) {
    // A root canvas ends the walk, so its own anchors, position and scale have no effect.
    if (Canvas* c = t.GetComponent<Canvas>(); c && c->isRootCanvas()) return c->RootGeometry();
    UiGeometry parent;
    if (Transform* p = t.parent()) {
        parent = GeometryOf(*p);
    } else {
        parent.rect = Rect(0, 0, float(Screen::width()), float(Screen::height()));
    }
    Layout l = LayoutIn(t, parent.rect);
    return {l.rect, parent.toScreen * LocalMatrix(t, l.pivotPosition)};
}

bool RectTransform::ScreenPointToLocalPoint(const Transform& t, Vec2 screen, Vec2* local) {
    return ui::ToLocal(GeometryOf(t).toScreen, screen, local);
}

bool RectTransform::ContainsScreenPoint(const Transform& t, Vec2 screen) {
    UiGeometry g = GeometryOf(t);
    Vec2 local;
    return ui::ToLocal(g.toScreen, screen, &local) && g.rect.Contains(local);
}

void RectTransform::SyncLocalPosition(Vec2 pivotPosition) {
    Vec3 lp = localPosition();
    if (synced_ && Vec2(lp) == pivotPosition) return;
    writing_ = true;
    setLocalPosition(Vec3(pivotPosition, lp.z));
    writing_ = false;
    synced_ = true;
    syncedLocal_ = pivotPosition;
}

// Turns an outside move into an anchored one: with x synced at 60 and now 75, anchoredPosition_
// gains 15, so the next layout keeps the object there.
void RectTransform::OnPoseChanged() {
    if (writing_ || !synced_) return;
    Vec2 lp(localPosition());
    if (lp != syncedLocal_) {
        anchoredPosition_ += lp - syncedLocal_;
        syncedLocal_ = lp;
    }
}

void RectTransform::Bind(Fields& f) {
    Transform::Bind(f);
    f("anchorMin", anchorMin_)("anchorMax", anchorMax_)("pivot", pivot_)("anchoredPosition", anchoredPosition_);
    f("sizeDelta", sizeDelta_);
    // Loaded anchors win over the old local position: the next SyncLocalPosition writes without
    // comparing.
    if (f.mode() == Fields::Mode::Read || f.mode() == Fields::Mode::Apply) synced_ = false;
}

namespace ui {

bool IsAxisAligned(const glm::mat4& m) {
    constexpr float eps = 1e-5f;
    // The tolerance grows with the scale. A quarter turn fails this test, although rectangles stay
    // upright under it.
    return std::fabs(m[0][1]) <= eps * std::fabs(m[0][0]) + 1e-7f &&
           std::fabs(m[1][0]) <= eps * std::fabs(m[1][1]) + 1e-7f;
}

Rect ScreenBounds(const glm::mat4& m, const Rect& r) {
    const Vec2 local[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    Vec2 lo(INFINITY), hi(-INFINITY);
    for (const Vec2& p : local) {
        Vec2 s = ToScreen(m, p);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

bool ToLocal(const glm::mat4& m, Vec2 screen, Vec2* local) {
    const float a = m[0][0], b = m[0][1], c = m[1][0], d = m[1][1];
    const float det = a * d - b * c;
    // A zero scale on an axis cannot be inverted. The output is then left unwritten, so callers
    // must check the result before reading it.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    const Vec2 p = screen - Vec2(m[3][0], m[3][1]);
    // Columns (a, b) and (c, d): solve x*(a, b) + y*(c, d) = p.
    *local = Vec2((d * p.x - c * p.y) / det, (a * p.y - b * p.x) / det);
    return true;
}

}  // namespace ui

}  // namespace eng
