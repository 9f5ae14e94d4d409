#pragma once
// The title panel: fades in with the menu music and offers start (twice: start and a second
// start button), settings (the pause panel in its settings role) and quit. Start covers the
// screen with a rectangle sweeping right and hands over to the game-flow manager's entry into
// level 1. The fades run in real time.
#include "_02_Scripts/UI/UIPanelBase.h"
#include "engine/async/Task.h"
#include "engine/core/Ref.h"

namespace eng {
class Button;
}

class UI_MainMenu : public UIPanelBase {
public:
    eng::Ref<eng::Button> _Btn_开始游戏;
    eng::Ref<eng::Button> _Btn_重新开始;  // does exactly what start does
    eng::Ref<eng::Button> _Btn_退出游戏;
    eng::Ref<eng::Button> _Btn_游戏设置;

    void F_显示() override;
    void F_隐藏() override;
    // Makes the menu interactable again (the settings panel calls it when it closes).
    void F_关闭游戏设置();

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;

private:
    void F_Btn_开始游戏();
    void F_Btn_重新开始();
    void F_Btn_退出游戏();
    void F_Btn_游戏设置();
    // After the start's cover: hide, wait 100 ms of real time, enter level 1.
    eng::Task F_开始游戏_遮罩完成();
};
