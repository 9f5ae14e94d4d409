#include "_02_Scripts/UI/UI_InGame.h"

#include "engine/core/Fields.h"

ENG_REGISTER(UI_InGame);

void UI_InGame::Bind(eng::Fields& f) {
    UIPanelBase::Bind(f);
    f("_C_攻击控制遥感", _C_攻击控制遥感);
}
