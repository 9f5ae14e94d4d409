#pragma once
// The in-game display: the player's life and energy bars and the boss's life bar, fed from
// three events; the movement joystick, handed to the input manager; the J and K buttons,
// which raise the input manager's J and K presses; the pause button; and the attack stick,
// which gameplay reads from here. With the PC interface on, the on-screen controls
// (`_GO_NoPCUI`) are hidden from the next show on.
#include "_02_Scripts/Event/Event_BossHP_Change.h"
#include "_02_Scripts/Event/Event_Player_气力_Change.h"
#include "_02_Scripts/Event/Event_Player_生命_Change.h"
#include "_02_Scripts/Player/C_攻击控制遥感.h"
#include "_02_Scripts/UI/UIPanelBase.h"
#include "engine/core/Ref.h"

namespace eng {
class Button;
class Joystick;
class SceneObject;
}  // namespace eng
class UIItem_资源条;
class UIItem_资源条_Boss血量;

class UI_InGame : public UIPanelBase {
public:
    eng::Ref<eng::Button> _Btn_暂停游戏;
    eng::Ref<UIItem_资源条> _资源条_血量;
    eng::Ref<UIItem_资源条> _资源条_气力;
    eng::Ref<UIItem_资源条_Boss血量> _资源条_Boss血量;
    eng::Ref<eng::Joystick> _Joystick;
    eng::Ref<eng::Button> _Btn_J;
    eng::Ref<eng::Button> _Btn_K;
    eng::Ref<C_攻击控制遥感> _C_攻击控制遥感;
    eng::Ref<eng::SceneObject> _GO_NoPCUI;

    void F_显示() override;
    void F_隐藏() override;

    void F_Event_Player_生命_Change(const Event_Player_生命_Change& args);
    void F_Event_Player_气力_Change(const Event_Player_气力_Change& args);
    void F_Event_BossHP_Change(const Event_BossHP_Change& args);

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;

private:
    void F_Btn_暂停游戏();
};
