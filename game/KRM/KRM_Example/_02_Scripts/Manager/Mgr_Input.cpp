/*
 * Turns the polled and event-driven actions of one QXVInput wrapper into key events and movement
 * axes for the rest of the example. Start builds and enables the wrapper, then hooks the actions
 * of kKeys to the F_Key_ raisers, which pass each press or release on to the subscribers of the
 * matching event. Interface controls enter the same path by calling the raisers under the names
 * given in Bind. Movement is polled instead: Update stores it in static floats that readers take
 * without an instance. The pointer queries go through Instance and look their actions up on first
 * use.
 */
#include "KRM/KRM_Example/_02_Scripts/Manager/Mgr_Input.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/input/InputAction.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEvent.h"

ENG_REGISTER(KRM::Example::Mgr_Input);

namespace KRM::Example {

namespace {

using Getter = eng::InputAction& (QXVInput::QXVPalyActions::*)() const;
using Raiser = void (Mgr_Input::*)();

// Subscription order: the start raises `down`, the cancel `up` (none: not wired).
struct KeyWiring {
    Getter action;
    Raiser down;
    Raiser up;
};
// A row with a null last entry reports presses alone; Start tests for it before wiring the cancel.
// A new key needs a row here, its raisers and events, a place in the constructor's list and its
// names in Bind.
const KeyWiring kKeys[] = {
    {&QXVInput::QXVPalyActions::ESC, &Mgr_Input::F_Key_Down_ESC, nullptr},
    {&QXVInput::QXVPalyActions::Tab, &Mgr_Input::F_Key_Down_Tab, nullptr},
    {&QXVInput::QXVPalyActions::E, &Mgr_Input::F_Key_Down_E, &Mgr_Input::F_Key_Up_E},
    {&QXVInput::QXVPalyActions::J, &Mgr_Input::F_Key_Down_J, &Mgr_Input::F_Key_Up_J},
    {&QXVInput::QXVPalyActions::K, &Mgr_Input::F_Key_Down_K, &Mgr_Input::F_Key_Up_K},
    {&QXVInput::QXVPalyActions::L, &Mgr_Input::F_Key_Down_L, &Mgr_Input::F_Key_Up_L},
    {&QXVInput::QXVPalyActions::R, &Mgr_Input::F_Key_Down_R, &Mgr_Input::F_Key_Up_R},
    {&QXVInput::QXVPalyActions::F, &Mgr_Input::F_Key_Down_F, &Mgr_Input::F_Key_Up_F},
    {&QXVInput::QXVPalyActions::Q, &Mgr_Input::F_Key_Down_Q, &Mgr_Input::F_Key_Up_Q},
    {&QXVInput::QXVPalyActions::V, &Mgr_Input::F_Key_Down_V, &Mgr_Input::F_Key_Up_V},
};

}  // namespace

// Gives each event its do-nothing first handler, the private interaction event included, so none
// has an empty list before others subscribe. An event added to the class has to be added to this
// list as well.
Mgr_Input::Mgr_Input() {
    for (KeyEvent* e : {&_Key_Down_ESC, &_Key_Down_Tab, &_Key_Down_交互, &_Key_Down_E, &_Key_Up_E, &_Key_Down_J,
                        &_Key_Up_J, &_Key_Down_K, &_Key_Up_K, &_Key_Down_L, &_Key_Up_L, &_Key_Down_R, &_Key_Up_R,
                        &_Key_Down_F, &_Key_Up_F, &_Key_Down_Q, &_Key_Up_Q, &_Key_Down_V, &_Key_Up_V})
        *e += KeyHandler([] {}, "NoOp");
}

Mgr_Input::~Mgr_Input() = default;

void Mgr_Input::Bind(eng::Fields& f) {
    KRM_MonoSingleton::Bind(f);
    f("_Joystick", _Joystick);
    // Interface controls may call the raisers by name.
    f.method("F_Key_Down_ESC", &Mgr_Input::F_Key_Down_ESC).method("F_Key_Down_Tab", &Mgr_Input::F_Key_Down_Tab);
    f.method("F_Key_Down_E", &Mgr_Input::F_Key_Down_E).method("F_Key_Up_E", &Mgr_Input::F_Key_Up_E);
    f.method("F_Key_Down_J", &Mgr_Input::F_Key_Down_J).method("F_Key_Up_J", &Mgr_Input::F_Key_Up_J);
    f.method("F_Key_Down_K", &Mgr_Input::F_Key_Down_K).method("F_Key_Up_K", &Mgr_Input::F_Key_Up_K);
    f.method("F_Key_Down_L", &Mgr_Input::F_Key_Down_L).method("F_Key_Up_L", &Mgr_Input::F_Key_Up_L);
    f.method("F_Key_Down_R", &Mgr_Input::F_Key_Down_R).method("F_Key_Up_R", &Mgr_Input::F_Key_Up_R);
    f.method("F_Key_Down_F", &Mgr_Input::F_Key_Down_F).method("F_Key_Up_F", &Mgr_Input::F_Key_Up_F);
    f.method("F_Key_Down_Q", &Mgr_Input::F_Key_Down_Q).method("F_Key_Up_Q", &Mgr_Input::F_Key_Up_Q);
    f.method("F_Key_Down_V", &Mgr_Input::F_Key_Down_V).method("F_Key_Up_V", &Mgr_Input::F_Key_Up_V);
    // Lets a control trigger the interaction by itself, without the _Key_Down_Q event that
    // F_Key_Down_Q raises first.
    f.method("F_触发交互事件", &Mgr_Input::F_触发交互事件);
}

void Mgr_Input::Start() {
    _mQXVInput = std::make_unique<QXVInput>();
    _mQXVInput->Enable();
    QXVInput::QXVPalyActions map = _mQXVInput->QXVPaly();
    // The pointer refers to an action reached through _mQXVInput, so the wrapper has to stay in
    // place as long as Update reads it.
    wsadAction = &map.WSAD();
    map.Mouse0().started.Add([](const eng::InputAction::CallbackContext&) {}, this);
    for (const KeyWiring& k : kKeys) {
        eng::InputAction& action = (map.*k.action)();
        // The member pointer is copied into the closure, while `this` is captured raw and also
        // passed to Add as the second argument.
        action.started.Add([this, down = k.down](const eng::InputAction::CallbackContext&) { (this->*down)(); }, this);
        if (k.up)
            action.canceled.Add([this, up = k.up](const eng::InputAction::CallbackContext&) { (this->*up)(); }, this);
    }
}

void Mgr_Input::Update() { Move(); }

// Polls the WSAD action once per update and publishes the result for Horizontal and Vertical.
void Mgr_Input::Move() {
    if (!wsadAction) return;  // the wrapper could not be built
    eng::Vec2 v = wsadAction->ReadValue<eng::Vec2>();
    const float s = v.x * v.x + v.y * v.y;
    // Comparing the squared length avoids a root for short input, and a partial tilt such as (0.5,
    // 0) stays as it is. A diagonal (1, 1) gives s = 2 and becomes about (0.71, 0.71), so diagonal
    // movement is no faster than straight movement.
    if (s > 1) v /= std::sqrt(s);
    _mHorizontal = v.x;
    _mVertical = v.y;
}

// Looks an action up by name once and keeps the pointer in the caller's slot. A null result is not
// remembered, so calls before Start, or for a name that was not found, try again next time. Code
// that replaces _mQXVInput must also clear these slots.
eng::InputAction* Mgr_Input::Cached(eng::InputAction*& cache, const char* name) const {
    if (!cache && _mQXVInput) cache = _mQXVInput->FindAction(name);
    return cache;
}

eng::Vec2 Mgr_Input::mousePosition() {
    Mgr_Input* self = Instance();
    eng::InputAction* a = self ? self->Cached(self->Mouse0, "Mouse0") : nullptr;
    return a ? a->ReadValue<eng::Vec2>() : eng::Vec2(0, 0);
}

bool Mgr_Input::mouse0Down() {
    Mgr_Input* self = Instance();
    eng::InputAction* a = self ? self->Cached(self->Mouse0Down, "Mouse0Down") : nullptr;
    return a && a->WasPerformedThisFrame();
}

// The left button passes with whatever pointer id it carries. Another button passes with id 0 and
// fails with id 1.
bool Mgr_Input::F_是鼠标左键或者第一个Touch(const eng::PointerEvent& eventData) {
    if (eventData.button == eng::PointerButton::Left) return true;
    return eventData.pointerId == 0;
}

void Mgr_Input::F_Key_Down_ESC() { _Key_Down_ESC.Raise(); }
void Mgr_Input::F_Key_Down_Tab() { _Key_Down_Tab.Raise(); }
void Mgr_Input::F_Key_Down_E() { _Key_Down_E.Raise(); }
void Mgr_Input::F_Key_Up_E() { _Key_Up_E.Raise(); }
void Mgr_Input::F_Key_Down_J() { _Key_Down_J.Raise(); }
void Mgr_Input::F_Key_Up_J() { _Key_Up_J.Raise(); }
void Mgr_Input::F_Key_Down_K() { _Key_Down_K.Raise(); }
void Mgr_Input::F_Key_Up_K() { _Key_Up_K.Raise(); }
void Mgr_Input::F_Key_Down_L() { _Key_Down_L.Raise(); }
void Mgr_Input::F_Key_Up_L() { _Key_Up_L.Raise(); }
void Mgr_Input::F_Key_Down_R() { _Key_Down_R.Raise(); }
void Mgr_Input::F_Key_Up_R() { _Key_Up_R.Raise(); }
void Mgr_Input::F_Key_Down_F() { _Key_Down_F.Raise(); }
void Mgr_Input::F_Key_Up_F() { _Key_Up_F.Raise(); }
// The order matters: a _Key_Down_Q handler that calls F_更新交互事件 changes what the second raise runs
// during this same press.
void Mgr_Input::F_Key_Down_Q() {
    _Key_Down_Q.Raise();
    _Key_Down_交互.Raise();
}
void Mgr_Input::F_Key_Up_Q() { _Key_Up_Q.Raise(); }
void Mgr_Input::F_Key_Down_V() { _Key_Down_V.Raise(); }
void Mgr_Input::F_Key_Up_V() { _Key_Up_V.Raise(); }

void Mgr_Input::F_触发交互事件() { _Key_Down_交互.Raise(); }

// Replaces the whole list, the constructor's no-op included, instead of appending. An empty
// delegate is swapped for the shared no-op, so the list holds exactly one callable handler
// afterwards.
void Mgr_Input::F_更新交互事件(KeyHandler action) {
    static const KeyHandler shared(&Mgr_Input::NoOp, "NoOp");
    _Key_Down_交互.subscribers_ = {action ? std::move(action) : shared};
}

}  // namespace KRM::Example
