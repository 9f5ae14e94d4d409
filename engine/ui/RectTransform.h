#pragma once
// The transform of an interface element: a rectangle placed in its parent's rectangle by
// anchors (normalised points of the parent's rectangle), a pivot (normalised point of its
// own rectangle), the pivot's offset from the anchors' reference point and the size beyond
// the anchors' span. In a template:
//
//   "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
//                 "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}
//
// Units are those of the canvas (reference pixels). The local position's x and y follow the
// layout (the pivot's place in the parent's space); moving the local position moves the
// anchored position by the same amount. Rotation and scale apply about the pivot.
//
// A plain Transform under a canvas counts as a rectangle filling its parent, moved by its
// local position.
#include <glm/glm.hpp>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/Rect.h"

namespace eng {

// Where an element lies: its rectangle in its own space (the pivot at the origin) and the
// mapping from that space to screen pixels (origin bottom left, y up).
struct UiGeometry {
    Rect rect;
    glm::mat4 toScreen{1.0f};
};

class RectTransform : public Transform {
public:
    RectTransform();
    ~RectTransform() override;

    Vec2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vec2 v) { anchorMin_ = v; }
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vec2 v) { anchorMax_ = v; }
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 v) { pivot_ = v; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(Vec2 v);
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 v) { sizeDelta_ = v; }
    // Lower-left corner relative to the lower-left anchor, upper-right to the upper-right one.
    Vec2 offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
    void setOffsetMin(Vec2 v);
    Vec2 offsetMax() const { return anchoredPosition_ + sizeDelta_ * (Vec2(1) - pivot_); }
    void setOffsetMax(Vec2 v);
    // Sets the size along axis 0 (x) or 1 (y), keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle in its own space (x, y: lower-left corner relative to the pivot).
    Rect rect() const;
    // Screen corners: lower-left, lower-right, upper-right, upper-left (z 0).
    void GetWorldCorners(Vec3 out[4]) const;
    // Bounds of the corners on the screen.
    Rect screenRect() const;

    // ---- any transform ----
    // Geometry of an element (a root canvas covers the screen; outside any canvas the
    // parent rectangle is the screen in pixels).
    static UiGeometry GeometryOf(const Transform& t);
    // Screen point into the element's own space; false when its mapping is degenerate.
    static bool ScreenPointToLocalPoint(const Transform& t, Vec2 screen, Vec2* local);
    static bool ContainsScreenPoint(const Transform& t, Vec2 screen);

    // ---- engine side ----
    struct Layout {
        Rect rect;           // own space
        Vec2 pivotPosition;  // in the parent's space
    };
    // Places `t` in its parent's rectangle (parent's own space).
    static Layout LayoutIn(const Transform& t, const Rect& parentRect);
    // Own space to the parent's space, the pivot at `pivotPosition`.
    static glm::mat4 LocalMatrix(const Transform& t, Vec2 pivotPosition);
    // Writes the layout's pivot place into the local position.
    void SyncLocalPosition(Vec2 pivotPosition);

    void Bind(Fields& f) override;

protected:
    void OnPoseChanged() override;

private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{0, 0};
    Vec2 sizeDelta_{100, 100};
    bool synced_ = false;  // the local position follows the layout
    bool writing_ = false;
    Vec2 syncedLocal_{0, 0};
};

// Screen-space helpers shared by the toolkit.
namespace ui {
// Screen point of a point in an element's own space.
inline Vec2 ToScreen(const glm::mat4& m, Vec2 local) { return Vec2(m * glm::vec4(local, 0, 1)); }
// True when the mapping keeps rectangles axis-aligned (no rotation or shear in the plane).
bool IsAxisAligned(const glm::mat4& m);
// Bounds of a local rectangle on the screen.
Rect ScreenBounds(const glm::mat4& m, const Rect& local);
// Inverse of the plane part of `m`; false when it is degenerate.
bool ToLocal(const glm::mat4& m, Vec2 screen, Vec2* local);
}  // namespace ui

}  // namespace eng
