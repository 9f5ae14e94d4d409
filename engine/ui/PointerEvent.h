#pragma once
// What a pointer handler is told, and the handler interfaces that interface components
// implement. The event system finds a handler by walking from the object under the pointer
// up through its parents; the first object with an enabled component implementing the
// interface gets the event (every such component on it).
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class SceneObject;

enum class PointerButton : uint8_t { Left, Right, Middle };

struct PointerEvent {
    // Pointer ids: the mouse buttons are negative, each touch is its slot (0 is the first finger).
    static constexpr int kMouseLeft = -1, kMouseRight = -2, kMouseMiddle = -3;

    int pointerId = kMouseLeft;
    PointerButton button = PointerButton::Left;  // touches press the left button
    Vec2 position{0, 0};                         // screen pixels, origin bottom left, y up
    Vec2 delta{0, 0};                            // since the previous event of this pointer
    Vec2 pressPosition{0, 0};
    // The event data lives with its pointer across frames: the objects are references, which test
    // missing once their object is gone.
    Ref<SceneObject> hitObject;    // topmost raycast target under the pointer (unset: none)
    Ref<SceneObject> pressObject;  // object that took the press (unset: none)
    bool dragging = false;
    bool useDragThreshold = true;  // a drag handler may clear this when the drag is offered
    bool eligibleForClick = false;
    int clickCount = 0;  // 2 for a second press within the double-click time
    double clickTime = 0;  // real time of the last press

    bool isMouse() const { return pointerId < 0; }
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEvent& e) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    // Sent to the object that took the press, wherever the pointer is released.
    virtual void OnPointerUp(PointerEvent& e) = 0;
};

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    // Press and release over the same handler, with no drag of another object in between.
    virtual void OnPointerClick(PointerEvent& e) = 0;
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    // On the press: clear e.useDragThreshold to get drags from the first movement on.
    virtual void OnInitializePotentialDrag(PointerEvent& e) { (void)e; }
    virtual void OnBeginDrag(PointerEvent& e) { (void)e; }
    virtual void OnDrag(PointerEvent& e) = 0;
    virtual void OnEndDrag(PointerEvent& e) { (void)e; }
};

class SelectHandler {
public:
    virtual ~SelectHandler() = default;
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
};

class SubmitHandler {
public:
    virtual ~SubmitHandler() = default;
    // The submit key (Enter, or a gamepad's south button) while the object is selected.
    virtual void OnSubmit() = 0;
};

// A navigation move (arrow keys, d-pad, left stick) while the object is selected.
enum class MoveDirection : uint8_t { Left, Up, Right, Down, None };

class MoveHandler {
public:
    virtual ~MoveHandler() = default;
    virtual void OnMove(MoveDirection dir) = 0;
};

}  // namespace eng
