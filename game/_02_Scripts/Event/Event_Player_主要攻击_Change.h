#pragma once
// The player's current main attack. A value record.
#include "_02_Scripts/Event/Enum_Player主要攻击.h"

struct Event_Player_主要攻击_Change {
    Enum_Player主要攻击 _当前Val = Enum_Player主要攻击::手雷;

    static void Trigger(Enum_Player主要攻击 当前Val);
};
