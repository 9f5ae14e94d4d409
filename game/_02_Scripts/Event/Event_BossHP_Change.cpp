/*
 * Packs the three life values into one record for the event bus; without a bus nothing is sent.
 */
#include "_02_Scripts/Event/Event_BossHP_Change.h"

#include "KRM/Scripts/Tools/KRM_EventManager.h"

void Event_BossHP_Change::Trigger(float 当前Val, float 变动Val, float 最大Val) {
    if (auto* bus = KRM::KRM_EventManager::Instance())
        bus->Trigger<Event_BossHP_Change>(Event_BossHP_Change{当前Val, 变动Val, 最大Val});
}
