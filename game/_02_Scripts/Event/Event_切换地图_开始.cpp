/*
 * Announces a map switch with a null record, so a listener must not dereference it.
 */
#include "_02_Scripts/Event/Event_切换地图_开始.h"

#include "engine/core/Log.h"
#include "KRM/Scripts/Tools/KRM_EventManager.h"

void Event_切换地图_开始::Trigger() {
    eng::Log::Error("Event_切换地图_开始");
    if (auto* bus = KRM::KRM_EventManager::Instance()) bus->Trigger<Event_切换地图_开始>(nullptr);
}
