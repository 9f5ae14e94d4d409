#pragma once
// Direction of the example's rectangle mask. NULL_ is written "NULL" (NULL is a macro in C++).
#include "engine/core/Fields.h"

namespace KRM::Example {

enum class Enum_矩形运动方向 : int {
    NULL_ = 0,
    上 = 1,
    右 = 2,
    下 = 3,
    左 = 4,
};

}  // namespace KRM::Example

ENG_ENUM_NAMES(KRM::Example::Enum_矩形运动方向, {"NULL", KRM::Example::Enum_矩形运动方向::NULL_},
               {"上", KRM::Example::Enum_矩形运动方向::上}, {"右", KRM::Example::Enum_矩形运动方向::右},
               {"下", KRM::Example::Enum_矩形运动方向::下}, {"左", KRM::Example::Enum_矩形运动方向::左});
