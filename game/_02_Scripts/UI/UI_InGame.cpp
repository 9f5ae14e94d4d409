/*
 * Connects the in-game display to the managers and the event bus. Start attaches the button
 * handlers, subscribes to three value events and hands over the joystick; after that each event
 * goes straight to its bar. Showing the panel also starts the level music and resets the controls
 * and the boss bar, so a new show does not carry on from the previous one.
 */
#include "_02_Scripts/UI/UI_InGame.h"

#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "_02_Scripts/Manager/JoystickExts.h"
#include "_02_Scripts/Manager/Launcher.h"
#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Manager/Mgr_Input.h"
#include "_02_Scripts/Player/C_攻击控制遥感.h"
#include "_02_Scripts/UI/UIItem_资源条.h"
#include "_02_Scripts/UI/UIItem_资源条_Boss血量.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"

ENG_REGISTER(UI_InGame);

void UI_InGame::Bind(eng::Fields& f) {
    UIPanelBase::Bind(f);
    f("_Btn_暂停游戏", _Btn_暂停游戏)("_资源条_血量", _资源条_血量)("_资源条_气力", _资源条_气力)(
        "_资源条_Boss血量", _资源条_Boss血量)("_Joystick", _Joystick)("_Btn_J", _Btn_J)("_Btn_K", _Btn_K)(
        "_C_攻击控制遥感", _C_攻击控制遥感)("_GO_NoPCUI", _GO_NoPCUI);
}

void UI_InGame::Start() {
    if (_Btn_暂停游戏) _Btn_暂停游戏->onClick.AddListener([this] { F_Btn_暂停游戏(); });
    // The buttons raise only the presses, as the keys' presses do. They clear the selection, so a
    // submit (Enter, a gamepad's south button) does not press them again.
    if (_Btn_J)
        _Btn_J->onClick.AddListener([] {
            eng::EventSystem::current().SetSelectedGameObject(nullptr);
            // The manager is looked up at each press and not kept from Start, so the handler holds
            // no pointer that could go stale and does nothing while there is no manager.
            if (Mgr_Input* input = Mgr_Input::Instance()) input->F_Key_Down_J();
        });
    if (_Btn_K)
        _Btn_K->onClick.AddListener([] {
            eng::EventSystem::current().SetSelectedGameObject(nullptr);
            if (Mgr_Input* input = Mgr_Input::Instance()) input->F_Key_Down_K();
        });

    // Subscribed once here and not tied to showing or hiding, so the bars go on taking values
    // while the panel is hidden.
    if (auto* bus = KRM::KRM_EventManager::Instance()) {
        bus->AddListener<Event_Player_生命_Change>(this, KRM_METHOD(&UI_InGame::F_Event_Player_生命_Change));
        bus->AddListener<Event_Player_气力_Change>(this, KRM_METHOD(&UI_InGame::F_Event_Player_气力_Change));
        bus->AddListener<Event_BossHP_Change>(this, KRM_METHOD(&UI_InGame::F_Event_BossHP_Change));
    }
    if (Mgr_Input* input = Mgr_Input::Instance()) input->_Joystick = _Joystick;
}

void UI_InGame::F_显示() {
    F_直接显示();
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_BGM(Enum_音效::都市_BGM);
    // Read again at each show, because the flag can be switched at run time by the toggle in
    // UI_歪瓜.
    if (_GO_NoPCUI) _GO_NoPCUI->SetActive(!Launcher::_是PCUI);
    JoystickExts::F_重置值(_Joystick.get());
    if (_资源条_Boss血量) _资源条_Boss血量->F_重置状态();
}

void UI_InGame::F_隐藏() {
    F_直接隐藏();
    // Reset on hiding as well as on showing, so a stick held at that moment does not leave its
    // last value behind for the input manager, which shares this joystick.
    JoystickExts::F_重置值(_Joystick.get());
}

void UI_InGame::F_Event_Player_生命_Change(const Event_Player_生命_Change& args) {
    if (_资源条_血量) _资源条_血量->F_SetVal(args._当前Val, args._最大Val);
}

void UI_InGame::F_Event_Player_气力_Change(const Event_Player_气力_Change& args) {
    if (_资源条_气力) _资源条_气力->F_SetVal(args._当前Val, args._最大Val);
}

void UI_InGame::F_Event_BossHP_Change(const Event_BossHP_Change& args) {
    if (_资源条_Boss血量) _资源条_Boss血量->F_SetVal(args._当前Val, args._最大Val);
}

void UI_InGame::F_Btn_暂停游戏() {
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_UISFX(Enum_音效::UI_暂停按钮_SFX);
    // Cleared before pausing, so a submit key does not press this button again.
    eng::EventSystem::current().SetSelectedGameObject(nullptr);
    if (Mgr_Game* game = Mgr_Game::Instance()) game->F_暂停游戏();
}
