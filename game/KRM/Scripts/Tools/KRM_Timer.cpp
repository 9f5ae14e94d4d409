/*
 * Counts one timer forward and reports when it is due; the caller runs the callback and drops the
 * timer.
 */
#include "KRM/Scripts/Tools/KRM_Timer.h"

#include <utility>

namespace KRM {

KRM_Timer::KRM_Timer(KRM_Target Owner, int ID, float 单次循环时间, std::function<void()> OnComplete,
                     float 延时启动时间, KRM_UpdateTimeMode 更新模式, int 循环次数)
    : _Owner(std::move(Owner)),
      _ID(ID),
      _单次循环时间(单次循环时间),
      _OnComplete(std::move(OnComplete)),
      _延时启动时间(延时启动时间),
      _更新模式(更新模式),
      _循环次数(循环次数) {}

bool KRM_Timer::UpdateTime(float dt, float undt, float f) {
    if (_延时启动时间 > 0) {
        // The delay counts scaled time in every mode, and the frame that ends it adds nothing to
        // the period.
        _延时启动时间 -= dt;
        return false;
    }
    switch (_更新模式) {
        case KRM_UpdateTimeMode::未缩放时间: _Timer += undt; break;
        case KRM_UpdateTimeMode::帧计算: _Timer += f; break;
        default: _Timer += dt; break;
    }
    if (_Timer >= _单次循环时间) {
        // Subtracting keeps the overshoot: a period of 1 reached at 1.25 starts the next round at
        // 0.25.
        _Timer -= _单次循环时间;
        --_循环次数;
        return true;
    }
    return false;
}

}  // namespace KRM
