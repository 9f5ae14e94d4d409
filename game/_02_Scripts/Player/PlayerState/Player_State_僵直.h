#pragma once
// The stagger after a hit: knock-back under a drag of 5 (which stays), then back to standing.
#include "_02_Scripts/Player/PlayerState/Player_StateBase.h"

class Player_State_僵直 : public Player_StateBase {
public:
    void OnEnter() override;
};
