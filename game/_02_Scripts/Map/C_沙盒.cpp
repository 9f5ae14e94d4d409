/*
 * Sets up the sandbox scene in two phases: Awake subscribes to the player's life and energy
 * events, then Start fetches the player, places him by scene name and moves the camera to him. The
 * event handlers pass current and maximum values on to the bars, and OnDestroy removes both
 * subscriptions.
 */
#include "_02_Scripts/Map/C_沙盒.h"

#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "_02_Scripts/Manager/Mgr_Camera.h"
#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "_02_Scripts/UI/UIItem_资源条.h"
#include "engine/core/Fields.h"
#include "engine/core/Scenes.h"
#include "engine/render/Camera.h"

ENG_REGISTER(C_沙盒);

void C_沙盒::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_UIItem_生命", _UIItem_生命)("_UIItem_气力", _UIItem_气力)("_地面颜色", _地面颜色);
}

void C_沙盒::Awake() {
    // Listening before the Daru exists: his creation publishes the first values.
    if (auto* bus = KRM::KRM_EventManager::Instance()) {
        bus->AddListener<Event_Player_生命_Change>(this, KRM_METHOD(&C_沙盒::F_生命变化));
        bus->AddListener<Event_Player_气力_Change>(this, KRM_METHOD(&C_沙盒::F_气力变化));
    }
}

void C_沙盒::OnDestroy() {
    // The bus calls back into this object, so both listeners have to be removed before it goes.
    if (auto* bus = KRM::KRM_EventManager::Instance()) {
        bus->RemoveListener<Event_Player_生命_Change>(this, KRM_METHOD(&C_沙盒::F_生命变化));
        bus->RemoveListener<Event_Player_气力_Change>(this, KRM_METHOD(&C_沙盒::F_气力变化));
    }
}

void C_沙盒::Start() {
    Mgr_Camera* camera = Mgr_Camera::Instance();
    if (camera && camera->_Camera) camera->_Camera->backgroundColor = _地面颜色;
    PlayerController* pc = Mgr_Game::Instance()->F_GetPlayer();
    if (pc) {
        const eng::Scene* scene = object().scene();
        Mgr_Game::Instance()->F_放置玩家(pc, scene ? scene->name() : std::string());
        if (camera) {
            // Read after F_放置玩家, so the camera jumps to where he was placed, not to where he was
            // created.
            const eng::Vec3 p = pc->transform().position();
            camera->F_强制更新位置({p.x, p.y});
        }
    }
    Mgr_Game::_CanPlay(true);
    Mgr_Game::_暂停游戏(false);
}

void C_沙盒::F_生命变化(const Event_Player_生命_Change& e) {
    if (_UIItem_生命) _UIItem_生命->F_SetVal(e._当前Val, e._最大Val);
}

void C_沙盒::F_气力变化(const Event_Player_气力_Change& e) {
    if (_UIItem_气力) _UIItem_气力->F_SetVal(e._当前Val, e._最大Val);
}
