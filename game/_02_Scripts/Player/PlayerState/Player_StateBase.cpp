/*
 * Counts one second down from entry and then returns to standing; a state that replaces OnEnter
 * but keeps this OnUpdate must set _Timer and _NextState itself.
 */
#include "_02_Scripts/Player/PlayerState/Player_StateBase.h"

#include "_02_Scripts/Player/PlayerController.h"
#include "engine/core/Time.h"

PlayerController& Player_StateBase::_Mono() const { return _Data->_Mono(); }

void Player_StateBase::ChangeState(Player_StateName_Type state) { _Mono().ChangeState(state); }

void Player_StateBase::OnEnter() {
    _Timer = 1;
    _NextState = Player_StateName_Type::站立和移动;
}

void Player_StateBase::OnUpdate() {
    _Timer -= eng::Time::deltaTime();
    if (_Timer <= 0) ChangeState(_NextState);
}
