#pragma once
// Shape of the loading mask.
#include "engine/core/Fields.h"

enum class Enum_过度类型 : int {
    圆形遮罩 = 0,  // circle
    矩形遮罩 = 1,  // rectangle
};

ENG_ENUM_NAMES(Enum_过度类型, {"圆形遮罩", Enum_过度类型::圆形遮罩}, {"矩形遮罩", Enum_过度类型::矩形遮罩});
