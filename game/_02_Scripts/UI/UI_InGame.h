#pragma once
// The in-game display: the bars, the movement joystick, the buttons and the attack stick.
#include "_02_Scripts/Player/C_攻击控制遥感.h"
#include "_02_Scripts/UI/UIPanelBase.h"
#include "engine/core/Ref.h"

class UI_InGame : public UIPanelBase {
public:
    eng::Ref<C_攻击控制遥感> _C_攻击控制遥感;

    void Bind(eng::Fields& f) override;
};
