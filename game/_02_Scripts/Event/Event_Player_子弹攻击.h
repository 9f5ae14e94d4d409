#pragma once
// One shot of the player (also sent once when the Daru's baptism becomes the main attack).
// A shared record: every listener gets the same object.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "_02_Scripts/Event/Enum_Player主要攻击.h"

class C_炸弹;
class C_子弹;

struct Event_Player_子弹攻击 : std::enable_shared_from_this<Event_Player_子弹攻击> {
    using KRM_SharedEvent = void;

    Enum_Player主要攻击 _Enum_Player主要攻击 = Enum_Player主要攻击::手雷;
    eng::Vec2 _Dir{0, 0};
    eng::Ref<C_炸弹> _C_炸弹_Prefab;  // grenade template
    eng::Ref<C_子弹> _C_烤串_Prefab;  // skewer template
    float _Val = 0;
    float _Val2 = 0;

    // Publishes this record as filled (a copy when it is not owned by a shared_ptr).
    void Trigger();
    // Publishes a new record with only the kind set.
    static void Trigger(Enum_Player主要攻击 kind);
};
