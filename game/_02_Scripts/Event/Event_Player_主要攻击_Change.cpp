/*
 * Wraps the attack kind in a record and hands it to the event bus if one exists.
 */
#include "_02_Scripts/Event/Event_Player_主要攻击_Change.h"

#include "KRM/Scripts/Tools/KRM_EventManager.h"

void Event_Player_主要攻击_Change::Trigger(Enum_Player主要攻击 当前Val) {
    if (auto* bus = KRM::KRM_EventManager::Instance())
        bus->Trigger<Event_Player_主要攻击_Change>(Event_Player_主要攻击_Change{当前Val});
}
