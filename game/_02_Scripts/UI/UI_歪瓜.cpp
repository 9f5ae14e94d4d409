/*
 * Wires a panel of test shortcuts to the player, the level portal and the launcher's flags. Start
 * hands over to the task F_启动, which attaches all the button handlers and then stops unless the
 * cheat switch is on. With the switch on it registers the V key, waits until the panel registry
 * has done its first-frame hiding, and shows the panel.
 */
#include "_02_Scripts/UI/UI_歪瓜.h"

#include <utility>

#include "_02_Scripts/Manager/Launcher.h"
#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Manager/Mgr_Input.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/Map/C_下一关传送门.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "engine/core/Fields.h"
#include "engine/core/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Toggle.h"

ENG_REGISTER(UI_歪瓜);

void UI_歪瓜::Bind(eng::Fields& f) {
    UIPanelBase::Bind(f);
    f("_Btn_应援", _Btn_应援)("_Btn_科技", _Btn_科技)("_Btn_发射烤串", _Btn_发射烤串)("_Btn_猪咪炒饭", _Btn_猪咪炒饭);
    f("_Btn_巨大手雷", _Btn_巨大手雷)("_Btn_王之护盾", _Btn_王之护盾)("_Btn_狂热粉丝", _Btn_狂热粉丝);
    f("_Btn_驻唱麦克风", _Btn_驻唱麦克风)("_Btn_王之传承", _Btn_王之传承)("_Btn_下一关", _Btn_下一关);
    f("_Tog_是PCUI", _Tog_是PCUI);
}

void UI_歪瓜::Start() { F_启动(); }

void UI_歪瓜::F_获得道具(Enum_道具 item) {
    Mgr_Game* game = Mgr_Game::Instance();
    // Without a game manager or a player the grant is dropped silently.
    if (PlayerController* pc = game ? game->F_GetPlayer() : nullptr) pc->F_获得道具(item);
}

eng::Task UI_歪瓜::F_启动() {
    // Holds pointers to the button references, so unset buttons can be skipped in the loop. A new
    // item button needs an entry here as well as in Bind.
    const std::pair<eng::Ref<eng::Button>*, Enum_道具> items[] = {
        {&_Btn_应援, Enum_道具::应援_小},       {&_Btn_科技, Enum_道具::科技_小},
        {&_Btn_发射烤串, Enum_道具::发射烤串},   {&_Btn_猪咪炒饭, Enum_道具::猪咪炒饭},
        {&_Btn_巨大手雷, Enum_道具::巨大手雷},   {&_Btn_王之护盾, Enum_道具::王之护盾},
        {&_Btn_狂热粉丝, Enum_道具::狂热粉丝},   {&_Btn_驻唱麦克风, Enum_道具::驻唱麦克风},
        {&_Btn_王之传承, Enum_道具::王之传承},
    };
    for (auto [button, item] : items)
        if (*button)
            (*button)->onClick.AddListener([this, item = item] {
                eng::EventSystem::current().SetSelectedGameObject(nullptr);
                F_获得道具(item);
            });
    if (_Btn_下一关)
        _Btn_下一关->onClick.AddListener([this] {
            eng::EventSystem::current().SetSelectedGameObject(nullptr);
            F_Btn_下一关();
        });

    if (eng::Toggle* tog = _Tog_是PCUI.get()) {
        // Set without notification, so matching the toggle to the flag does not count as a change
        // by the user. Later changes write the flag, which UI_InGame reads at its next show.
        tog->SetIsOnWithoutNotify(Launcher::_是PCUI);
        tog->onValueChanged.AddListener([](bool on) { Launcher::_是PCUI = on; });
    }

    // The switch is read only here, once; turning it on later neither registers the key nor shows
    // the panel.
    if (!Launcher::_开启歪瓜) co_return;
    if (Mgr_Input* input = Mgr_Input::Instance())
        input->_Key_Down_V += Mgr_Input::KeyHandler(this, &UI_歪瓜::F_Key_Down_V, "F_Key_Down_V");

    co_await eng::FixedSteps(2);
    // The registry hides every panel on its first frame: show only after that, whichever
    // started first.
    for (Mgr_UI* ui = Mgr_UI::Instance(); ui && !ui->F_首帧隐藏已完成(); ui = Mgr_UI::Instance())
        co_await eng::NextFrame();
    F_显示();
}

void UI_歪瓜::F_Btn_下一关() {
    // Searched at each press, since the portal belongs to the current level; with none present the
    // press does nothing.
    eng::SceneObject* tagged = eng::Scenes::FindWithTag("下一关传送门");
    if (C_下一关传送门* portal = tagged ? tagged->GetComponent<C_下一关传送门>() : nullptr) portal->F_触发传送();
}

void UI_歪瓜::F_Key_Down_V() {
    if (_可见性()) F_隐藏();
    else F_显示();
}
