/*
 * Sends the event as a shared object, so listeners get the same instance rather than copies.
 */
#include "_02_Scripts/Event/Event_Player_子弹攻击.h"

#include "KRM/Scripts/Tools/KRM_EventManager.h"

void Event_Player_子弹攻击::Trigger() {
    std::shared_ptr<Event_Player_子弹攻击> self = weak_from_this().lock();
    // An event not owned by a shared_ptr, such as one on the stack, is copied first.
    if (!self) self = std::make_shared<Event_Player_子弹攻击>(*this);
    if (auto* bus = KRM::KRM_EventManager::Instance()) bus->Trigger<Event_Player_子弹攻击>(self);
}

void Event_Player_子弹攻击::Trigger(Enum_Player主要攻击 kind) {
    auto e = std::make_shared<Event_Player_子弹攻击>();
    e->_Enum_Player主要攻击 = kind;
    e->Trigger();
}
