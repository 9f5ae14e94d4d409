#pragma once
// The fall: the Daru is dead from entry on; 2.2 s later the game is over.
#include "_02_Scripts/Player/PlayerState/Player_StateBase.h"
#include "engine/async/Routine.h"
#include "engine/core/Math.h"
#include "engine/core/Script.h"

class Player_State_死亡 : public Player_StateBase {
public:
    eng::Color _color_影子;
    eng::RoutineHandle _Cor_死亡;

    void OnEnter() override;
    void OnExit() override;
    void OnUpdate() override {}
    eng::Routine Cor_死亡();
};
