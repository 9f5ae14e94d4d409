/*
 * Sends the flag as a fresh record through the event bus, or does nothing without one.
 */
#include "_02_Scripts/Event/Event_Player_Daru的洗礼_Change.h"

#include "KRM/Scripts/Tools/KRM_EventManager.h"

void Event_Player_Daru的洗礼_Change::Trigger(bool 当前Val) {
    if (auto* bus = KRM::KRM_EventManager::Instance())
        bus->Trigger<Event_Player_Daru的洗礼_Change>(Event_Player_Daru的洗礼_Change{当前Val});
}
