#pragma once
// The example's input manager. Builds its own QXVInput (a second wrapper with an asset and action
// state of its own), enables it on its first frame and turns its actions into key events (a
// press is the action's start, a release its cancel), the movement axes (the WSAD action alone,
// cut to unit length when longer) and two pointer values.
//
// Every event starts with a handler of its own that does nothing. Subscribing appends;
// unsubscribing removes the last equal subscription.
#include <memory>

#include "KRM/Scripts/Tools/KRM_Delegate.h"
#include "KRM/Scripts/Tools/KRM_Event.h"
#include "KRM/Scripts/Tools/KRM_MonoSingleton.h"
#include "_02_Scripts/Manager/QXVInput.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class InputAction;
class Joystick;
struct PointerEvent;
}  // namespace eng

namespace KRM::Example {

class Mgr_Input : public KRM::KRM_MonoSingleton<Mgr_Input> {
public:
    using KeyEvent = KRM::KRM_Event<Mgr_Input>;
    using KeyHandler = KRM::KRM_Delegate<>;

    Mgr_Input();
    ~Mgr_Input() override;

    // The manager's own wrapper; null until its first frame.
    QXVInput* _QXVInput() const { return _mQXVInput.get(); }

    // Movement of the last step, -1..1 each, at most unit length; 0 until the first step.
    static float Horizontal() { return _mHorizontal; }
    static float Vertical() { return _mVertical; }

    // A slot for an on-screen joystick; the movement does not read it.
    eng::Ref<eng::Joystick> _Joystick;

    KeyEvent _Key_Down_ESC, _Key_Down_Tab;
    KeyEvent _Key_Down_E, _Key_Up_E;
    KeyEvent _Key_Down_J, _Key_Up_J;
    KeyEvent _Key_Down_K, _Key_Up_K;
    KeyEvent _Key_Down_L, _Key_Up_L;
    KeyEvent _Key_Down_R, _Key_Up_R;
    KeyEvent _Key_Down_F, _Key_Up_F;
    KeyEvent _Key_Down_Q, _Key_Up_Q;
    KeyEvent _Key_Down_V, _Key_Up_V;

    // Pointer values, through Instance. Before the manager's first frame: (0, 0) and false.
    static eng::Vec2 mousePosition();  // screen pixels of action Mouse0
    static bool mouse0Down();          // Mouse0Down fired during this frame

    // The left button, or else the pointer id 0 (the first touch).
    static bool F_是鼠标左键或者第一个Touch(const eng::PointerEvent& eventData);

    void F_Key_Down_ESC();
    void F_Key_Down_Tab();
    void F_Key_Down_E();
    void F_Key_Up_E();
    void F_Key_Down_J();
    void F_Key_Up_J();
    void F_Key_Down_K();
    void F_Key_Up_K();
    void F_Key_Down_L();
    void F_Key_Up_L();
    void F_Key_Down_R();
    void F_Key_Up_R();
    void F_Key_Down_F();
    void F_Key_Up_F();
    // Raises _Key_Down_Q, then the interaction event.
    void F_Key_Down_Q();
    void F_Key_Up_Q();
    void F_Key_Down_V();
    void F_Key_Up_V();

    // Raises the interaction event.
    void F_触发交互事件();
    // The interaction event's handlers become this one alone (none: a shared no-op).
    void F_更新交互事件(KeyHandler action);

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;
    void Update() override;

private:
    static void NoOp() {}
    void Move();
    eng::InputAction* Cached(eng::InputAction*& cache, const char* name) const;

    std::unique_ptr<QXVInput> _mQXVInput;
    static inline float _mHorizontal = 0;
    static inline float _mVertical = 0;
    KeyEvent _Key_Down_交互;
    eng::InputAction* wsadAction = nullptr;
    eng::InputAction* Mouse0 = nullptr;
    eng::InputAction* Mouse0Down = nullptr;
};

}  // namespace KRM::Example
