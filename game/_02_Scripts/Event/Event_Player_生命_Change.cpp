/*
 * Publishes a life change as one record of its three values; without an event manager nothing
 * happens.
 */
#include "_02_Scripts/Event/Event_Player_生命_Change.h"

#include "KRM/Scripts/Tools/KRM_EventManager.h"

void Event_Player_生命_Change::Trigger(float 当前Val, float 变动Val, float 最大Val) {
    if (auto* bus = KRM::KRM_EventManager::Instance())
        bus->Trigger<Event_Player_生命_Change>(Event_Player_生命_Change{当前Val, 变动Val, 最大Val});
}
