#pragma once
// Direction of the rectangle mask. NULL_ is written "NULL" (NULL is a macro in C++).
#include "engine/core/Fields.h"

enum class Enum_矩形运动方向 : int {
    NULL_ = 0,
    上 = 1,
    右 = 2,
    下 = 3,
    左 = 4,
};

ENG_ENUM_NAMES(Enum_矩形运动方向, {"NULL", Enum_矩形运动方向::NULL_}, {"上", Enum_矩形运动方向::上},
               {"右", Enum_矩形运动方向::右}, {"下", Enum_矩形运动方向::下}, {"左", Enum_矩形运动方向::左});
