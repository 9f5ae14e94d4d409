/*
 * Turns the player's first contact with the trigger into one asynchronous level change run by the
 * game manager.
 */
#include "_02_Scripts/Map/C_下一关传送门.h"

#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Map/MapTools.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"

ENG_REGISTER(C_下一关传送门);

void C_下一关传送门::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_已触发", _已触发)("_下一关ID", _下一关ID);
    f.method("F_触发传送", &C_下一关传送门::F_触发传送);
}

void C_下一关传送门::Start() {
    if (auto* sr = object().GetComponentInChildren<eng::SpriteRenderer>()) sr->setEnabled(false);
}

// The default id of -1 keeps a portal without a destination inert.
void C_下一关传送门::OnTriggerEnter2D(eng::Collider2D& other) {
    if (_下一关ID >= 1 && !_已触发 && MapTools::F_获取玩家(other)) F_触发传送();
}

// The flag is set before the change starts, so further contacts during loading are ignored.
void C_下一关传送门::F_触发传送() {
    eng::Log::Error("触发传送");
    _已触发 = true;
    if (Mgr_Game* game = Mgr_Game::Instance()) game->F_传送到关卡(_下一关ID);
}
