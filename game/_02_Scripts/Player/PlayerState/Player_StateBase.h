#pragma once
// Base of the Daru's states: a timed return to another state and the twelve key hooks the
// controller routes the action keys to (none reacts here).
#include "KRM/Scripts/FSM/KRM_State.h"
#include "_02_Scripts/Player/Player_StateData.h"
#include "_02_Scripts/Player/Player_StateName_Type.h"

class PlayerController;

class Player_StateBase : public KRM::KRM_State<Player_StateBase, Player_StateData> {
public:
    float _Timer = 0;
    Player_StateName_Type _NextState = Player_StateName_Type::站立和移动;

    // The controller, through the state data (throws once it is gone).
    PlayerController& _Mono() const;
    void ChangeState(Player_StateName_Type state);

    void OnEnter() override;
    void OnExit() override {}
    // Timed return: when _Timer has run out, change to _NextState.
    void OnUpdate() override;
    void OnFixedUpdate() override {}

    virtual void F_Key_Down_Q() {}
    virtual void F_Key_Up_Q() {}
    virtual void F_Key_Down_F() {}
    virtual void F_Key_Up_F() {}
    virtual void F_Key_Down_J() {}
    virtual void F_Key_Up_J() {}
    virtual void F_Key_Down_K() {}
    virtual void F_Key_Up_K() {}
    virtual void F_Key_Down_L() {}
    virtual void F_Key_Up_L() {}
    virtual void F_Key_Down_R() {}
    virtual void F_Key_Up_R() {}
};
