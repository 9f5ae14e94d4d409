#pragma once
// The pause panel (also the settings panel from the main menu).
#include "_02_Scripts/UI/UIPanelBase.h"

class UI_Pause : public UIPanelBase {};
