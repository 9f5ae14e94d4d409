/*
 * Handles the pause and settings panel and the two sound volumes. Start wires the controls, loads
 * the stored volumes and applies them. Each show picks the buttons by whether the in-game display
 * is visible, and each F_隐藏 stores the volumes and, outside a game, unlocks the main menu. Slider
 * changes reach the audio sources directly, without waiting for the save.
 */
#include "_02_Scripts/UI/UI_Pause.h"

#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/UI/UI_InGame.h"
#include "_02_Scripts/UI/UI_MainMenu.h"
#include "engine/core/Fields.h"
#include "engine/core/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"

ENG_REGISTER(UI_Pause);

void UI_Pause::Bind(eng::Fields& f) {
    UIPanelBase::Bind(f);
    f("_Slider_音乐", _Slider_音乐)("_Slider_音效", _Slider_音效)("_Btn_继续游戏", _Btn_继续游戏)(
        "_Btn_返回主页", _Btn_返回主页)("_Btn_返回主页_设置", _Btn_返回主页_设置);
}

void UI_Pause::F_设置音乐音量(float v) {
    Mgr_Audio* audio = Mgr_Audio::Instance();
    if (audio && audio->_AudioS_BGM) audio->_AudioS_BGM->setVolume(v);
}

void UI_Pause::F_设置音效音量(float v) {
    Mgr_Audio* audio = Mgr_Audio::Instance();
    if (!audio) return;
    // One slider drives two sources, interface sounds and game sounds, and each is skipped when
    // unset.
    if (audio->_AudioS_UISFX) audio->_AudioS_UISFX->setVolume(v);
    if (audio->_AudioS_SFX) audio->_AudioS_SFX->setVolume(v);
}

void UI_Pause::Start() {
    if (_Btn_继续游戏) _Btn_继续游戏->onClick.AddListener([this] { F_Btn_继续游戏(); });
    if (_Btn_返回主页) _Btn_返回主页->onClick.AddListener([this] { F_Btn_返回主页(); });
    if (_Btn_返回主页_设置) _Btn_返回主页_设置->onClick.AddListener([this] { F_Btn_返回主页_设置(); });

    if (_Slider_音乐) _Slider_音乐->onValueChanged.AddListener(&UI_Pause::F_设置音乐音量);
    if (_Slider_音效) _Slider_音效->onValueChanged.AddListener(&UI_Pause::F_设置音效音量);

    // Full volume when nothing has been stored yet.
    const float music = eng::Preferences::GetFloat(kKey_音乐, 1);
    const float sfx = eng::Preferences::GetFloat(kKey_音效, 1);
    if (_Slider_音乐) _Slider_音乐->setValue(music);
    if (_Slider_音效) _Slider_音效->setValue(sfx);
    // The sliders report only changes, so a stored value equal to a slider's design value
    // would leave the sources at their design volumes: apply the sliders' values directly.
    F_设置音乐音量(_Slider_音乐 ? _Slider_音乐->value() : music);
    F_设置音效音量(_Slider_音效 ? _Slider_音效->value() : sfx);
}

bool UI_Pause::_在游戏中() {
    Mgr_UI* ui = Mgr_UI::Instance();
    // Without a panel registry this counts as not in a game, which selects the settings role.
    return ui && ui->F_GetUIPanel<UI_InGame>()._可见性();
}

void UI_Pause::F_显示() {
    F_直接显示();
    const bool inGame = _在游戏中();
    // Both roles share one object, so each show must set all three buttons; otherwise those of the
    // previous role would remain.
    if (_Btn_继续游戏) _Btn_继续游戏->object().SetActive(inGame);
    if (_Btn_返回主页) _Btn_返回主页->object().SetActive(inGame);
    if (_Btn_返回主页_设置) _Btn_返回主页_设置->object().SetActive(!inGame);
}

void UI_Pause::F_隐藏() {
    F_直接隐藏();
    // Saving belongs to this method and not to F_直接隐藏, so the hide in F_Init does not overwrite
    // the stored volumes with slider values that Start has not loaded yet.
    F_保存设置();
    // The role is worked out again here and not remembered from the show, so the in-game display's
    // state at this moment decides whether the menu is unlocked.
    if (!_在游戏中())
        if (Mgr_UI* ui = Mgr_UI::Instance()) ui->F_GetUIPanel<UI_MainMenu>().F_关闭游戏设置();
}

void UI_Pause::F_保存设置() {
    // A missing slider leaves its stored value untouched.
    if (_Slider_音乐) eng::Preferences::SetFloat(kKey_音乐, _Slider_音乐->value());
    if (_Slider_音效) eng::Preferences::SetFloat(kKey_音效, _Slider_音效->value());
    eng::Preferences::Save();
}

void UI_Pause::F_Btn_继续游戏() {
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_UISFX(Enum_音效::UI_大按钮通用_SFX);
    eng::EventSystem::current().SetSelectedGameObject(nullptr);
    if (Mgr_Game* game = Mgr_Game::Instance()) game->F_继续游戏();
    F_隐藏();
}

void UI_Pause::F_Btn_返回主页() {
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_UISFX(Enum_音效::UI_返回关闭按钮_SFX);
    eng::EventSystem::current().SetSelectedGameObject(nullptr);
    if (Mgr_Game* game = Mgr_Game::Instance()) game->F_返回主菜单();
}

void UI_Pause::F_Btn_返回主页_设置() {
    eng::EventSystem::current().SetSelectedGameObject(nullptr);
    // Goes through F_隐藏 so that the volumes are stored and the menu is unlocked.
    F_隐藏();
}
