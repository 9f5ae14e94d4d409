/*
 * Turns mouse, touch, keyboard and gamepad state into interface events on the components of scene
 * objects. Process reads the devices and drives PointerDown, PointerMove, PointerUp, Submit and
 * Move, which pick their targets by hit testing the elements UISystem collects, or from the
 * current selection. Pointer state persists between calls in pointers_, keyed by mouse button id
 * or touch slot. Handlers run in the middle of these methods and may cause a Reset, so a change of
 * generation_ tells a method to discard what it was about to store.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/InputDevices.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"

namespace eng {
namespace {

template <class H> bool Handles(SceneObject& o) {
    for (auto& c : o.components())
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// The first object at or above `start` with a live component implementing H.
template <class H> SceneObject* FindHandler(SceneObject* start) {
    // Climbing lets a press on a label inside a button reach the button. A doomed or inactive
    // object is passed over, and the search goes on above it.
    for (SceneObject* o = start; o; o = o->parent())
        if (!o->doomed() && o->activeInHierarchy() && Handles<H>(*o)) return o;
    return nullptr;
}

// Calls `fn` on every live H of `o`; false when it has none.
template <class H, class F> bool ExecuteOn(SceneObject* o, const char* what, F&& fn) {
    if (!o || o->doomed() || !o->activeInHierarchy()) return false;
    std::vector<Component*> comps;
    // The pointers are gathered first because a handler may add components to the object, which
    // would change the list while it is being walked.
    for (auto& c : o->components()) comps.push_back(c.get());
    bool any = false;
    for (Component* c : comps) {
        auto* h = dynamic_cast<H*>(c);
        // Checked when its turn comes, so a component disabled by an earlier handler is left out.
        if (!h || !c->isActiveAndEnabled()) continue;
        any = true;
        World::Guard(c, what, [&] { fn(*h); });
    }
    return any;
}

// The topmost pointer target at a screen point among elements listed in drawing order.
SceneObject* TopmostAt(const std::vector<UISystem::Element>& elems, Vec2 screen) {
    // Walking from the back meets the topmost element first. The test comes before the decrement,
    // so three elements give 2, 1, 0 and an empty list is not entered, although the index is
    // unsigned.
    for (size_t i = elems.size(); i-- > 0;) {
        const UISystem::Element& e = elems[i];
        if (!e.graphic->raycastTarget || !e.group.blocksRaycasts) continue;
        Vec2 local;
        if (ui::ToLocal(e.toScreen, screen, &local) && e.graphic->HitTest(local, e.rect)) return e.object;
    }
    return nullptr;
}

Rect ScreenRectOf(const Selectable& s) {
    UiGeometry g = RectTransform::GeometryOf(s.transform());
    return ui::ScreenBounds(g.toScreen, g.rect);
}
Vec2 Centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// Interactable and hit by the pointer at its centre (itself or something under it).
bool Reachable(const Selectable& s, const std::vector<UISystem::Element>& elems) {
    if (s.object().doomed() || !s.IsInteractable()) return false;
    // The hit is often a child, such as a label, so its ancestors are searched for the control. A
    // control whose centre is covered by something outside it fails here even if its edges can
    // still be seen.
    for (const SceneObject* o = TopmostAt(elems, Centre(ScreenRectOf(s))); o; o = o->parent())
        if (o == &s.object()) return true;
    return false;
}
bool Navigable(const Selectable& s, const std::vector<UISystem::Element>& elems) {
    return s.navigation != SelectableNavigation::None && Reachable(s, elems);
}

Vec2 Unit(MoveDirection dir) {
    switch (dir) {
        case MoveDirection::Left: return {-1, 0};
        case MoveDirection::Right: return {1, 0};
        case MoveDirection::Up: return {0, 1};
        case MoveDirection::Down: return {0, -1};
        default: return {0, 0};
    }
}

template <class H, class F> SceneObject* ExecuteHierarchy(SceneObject* start, const char* what, F&& fn) {
    // The object found is returned whatever its handlers did, which lets PointerDown record it as
    // the pressed one.
    SceneObject* o = FindHandler<H>(start);
    if (o) ExecuteOn<H>(o, what, fn);
    return o;
}

}  // namespace

EventSystem& EventSystem::current() {
    // Not deleted at exit, so it can still be used while other statics are being destroyed.
    static EventSystem* instance = new EventSystem();
    return *instance;
}

// ---- selection --------------------------------------------------------------------------------

void EventSystem::SetSelectedGameObject(SceneObject* obj) {
    // A handler that changes the selection from OnSelect or OnDeselect is turned away here;
    // otherwise the two changes would interleave and the outer one could overwrite the inner.
    if (selecting_) {
        Log::Error("SetSelectedGameObject: refused while the selection is changing");
        return;
    }
    SceneObject* old = selected_.get();
    if (obj == old) {
        if (!obj) selected_.reset();
        return;
    }
    selecting_ = true;
    const uint64_t gen = generation_;
    if (old) ExecuteOn<SelectHandler>(old, "OnDeselect", [](SelectHandler& h) { h.OnDeselect(); });
    // OnDeselect runs while the old object is still the selected one. If it caused a Reset, the
    // new object is not stored, so the cleared selection stays cleared.
    if (gen == generation_) {
        selected_ = obj ? Ref<SceneObject>(obj) : Ref<SceneObject>();
        if (Trace::IsOpen()) Trace::Emit("ui_selected", {{"name", obj ? Json(obj->name()) : Json()}});
        if (obj) ExecuteOn<SelectHandler>(obj, "OnSelect", [](SelectHandler& h) { h.OnSelect(); });
    }
    selecting_ = false;
}

void EventSystem::DeselectIfSelectionChanged(SceneObject* hit) {
    // The selection survives a press only when the nearest select handler at or above the hit is
    // the selected object itself. A press on empty space finds no handler and so deselects.
    // Nothing new is selected here.
    if (FindHandler<SelectHandler>(hit) != selected_.get()) SetSelectedGameObject(nullptr);
}

// ---- hit testing ------------------------------------------------------------------------------

std::vector<UiRaycastHit> EventSystem::RaycastAll(Vec2 screen) const {
    std::vector<UISystem::Element> elems = UISystem::Get().Collect();
    std::vector<UiRaycastHit> hits;
    // Counting down puts the topmost hit at the front, which RaycastTopmost relies on. The signed
    // index is what allows the loop to end at -1.
    for (int i = static_cast<int>(elems.size()) - 1; i >= 0; --i) {
        const UISystem::Element& e = elems[i];
        if (!e.graphic->raycastTarget || !e.group.blocksRaycasts) continue;
        Vec2 local;
        if (!ui::ToLocal(e.toScreen, screen, &local) || !e.graphic->HitTest(local, e.rect)) continue;
        hits.push_back({e.object, e.graphic, e.canvas, e.canvas->sortingOrder, i});
    }
    return hits;
}

SceneObject* EventSystem::RaycastTopmost(Vec2 screen) const {
    std::vector<UiRaycastHit> hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front().object;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // Tests the last stored position against the interface as it stands now; an id without an
    // entry gives false.
    return it != pointers_.end() && RaycastTopmost(it->second.ev.position) != nullptr;
}

const PointerEvent* EventSystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.ev;
}

bool EventSystem::IsPointerDown(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.down;
}

// ---- pointer events ---------------------------------------------------------------------------
// Each works on a copy of the pointer and stores it back unless a Reset happened meanwhile.

void EventSystem::PointerDown(int id, PointerButton button, Vec2 pos) {
    // A pointer that is still down is released first, at its last position, so the object pressed
    // before gets its OnPointerUp. The subscript also creates the entry for a new id.
    if (pointers_[id].down) PointerUp(id, pointers_[id].ev.position);
    // A reference into the map would dangle if a handler caused a Reset, which clears pointers_.
    Pointer p = pointers_[id];
    const uint64_t gen = generation_;
    PointerEvent& e = p.ev;
    e.pointerId = id;
    e.button = button;
    e.delta = Vec2(0);
    e.position = e.pressPosition = pos;
    e.eligibleForClick = true;
    e.useDragThreshold = true;
    e.dragging = false;
    SceneObject* hit = RaycastTopmost(pos);
    e.hitObject = hit;
    e.pressObject = nullptr;

    // This comes before the press handlers, so a control that selects itself in OnPointerDown
    // keeps the selection.
    DeselectIfSelectionChanged(hit);
    SceneObject* pressed =
        ExecuteHierarchy<PointerDownHandler>(hit, "OnPointerDown", [&](PointerDownHandler& h) { h.OnPointerDown(e); });
    // With no down handler in the chain, the nearest click handler is recorded as pressed, so that
    // PointerUp can still match it and send the click.
    if (!pressed) pressed = FindHandler<PointerClickHandler>(hit);
    const double now = Time::unscaledTime();
    // clickTime still holds the time of the previous press here. With a limit of 0.3, presses on
    // one object at 10.0 and 10.2 count 1 and 2, and another at 10.6 starts again at 1.
    if (pressed && pressed == p.lastPress.get() && now - e.clickTime < doubleClickTime) ++e.clickCount;
    else e.clickCount = 1;
    e.clickTime = now;
    p.press = pressed ? Ref<SceneObject>(pressed) : Ref<SceneObject>();
    e.pressObject = pressed;
    // The drag target is looked up apart from the pressed object: on a button inside a scrolling
    // list, the button can take the press and the list the drag. Its OnInitializePotentialDrag may
    // clear useDragThreshold to start dragging at the first movement.
    SceneObject* drag = FindHandler<DragHandler>(hit);
    p.drag = drag ? Ref<SceneObject>(drag) : Ref<SceneObject>();
    if (drag)
        ExecuteOn<DragHandler>(drag, "OnInitializePotentialDrag",
                               [&](DragHandler& h) { h.OnInitializePotentialDrag(e); });
    p.down = true;
    p.dragging = false;
    if (gen == generation_) pointers_[id] = p;
}

void EventSystem::PointerMove(int id, Vec2 pos) {
    // The entry is created and updated for a pointer that is up too, which gives IsPointerOverUI a
    // position for a hovering mouse.
    Pointer p = pointers_[id];
    const uint64_t gen = generation_;
    PointerEvent& e = p.ev;
    e.pointerId = id;
    e.delta = pos - e.position;
    e.position = pos;
    // A pointer held still sends no drag events.
    if (p.down && e.delta != Vec2(0)) {
        SceneObject* drag = p.drag.get();
        if (drag && !p.dragging &&
            (!e.useDragThreshold || glm::length(pos - e.pressPosition) >= dragThreshold)) {
            p.dragging = e.dragging = true;
            ExecuteOn<DragHandler>(drag, "OnBeginDrag", [&](DragHandler& h) { h.OnBeginDrag(e); });
        }
        // Looked up again because OnBeginDrag may have destroyed the object.
        drag = p.drag.get();
        if (p.dragging && drag) {
            SceneObject* press = p.press.get();
            // When one object takes both the press and the drag, it keeps its press and can still
            // be clicked on release.
            if (press != drag) {
                // The drag takes over: the press is let go without a click.
                if (press) ExecuteOn<PointerUpHandler>(press, "OnPointerUp", [&](PointerUpHandler& h) { h.OnPointerUp(e); });
                e.eligibleForClick = false;
                // With the press cleared, neither later moves nor the final PointerUp sends
                // OnPointerUp to that object again.
                p.press.reset();
                e.pressObject = nullptr;
            }
            ExecuteOn<DragHandler>(drag, "OnDrag", [&](DragHandler& h) { h.OnDrag(e); });
        }
    }
    if (gen == generation_) pointers_[id] = p;
}

void EventSystem::PointerUp(int id, Vec2 pos) {
    auto it = pointers_.find(id);
    // A release without a matching press is ignored.
    if (it == pointers_.end() || !it->second.down) return;
    Pointer p = it->second;
    const uint64_t gen = generation_;
    PointerEvent& e = p.ev;
    e.delta = pos - e.position;
    e.position = pos;
    SceneObject* hit = RaycastTopmost(pos);
    e.hitObject = hit;

    if (SceneObject* press = p.press.get())
        ExecuteOn<PointerUpHandler>(press, "OnPointerUp", [&](PointerUpHandler& h) { h.OnPointerUp(e); });
    // A click needs the release to resolve to the object that was pressed. Sliding from a button's
    // icon to its label still clicks, since both lead up to the button; sliding off it does not.
    SceneObject* clickHandler = FindHandler<PointerClickHandler>(hit);
    // Read again because OnPointerUp may have destroyed the pressed object.
    SceneObject* press = p.press.get();
    if (press && press == clickHandler && e.eligibleForClick)
        ExecuteOn<PointerClickHandler>(press, "OnPointerClick", [&](PointerClickHandler& h) { h.OnPointerClick(e); });
    if (p.dragging)
        if (SceneObject* drag = p.drag.get())
            ExecuteOn<DragHandler>(drag, "OnEndDrag", [&](DragHandler& h) { h.OnEndDrag(e); });

    // Kept for counting repeated clicks. If a drag took the press over, this is empty and the next
    // press counts as the first.
    p.lastPress = p.press;
    p.press.reset();
    p.drag.reset();
    p.down = p.dragging = e.dragging = e.eligibleForClick = false;
    e.pressObject = nullptr;
    if (gen == generation_) pointers_[id] = p;
}

void EventSystem::Submit() {
    SceneObject* s = selected_.get();
    if (!s) return;
    ExecuteOn<SubmitHandler>(s, "OnSubmit", [](SubmitHandler& h) { h.OnSubmit(); });
}

// ---- navigation -------------------------------------------------------------------------------

bool EventSystem::IsNavigable(const Selectable& s) const { return Navigable(s, UISystem::Get().Collect()); }

Selectable* EventSystem::FindSelectable(const Selectable& from, MoveDirection dir) const {
    const Vec2 d = Unit(dir);
    if (d == Vec2(0)) return nullptr;
    const std::vector<UISystem::Element> elems = UISystem::Get().Collect();
    const Rect r = ScreenRectOf(from);
    // The search starts from the middle of the edge facing the direction: for a 100x40 control
    // centred at (200, 100), moving right starts at (250, 100).
    const Vec2 origin = Centre(r) + d * Vec2(r.w / 2, r.h / 2);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : UISystem::Get().Selectables()) {
        if (s == &from || !Navigable(*s, elems)) continue;
        const Vec2 v = Centre(ScreenRectOf(*s)) - origin;
        const float along = glm::dot(d, v);
        // Drops controls behind or exactly beside the origin, and also one centred on it, for
        // which the score below would divide by zero.
        if (along <= 0) continue;
        // This equals the cosine of the angle divided by the distance, so it favours near and
        // well-aligned controls. One 100 units straight ahead scores 0.01 and beats one 60 ahead
        // and 60 aside, which is nearer but scores 60 / 7200, about 0.0083. On a tie the earlier
        // one stays.
        const float score = along / glm::dot(v, v);
        if (score > bestScore) bestScore = score, best = s;
    }
    return best;
}

Selectable* EventSystem::FirstSelectable() const {
    const std::vector<UISystem::Element> elems = UISystem::Get().Collect();
    Selectable* best = nullptr;
    Vec2 bestAt(0);
    for (Selectable* s : UISystem::Get().Selectables()) {
        if (!Navigable(*s, elems)) continue;
        const Vec2 c = Centre(ScreenRectOf(*s));
        constexpr float kSameRow = 0.5f;  // pixels
        // Picks the highest control, and the leftmost within a row. Centres at y 300.3 and 300
        // count as one row, so the small difference does not outweigh x.
        if (!best || c.y > bestAt.y + kSameRow || (std::abs(c.y - bestAt.y) <= kSameRow && c.x < bestAt.x))
            best = s, bestAt = c;
    }
    return best;
}

bool EventSystem::SelectionTakesMoves() const {
    SceneObject* s = selected_.get();
    if (!s || s->doomed() || !s->activeInHierarchy()) return false;
    // Uses Reachable, not Navigable: a selected control whose navigation is None still receives
    // moves, though a search would not land on it.
    if (const Selectable* sel = s->GetComponent<Selectable>()) return Reachable(*sel, UISystem::Get().Collect());
    return Handles<MoveHandler>(*s);
}

void EventSystem::Move(MoveDirection dir) {
    if (dir == MoveDirection::None) return;
    if (SelectionTakesMoves()) {
        ExecuteOn<MoveHandler>(selected_.get(), "OnMove", [dir](MoveHandler& h) { h.OnMove(dir); });
        return;
    }
    // When the selection cannot take the move, this press only selects the first control and goes
    // no further.
    if (Selectable* first = FirstSelectable()) SetSelectedGameObject(&first->object());
}

// ---- devices ----------------------------------------------------------------------------------

void EventSystem::Process() {
    // Pointers go first, so a selection changed by a click is the one that submit and move act on
    // in the same call.
    ProcessMouse();
    ProcessTouches();
    if (submitKeys) ProcessSubmit();
    // Forgetting the direction while navigation is off makes a key that is still down count as a
    // new press once it is on again.
    if (navigationKeys) ProcessMove();
    else heldMove_ = MoveDirection::None;
}

void EventSystem::ProcessMouse() {
    InputDevices& dev = InputDevices::Get();
    if (!dev.mousePresent()) return;
    const Vec2 pos = dev.mousePosition();
    const float pressPoint = dev.settings().pressPoint, releasePoint = dev.settings().releasePoint();
    for (int b = 0; b < 3; ++b) {
        // Each mouse button is a pointer of its own, with ids counting down from kMouseLeft, so
        // their presses and drags are tracked separately.
        const int id = PointerEvent::kMouseLeft - b;
        const auto button = static_cast<PointerButton>(b);
        InputControl control;
        control.device = InputDeviceKind::Mouse;
        control.code = static_cast<uint16_t>(InputControl::MouseLeft + b);
        const ControlSample s = dev.Sample(control);
        const bool held = dev.MouseButtonHeld(static_cast<MouseButton>(b));
        // was and held describe only the ends of the frame; the sample's high and low reveal a
        // press or release that happened between them.
        const bool was = mouseDown_[b];
        mouseDown_[b] = held;
        // The other buttons get no pointer until first used. The left one is exempt, so the hover
        // position is tracked from the start.
        if (!was && !held && s.high < pressPoint && pointers_.count(id) == 0 && b > 0) continue;  // never used
        // Moving first brings the pointer up to date, so a drag gets its last OnDrag before the
        // release ends it.
        PointerMove(id, pos);
        if (!was && held) {
            PointerDown(id, button, pos);
        } else if (!was && !held && s.high >= pressPoint) {  // pressed and released inside the frame
            PointerDown(id, button, pos);
            PointerUp(id, pos);
        } else if (was && !held) {
            PointerUp(id, pos);
        } else if (was && held && s.low < releasePoint) {  // released and pressed again inside the frame
            PointerUp(id, pos);
            PointerDown(id, button, pos);
        }
    }
}

void EventSystem::ProcessTouches() {
    InputDevices& dev = InputDevices::Get();
    for (int slot = 0; slot < InputControl::MaxTouches; ++slot) {
        const TouchState& t = dev.touch(slot);
        auto it = pointers_.find(slot);
        const bool was = it != pointers_.end() && it->second.down;
        const int seen = it != pointers_.end() ? it->second.touchId : 0;
        // A touch whose id was already followed and whose pointer is up has been handled to its
        // end, so a slot that still shows it must not press again.
        if (t.touchId == 0 || (t.touchId == seen && !was)) continue;  // nothing new
        if (was) {
            if (t.touchId == seen) {
                PointerMove(slot, t.position);
                if (!t.active) PointerUp(slot, t.position);
                continue;
            }
            // Another touch took the slot inside the frame: the followed one ended where last seen.
            PointerUp(slot, pointers_[slot].ev.position);
        }
        // A new touch: pressed at its start, moved to where it is, released if it already ended.
        pointers_[slot].touchId = t.touchId;
        pointers_[slot].ev.position = t.startPosition;
        PointerDown(slot, PointerButton::Left, t.startPosition);
        // A quick swipe that starts at x = 100 and is at 160 when first seen gets a press at 100
        // and then a move of 60, which can start a drag at once.
        PointerMove(slot, t.position);
        if (!t.active) PointerUp(slot, t.position);
    }
}

namespace {
// Highest reading of a control during this frame, so a press and release inside one frame
// (a quick key tap) still counts.
float HighThisFrame(InputDeviceKind device, uint16_t code) {
    InputControl c;
    c.device = device;
    c.code = code;
    return InputDevices::Get().Sample(c).high;
}
}  // namespace

void EventSystem::ProcessSubmit() {
    InputDevices& dev = InputDevices::Get();
    const float pressPoint = dev.settings().pressPoint;
    const auto key = [](Key k) { return HighThisFrame(InputDeviceKind::Keyboard, static_cast<uint16_t>(k)); };
    const bool pad = dev.gamepadCount() > 0;
    const bool pressed = key(Key::Enter) >= pressPoint || key(Key::NumpadEnter) >= pressPoint ||
                         (pad && HighThisFrame(InputDeviceKind::Gamepad, static_cast<uint16_t>(GamepadButton::South)) >=
                                     pressPoint);
    // A key held across frames keeps a high reading, so submitHeld_ from the previous frame limits
    // it to one submit. A tap that ends inside the frame leaves submitHeld_ false, and the next
    // tap submits again.
    if (pressed && !submitHeld_) Submit();
    // Still down at the end of the frame: no new submit until it is let go.
    bool held = dev.KeyHeld(Key::Enter) || dev.KeyHeld(Key::NumpadEnter);
    for (int slot = 0; slot < InputDevices::MaxSlots && !held; ++slot)
        held = dev.GamepadConnected(slot) && dev.GamepadButtonHeld(slot, GamepadButton::South);
    submitHeld_ = held;
}

namespace {
MoveDirection DirectionOf(float x, float y, float threshold) {
    // Only the larger axis has to reach the threshold. At 0.5, (0.6, -0.3) gives Right and (0.4,
    // 0.4) gives None; equal sides such as (0.7, 0.7) go to the vertical one, here Up.
    if (std::max(std::abs(x), std::abs(y)) < threshold) return MoveDirection::None;
    if (std::abs(x) > std::abs(y)) return x > 0 ? MoveDirection::Right : MoveDirection::Left;
    return y > 0 ? MoveDirection::Up : MoveDirection::Down;
}
}  // namespace

void EventSystem::ProcessMove() {
    // Each side: the strongest of its arrow key, d-pad button and left-stick half, now and at
    // its highest during this frame (a tap inside one frame is seen only there).
    InputDevices& dev = InputDevices::Get();
    const bool pad = dev.gamepadCount() > 0;
    struct Reading {
        float now = 0, high = 0;
    };
    const auto side = [&](Key k, GamepadButton b, uint16_t stick) {
        Reading r;
        const auto add = [&](InputDeviceKind device, uint16_t code) {
            InputControl c;
            c.device = device;
            c.code = code;
            const ControlSample s = dev.Sample(c);
            // Taking the maximum rather than a sum keeps a key and the stick pushed together from
            // counting double.
            r.now = std::max(r.now, s.magnitude);
            r.high = std::max(r.high, s.high);
        };
        add(InputDeviceKind::Keyboard, static_cast<uint16_t>(k));
        if (pad) {
            add(InputDeviceKind::Gamepad, static_cast<uint16_t>(b));
            add(InputDeviceKind::Gamepad, stick);
        }
        return r;
    };
    const Reading right = side(Key::RightArrow, GamepadButton::DpadRight, InputControl::PadLeftStickRight);
    const Reading left = side(Key::LeftArrow, GamepadButton::DpadLeft, InputControl::PadLeftStickLeft);
    const Reading up = side(Key::UpArrow, GamepadButton::DpadUp, InputControl::PadLeftStickUp);
    const Reading down = side(Key::DownArrow, GamepadButton::DpadDown, InputControl::PadLeftStickDown);
    // Opposite sides cancel, so holding the left and right arrows together gives no horizontal
    // direction.
    const MoveDirection held = DirectionOf(right.now - left.now, up.now - down.now, moveThreshold);
    const double now = Time::unscaledTime();
    if (held == MoveDirection::None) {
        // Pressed and let go inside this frame: one move.
        const MoveDirection tapped = DirectionOf(right.high - left.high, up.high - down.high, moveThreshold);
        const bool wasHeld = heldMove_ != MoveDirection::None;
        heldMove_ = MoveDirection::None;
        // On the frame a held key is let go its high reading is still up; without the wasHeld test
        // the release would cause one more move.
        if (tapped != MoveDirection::None && !wasHeld) Move(tapped);
        return;
    }
    if (held != heldMove_) {
        heldMove_ = held;
        // A new direction moves at once and then waits the longer delay. With 0.5 and 0.1, moves
        // fall at about 0, 0.5, 0.6 and 0.7 seconds, as closely as the frames allow.
        nextMoveTime_ = now + moveRepeatDelay;
    } else if (now >= nextMoveTime_) {
        // Counting from the scheduled time keeps the rhythm steady. After a long frame, say due at
        // 1.0 but reached at 1.4, now wins over 1.1, so missed repeats are not made up one after
        // another.
        nextMoveTime_ = std::max(nextMoveTime_ + moveRepeatInterval, now);
    } else {
        return;
    }
    Move(held);
}

void EventSystem::Reset() {
    // Pointers and the selection are dropped without sending OnPointerUp, OnEndDrag or OnDeselect.
    pointers_.clear();
    selected_.reset();
    selecting_ = false;
    for (bool& d : mouseDown_) d = false;
    submitHeld_ = false;
    heldMove_ = MoveDirection::None;
    nextMoveTime_ = 0;
    // The tunable settings return to their defaults too, so values set by the game have to be
    // applied again after a Reset.
    dragThreshold = 10;
    doubleClickTime = 0.3;
    submitKeys = true;
    navigationKeys = true;
    moveThreshold = 0.5f;
    moveRepeatDelay = 0.5;
    moveRepeatInterval = 0.1;
    // Tells an event method that is still running further up the stack to drop its copy instead of
    // bringing back the state cleared here.
    ++generation_;
}

}  // namespace eng
