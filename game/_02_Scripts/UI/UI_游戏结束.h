#pragma once
// The game-over panel: shows one of the four endings.
#include "_02_Scripts/UI/UIPanelBase.h"
#include "engine/core/Fields.h"

enum class Enum_游戏结束 : int {
    结局1_资本你赢了 = 100,
    结局2_深藏功与名 = 200,
    结局3_荣耀回归舞台 = 201,
    结局4_赛博造神 = 202,
};

ENG_ENUM_NAMES(Enum_游戏结束, {"结局1_资本你赢了", Enum_游戏结束::结局1_资本你赢了},
               {"结局2_深藏功与名", Enum_游戏结束::结局2_深藏功与名},
               {"结局3_荣耀回归舞台", Enum_游戏结束::结局3_荣耀回归舞台},
               {"结局4_赛博造神", Enum_游戏结束::结局4_赛博造神});

class UI_游戏结束 : public UIPanelBase {
public:
    // The ending last shown.
    Enum_游戏结束 _当前结局 = Enum_游戏结束::结局1_资本你赢了;

    // Shows the panel with the ending.
    void F_显示游戏通关(Enum_游戏结束 enum_游戏结束);
};
