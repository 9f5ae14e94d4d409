#pragma once
// Item kinds that pick-ups and the cheat panel grant: 1-6 life and energy in three sizes,
// 10-16 weapons and abilities. 7-9 are unused. NULL_ is written "NULL".
#include "engine/core/Fields.h"

enum class Enum_道具 : int {
    NULL_ = 0,
    应援_小 = 1,
    应援_中 = 2,
    应援_大 = 3,
    科技_小 = 4,
    科技_中 = 5,
    科技_大 = 6,
    发射烤串 = 10,
    猪咪炒饭 = 11,
    巨大手雷 = 12,
    王之护盾 = 13,
    狂热粉丝 = 14,
    驻唱麦克风 = 15,
    王之传承 = 16,
};

ENG_ENUM_NAMES(Enum_道具, {"NULL", Enum_道具::NULL_}, {"应援_小", Enum_道具::应援_小}, {"应援_中", Enum_道具::应援_中},
               {"应援_大", Enum_道具::应援_大}, {"科技_小", Enum_道具::科技_小}, {"科技_中", Enum_道具::科技_中},
               {"科技_大", Enum_道具::科技_大}, {"发射烤串", Enum_道具::发射烤串}, {"猪咪炒饭", Enum_道具::猪咪炒饭},
               {"巨大手雷", Enum_道具::巨大手雷}, {"王之护盾", Enum_道具::王之护盾}, {"狂热粉丝", Enum_道具::狂热粉丝},
               {"驻唱麦克风", Enum_道具::驻唱麦克风}, {"王之传承", Enum_道具::王之传承});
