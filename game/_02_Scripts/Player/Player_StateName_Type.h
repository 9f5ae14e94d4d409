#pragma once
// States of the Daru's state machine. 攻击J, 攻击K and 闪避 have no state object.
#include "engine/core/Fields.h"

enum class Player_StateName_Type : int {
    站立和移动 = 0,
    攻击J = 1,
    攻击K = 2,
    闪避 = 3,
    僵直 = 4,
    死亡 = 5,
};

ENG_ENUM_NAMES(Player_StateName_Type, {"站立和移动", Player_StateName_Type::站立和移动},
               {"攻击J", Player_StateName_Type::攻击J}, {"攻击K", Player_StateName_Type::攻击K},
               {"闪避", Player_StateName_Type::闪避}, {"僵直", Player_StateName_Type::僵直},
               {"死亡", Player_StateName_Type::死亡});
