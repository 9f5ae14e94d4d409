#include "_02_Scripts/UI/UI_游戏结束.h"

ENG_REGISTER(UI_游戏结束);

void UI_游戏结束::F_显示游戏通关(Enum_游戏结束 enum_游戏结束) {
    F_显示();
    _当前结局 = enum_游戏结束;
}
