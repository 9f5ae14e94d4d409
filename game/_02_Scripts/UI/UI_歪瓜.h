#pragma once
// The developers' panel: nine buttons that grant an item to the Daru, one that fires the
// current level's next-level portal, and the PC-interface toggle. Only with the launcher's
// cheat-panel switch on does it show (shortly after start-up) and does V show and hide it.
#include "_02_Scripts/Player/Enum_道具.h"
#include "_02_Scripts/UI/UIPanelBase.h"
#include "engine/async/Task.h"
#include "engine/core/Ref.h"

namespace eng {
class Button;
class Toggle;
}  // namespace eng

class UI_歪瓜 : public UIPanelBase {
public:
    eng::Ref<eng::Button> _Btn_应援;
    eng::Ref<eng::Button> _Btn_科技;
    eng::Ref<eng::Button> _Btn_发射烤串;
    eng::Ref<eng::Button> _Btn_猪咪炒饭;
    eng::Ref<eng::Button> _Btn_巨大手雷;
    eng::Ref<eng::Button> _Btn_王之护盾;
    eng::Ref<eng::Button> _Btn_狂热粉丝;
    eng::Ref<eng::Button> _Btn_驻唱麦克风;
    eng::Ref<eng::Button> _Btn_王之传承;
    eng::Ref<eng::Button> _Btn_下一关;
    eng::Ref<eng::Toggle> _Tog_是PCUI;

    // Grants the item to the player (made at the origin when there is none).
    void F_获得道具(Enum_道具 enum_道具);

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;

private:
    eng::Task F_启动();
    void F_Btn_下一关();
    void F_Key_Down_V();
};
