#pragma once
// One callback timer: a start delay (scaled seconds), then a period in the unit of its mode,
// firing `_循环次数` times (at least once) while its owner is alive.
#include <functional>

#include "KRM/Scripts/Tools/KRM_Target.h"
#include "KRM/Scripts/Tools/KRM_UpdateTimeMode.h"

namespace KRM {

class KRM_Timer {
public:
    KRM_Timer(KRM_Target Owner, int ID, float 单次循环时间, std::function<void()> OnComplete = {},
              float 延时启动时间 = 0, KRM_UpdateTimeMode 更新模式 = KRM_UpdateTimeMode::默认, int 循环次数 = 1);

    // Advances by one frame; true when the timer came due on it.
    bool UpdateTime(float dt, float undt, float f);

    KRM_Target _Owner;
    int _ID;
    float _单次循环时间;
    std::function<void()> _OnComplete;
    float _延时启动时间;
    KRM_UpdateTimeMode _更新模式;
    int _循环次数;
    bool _Is完成 = false;

private:
    float _Timer = 0;
};

}  // namespace KRM
