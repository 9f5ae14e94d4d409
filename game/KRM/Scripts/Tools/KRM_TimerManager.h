#pragma once
// Callback timers for any code, counted in scaled time, real time or frames. Timers added
// during a frame start at the next frame step; nothing advances while the application has
// no focus. A timer whose owner is gone is dropped at its next due moment without a call.
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "KRM/Scripts/Tools/KRM_MonoSingleton.h"
#include "KRM/Scripts/Tools/KRM_Timer.h"

namespace KRM {

class KRM_TimerManager : public KRM_MonoSingleton<KRM_TimerManager> {
public:
    // New timer with a fresh id (returned).
    int AddTimer(KRM_Target Owner, float 单次循环时间, std::function<void()> OnComplete = {}, float 延时启动时间 = 0,
                 KRM_UpdateTimeMode 更新模式 = KRM_UpdateTimeMode::默认, int 循环次数 = 1);
    // New timer with the caller's id; replaces a timer of that id (staged now, active at the
    // next frame step).
    void AddTimer(KRM_Target Owner, int ID, float 单次循环时间, std::function<void()> OnComplete = {},
                  float 延时启动时间 = 0, KRM_UpdateTimeMode 更新模式 = KRM_UpdateTimeMode::默认, int 循环次数 = 1);
    // The timer calls back no more; it leaves at its next due moment.
    void RemoveTimer(int id);

    static int F_创建ID();

    bool HasActiveTimer(int id) const { return _Times.count(id) != 0; }
    int ActiveTimerCount() const { return static_cast<int>(_Times.size()); }

protected:
    void Update() override;
    void OnApplicationFocus(bool focused) override { _mIsFocus = focused; }

private:
    std::map<int, std::shared_ptr<KRM_Timer>> _Times;
    std::set<int> _DeleteTimesID;
    std::map<int, std::shared_ptr<KRM_Timer>> _AddTimes;
    bool _mIsFocus = true;
};

}  // namespace KRM
