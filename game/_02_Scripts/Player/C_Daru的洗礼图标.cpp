/*
 * Subscribes to the baptism event in Start and sets the mask to the opposite of each event's
 * value; this class leaves the mask unchanged until the first event.
 */
#include "_02_Scripts/Player/C_Daru的洗礼图标.h"

#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "engine/core/Fields.h"

ENG_REGISTER(C_Daru的洗礼图标);

void C_Daru的洗礼图标::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_GO_遮罩", _GO_遮罩);
}

void C_Daru的洗礼图标::Start() {
    if (auto* bus = KRM::KRM_EventManager::Instance())
        bus->AddListener<Event_Player_Daru的洗礼_Change>(
            this, KRM_METHOD(&C_Daru的洗礼图标::F_Event_Player_Daru的洗礼_Change));
}

void C_Daru的洗礼图标::F_Event_Player_Daru的洗礼_Change(const Event_Player_Daru的洗礼_Change& args) {
    if (_GO_遮罩) _GO_遮罩->SetActive(!args._当前Val);
}
