#pragma once
// What a timer's period counts.
#include <cstdint>

#include "engine/core/Fields.h"

namespace KRM {

enum class KRM_UpdateTimeMode : int32_t {
    默认 = 0,        // seconds of scaled game time
    未缩放时间 = 1,  // seconds of real time
    帧计算 = 2,      // frames
};

}  // namespace KRM

ENG_ENUM_NAMES(KRM::KRM_UpdateTimeMode, {"默认", KRM::KRM_UpdateTimeMode::默认},
               {"未缩放时间", KRM::KRM_UpdateTimeMode::未缩放时间}, {"帧计算", KRM::KRM_UpdateTimeMode::帧计算});
