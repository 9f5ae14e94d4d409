#pragma once
// The end of a game: one of four ending layouts, with the "游戏结束" animation, and buttons
// to play again (a circle cover, then the restart) or to return to the main menu. The game is
// paused while it shows, so its fades, the mask and the waits run in real time.
#include <vector>

#include "_02_Scripts/UI/UIPanelBase.h"
#include "engine/async/Task.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace eng {
class Animator;
class Button;
class SceneObject;
}  // namespace eng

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
    eng::Ref<eng::Animator> _Ani;
    std::vector<eng::Ref<eng::Button>> _List_Btn_重新开始;
    std::vector<eng::Ref<eng::Button>> _List_Btn_返回主页;
    eng::Ref<eng::SceneObject> _GO_结局1;
    eng::Ref<eng::SceneObject> _GO_结局2;
    eng::Ref<eng::SceneObject> _GO_结局3;
    eng::Ref<eng::SceneObject> _GO_结局4;
    // The ending last shown.
    Enum_游戏结束 _当前结局 = Enum_游戏结束::结局1_资本你赢了;

    // Shows the panel with the layout of the ending (any other value: the first ending's).
    void F_显示游戏通关(Enum_游戏结束 enum_游戏结束);
    void F_显示() override;
    void F_隐藏() override;

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;

private:
    void F_关闭所有结局();
    void F_Btn_重新开始();
    void F_Btn_返回主页();
    // After the restart's cover: hide, wait 200 ms of real time, restart.
    eng::Task F_重新开始_遮罩完成();
};
