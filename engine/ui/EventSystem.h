#pragma once
// Pointer input for the interface and the current selection. Each frame (in the platform
// phase, after the device events) the mouse buttons and every touch are turned into press,
// drag and release events on the topmost pointer target under them: canvases by sorting
// order (highest first; equal orders by hierarchy, later first), then graphics by drawing
// order (later first). A target is a graphic with raycastTarget under canvas groups that all
// block raycasts; its opacity does not matter, so a shown full-screen image keeps the pointer
// from everything under it.
//
// Pointer ids: PointerEvent::kMouseLeft/Right/Middle for the mouse buttons, the touch slot
// (0 for the first finger) for touches. Each pointer has its own press, drag and click, so
// several controls can be held at once.
//
// Press: the press goes to the first object at or above the hit with a down handler (else
// with a click handler); the drag handler is looked up the same way. Pressing where no
// selectable lies clears the selection. Move: once the pointer has moved dragThreshold pixels
// (or at once when the handler turned the threshold off), the drag begins; when the drag goes
// to another object than the press, the press is let go (pointer up, no click). Release:
// pointer up to the pressed object, a click when the pointer is released over that same
// handler, and the end of the drag.
//
// Navigation: the arrow keys, any gamepad's d-pad and left stick make moves (on the press, or
// when the stick crosses moveThreshold; held, again after moveRepeatDelay and then every
// moveRepeatInterval real seconds, so it works at time scale 0). A move goes to the selection's
// move handlers (a control selects its nearest neighbour that way, a slider steps). With no
// selection, or one that is hidden, covered or not interactable, a move selects the first
// navigable control: the topmost, then leftmost. Navigable: navigation not "None",
// interactable, and the pointer would reach it (the raycast at its centre hits it or a child).
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvent.h"

namespace eng {

class Canvas;
class Graphic;
class SceneObject;
class Selectable;

struct UiRaycastHit {
    SceneObject* object = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    int depth = 0;  // drawing index; higher is on top
};

class EventSystem {
public:
    static EventSystem& current();

    // ---- selection ----
    SceneObject* currentSelectedGameObject() const { return selected_.get(); }
    // nullptr clears the selection. The old object's select handlers get OnDeselect, the
    // new one's OnSelect. A change requested from inside those callbacks is refused (logged).
    void SetSelectedGameObject(SceneObject* obj);

    // ---- hit testing ----
    // Pointer targets under a screen point, topmost first.
    std::vector<UiRaycastHit> RaycastAll(Vec2 screen) const;
    SceneObject* RaycastTopmost(Vec2 screen) const;
    // Whether the pointer's last position lies over a pointer target.
    bool IsPointerOverUI(int pointerId = PointerEvent::kMouseLeft) const;
    // The pointer's current event data; nullptr for a pointer never seen.
    const PointerEvent* pointer(int pointerId) const;
    bool IsPointerDown(int pointerId) const;

    float dragThreshold = 10;     // screen pixels
    double doubleClickTime = 0.3;  // real seconds between presses that count as one more click
    bool submitKeys = true;       // Enter / the gamepad's south button submit the selection
    bool navigationKeys = true;   // arrow keys, d-pad and left stick move the selection
    float moveThreshold = 0.5f;   // stick deflection (after the dead zone) that makes a move
    double moveRepeatDelay = 0.5;     // real seconds a held move waits before it repeats
    double moveRepeatInterval = 0.1;  // real seconds between repeats

    // ---- navigation ----
    // A control a move may select (see above).
    bool IsNavigable(const Selectable& s) const;
    // The nearest navigable control from `from` in that direction (none: nullptr). Scored on
    // the screen from the middle of `from`'s edge on that side: the distance along the
    // direction over the squared distance, so near and aligned controls win.
    Selectable* FindSelectable(const Selectable& from, MoveDirection dir) const;
    // The topmost navigable control, the leftmost of equals; nullptr when there is none.
    Selectable* FirstSelectable() const;

    // ---- driving the pointers (the frame does this from the devices; tests and tools may too) ----
    void PointerDown(int pointerId, PointerButton button, Vec2 screen);
    void PointerMove(int pointerId, Vec2 screen);
    void PointerUp(int pointerId, Vec2 screen);
    // Sends OnSubmit to the selected object's submit handlers.
    void Submit();
    // One navigation move: to the selection's move handlers, or selecting the first control.
    void Move(MoveDirection dir);

    // ---- engine side ----
    // Reads the mouse, the touches and the submit keys (phase 1, before the input window closes).
    void Process();
    // Drops every pointer and the selection.
    void Reset();

private:
    EventSystem() = default;
    struct Pointer {
        PointerEvent ev;
        bool down = false;
        bool dragging = false;
        Ref<SceneObject> press, drag, lastPress;
        int touchId = 0;  // touches: the device's id of the touch being followed
    };
    void ProcessMouse();
    void ProcessTouches();
    void ProcessSubmit();
    void ProcessMove();
    bool SelectionTakesMoves() const;
    void DeselectIfSelectionChanged(SceneObject* hit);

    std::map<int, Pointer> pointers_;
    Ref<SceneObject> selected_;
    bool selecting_ = false;
    bool mouseDown_[3] = {false, false, false};
    bool submitHeld_ = false;
    MoveDirection heldMove_ = MoveDirection::None;
    double nextMoveTime_ = 0;
    uint64_t generation_ = 0;  // grows on Reset: work begun before it is dropped
};

}  // namespace eng
