/*
 * Logs the event's name, then publishes it with a null record if the event manager exists.
 */
#include "KRM/KRM_Example/_02_Scripts/Event/Event_切换地图_开始.h"

#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "engine/core/Log.h"

namespace KRM::Example {

void Event_切换地图_开始::Trigger() {
    eng::Log::Error("Event_切换地图_开始");
    if (auto* bus = KRM_EventManager::Instance()) bus->Trigger<Event_切换地图_开始>(nullptr);
}

}  // namespace KRM::Example
