#pragma once
// Shape of the example's loading mask.
#include "engine/core/Fields.h"

namespace KRM::Example {

enum class Enum_过度类型 : int {
    圆形遮罩 = 0,  // circle
    矩形遮罩 = 1,  // rectangle
};

}  // namespace KRM::Example

ENG_ENUM_NAMES(KRM::Example::Enum_过度类型, {"圆形遮罩", KRM::Example::Enum_过度类型::圆形遮罩},
               {"矩形遮罩", KRM::Example::Enum_过度类型::矩形遮罩});
