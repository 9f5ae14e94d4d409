/*
 * Shows one of four ending layouts and leads on to a level restart or the main menu. The restart
 * waits for a circular cover, then hides the panel and asks the game manager; the way home calls
 * the manager directly. F_显示 by itself leaves the layouts as they were.
 */
#include "_02_Scripts/UI/UI_游戏结束.h"

#include "_02_Scripts/Event/Event_请求LoadingMask.h"
#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "_02_Scripts/Manager/Mgr_Game.h"
#include "engine/core/Fields.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

ENG_REGISTER(UI_游戏结束);

void UI_游戏结束::Bind(eng::Fields& f) {
    UIPanelBase::Bind(f);
    f("_Ani", _Ani)("_List_Btn_重新开始", _List_Btn_重新开始)("_List_Btn_返回主页", _List_Btn_返回主页);
    f("_GO_结局1", _GO_结局1)("_GO_结局2", _GO_结局2)("_GO_结局3", _GO_结局3)("_GO_结局4", _GO_结局4);
}

void UI_游戏结束::Start() {
    for (auto& b : _List_Btn_重新开始)
        if (b) b->onClick.AddListener([this] { F_Btn_重新开始(); });
    for (auto& b : _List_Btn_返回主页)
        if (b) b->onClick.AddListener([this] { F_Btn_返回主页(); });
}

void UI_游戏结束::F_显示游戏通关(Enum_游戏结束 ending) {
    F_显示();
    _当前结局 = ending;
    F_关闭所有结局();
    // Layout 1 is the fallback: an ending without its own case keeps it. The pointer refers to the
    // member, so an unset layout is tested once, after the switch.
    eng::Ref<eng::SceneObject>* layout = &_GO_结局1;
    switch (ending) {
        case Enum_游戏结束::结局4_赛博造神: layout = &_GO_结局4; break;
        case Enum_游戏结束::结局3_荣耀回归舞台: layout = &_GO_结局3; break;
        case Enum_游戏结束::结局2_深藏功与名: layout = &_GO_结局2; break;
        default: break;
    }
    if (*layout) (*layout)->SetActive(true);
}

void UI_游戏结束::F_关闭所有结局() {
    for (auto* go : {&_GO_结局1, &_GO_结局2, &_GO_结局3, &_GO_结局4})
        if (*go) (*go)->SetActive(false);
}

void UI_游戏结束::F_显示() {
    FadeVisible(true, 0.2f);
    if (_Ani) _Ani->Play("游戏结束", 0, 0);
}

void UI_游戏结束::F_隐藏() {
    FadeVisible(false, 0.2f);
}

void UI_游戏结束::F_Btn_重新开始() {
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_UISFX(Enum_音效::UI_返回关闭按钮_SFX);
    // The selection stays and the panel stays interactable: every press before the cover
    // completes asks for a new cover, which replaces the running one and its callback, so the
    // restart runs once, from the last press.
    eng::Ref<UI_游戏结束> self(this);
    // The callback captures a Ref and tests it, because the panel may be gone by the time the
    // cover completes.
    Event_请求LoadingMask::Trigger_圆形遮罩(0.75f, true, false, [self] {
        if (self) self->F_重新开始_遮罩完成();
    });
}

eng::Task UI_游戏结束::F_重新开始_遮罩完成() {
    F_隐藏();
    // The wait lasts as long as the 0.2 s fade just started. Nothing after it touches the panel,
    // and without a game manager the restart is dropped.
    co_await eng::Delay(200);
    if (Mgr_Game* game = Mgr_Game::Instance()) game->F_重新开始本关卡();
}

void UI_游戏结束::F_Btn_返回主页() {
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_UISFX(Enum_音效::UI_返回关闭按钮_SFX);
    eng::EventSystem::current().SetSelectedGameObject(nullptr);
    if (Mgr_Game* game = Mgr_Game::Instance()) game->F_返回主菜单();
}
