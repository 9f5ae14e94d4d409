/*
 * Runs the title menu and its way into the game. Start wires four buttons; the start pair requests
 * a covering mask, and the mask's completion hides the menu and, after a short wait, calls the
 * game manager. Opening the settings locks the menu until UI_Pause unlocks it on hiding.
 */
#include "_02_Scripts/UI/UI_MainMenu.h"

#include "_02_Scripts/Event/Event_请求LoadingMask.h"
#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/UI/UI_Pause.h"
#include "engine/core/App.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

ENG_REGISTER(UI_MainMenu);

namespace {
void ClearSelection() { eng::EventSystem::current().SetSelectedGameObject(nullptr); }
void PlayUISFX(Enum_音效 id) {
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_UISFX(id);
}
}  // namespace

void UI_MainMenu::Bind(eng::Fields& f) {
    UIPanelBase::Bind(f);
    f("_Btn_开始游戏", _Btn_开始游戏)("_Btn_重新开始", _Btn_重新开始)("_Btn_退出游戏", _Btn_退出游戏)(
        "_Btn_游戏设置", _Btn_游戏设置);
    f.method("F_关闭游戏设置", &UI_MainMenu::F_关闭游戏设置);
}

void UI_MainMenu::Start() {
    if (_Btn_开始游戏) _Btn_开始游戏->onClick.AddListener([this] { F_Btn_开始游戏(); });
    if (_Btn_重新开始) _Btn_重新开始->onClick.AddListener([this] { F_Btn_重新开始(); });
    if (_Btn_退出游戏) _Btn_退出游戏->onClick.AddListener([this] { F_Btn_退出游戏(); });
    if (_Btn_游戏设置) _Btn_游戏设置->onClick.AddListener([this] { F_Btn_游戏设置(); });
}

void UI_MainMenu::F_显示() {
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_BGM(Enum_音效::主菜单_BGM);
    FadeVisible(true, 0.2f);
}

void UI_MainMenu::F_隐藏() {
    FadeVisible(false, 0.2f);
}

void UI_MainMenu::F_关闭游戏设置() { _CG().interactable = true; }

void UI_MainMenu::F_Btn_开始游戏() {
    PlayUISFX(Enum_音效::UI_大按钮通用_SFX);
    ClearSelection();
    _CG().interactable = false;  // still blocks the pointer: no second press
    // The cover takes half a second, in which the menu may be destroyed; the reference is tested
    // in the callback, where a bare this could dangle.
    eng::Ref<UI_MainMenu> self(this);
    Event_请求LoadingMask::Trigger_矩形遮罩(0.5f, true, Enum_矩形运动方向::右, [self] {
        if (self) self->F_开始游戏_遮罩完成();
    });
}

void UI_MainMenu::F_Btn_重新开始() { F_Btn_开始游戏(); }

void UI_MainMenu::F_Btn_退出游戏() {
    ClearSelection();
    eng::App::Quit();
}

void UI_MainMenu::F_Btn_游戏设置() {
    PlayUISFX(Enum_音效::UI_大按钮通用_SFX);
    ClearSelection();
    // Locked but still visible behind the settings. F_关闭游戏设置 lifts the lock, and so does the next
    // F_显示.
    _CG().interactable = false;
    if (Mgr_UI* ui = Mgr_UI::Instance()) ui->F_GetUIPanel<UI_Pause>().F_显示();
}

eng::Task UI_MainMenu::F_开始游戏_遮罩完成() {
    // Runs once the screen is covered, so the player sees neither the menu fading nor the change
    // to the level.
    F_隐藏();
    co_await eng::Delay(100);
    if (Mgr_Game* game = Mgr_Game::Instance()) game->F_从主菜单进入游戏();
}
