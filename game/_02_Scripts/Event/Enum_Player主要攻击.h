#pragma once
// The player's main-attack kinds. NULL_ is written "NULL" (NULL is a macro in C++).
#include "engine/core/Fields.h"

enum class Enum_Player主要攻击 : int {
    NULL_ = -1,
    手雷 = 0,      // grenade
    王的洗礼 = 1,  // Daru's baptism
    发射烤串 = 2,  // skewer launcher
    手雷巨大 = 3,  // giant grenade
    猪咪炒饭 = 4,  // fried-rice pet
};

ENG_ENUM_NAMES(Enum_Player主要攻击, {"NULL", Enum_Player主要攻击::NULL_}, {"手雷", Enum_Player主要攻击::手雷},
               {"王的洗礼", Enum_Player主要攻击::王的洗礼}, {"发射烤串", Enum_Player主要攻击::发射烤串},
               {"手雷巨大", Enum_Player主要攻击::手雷巨大}, {"猪咪炒饭", Enum_Player主要攻击::猪咪炒饭});
