#pragma once
// The example's loading-mask request. A shared record: the mask keeps it until it has run
// `_action`. It travels under its own type, so the game's mask never sees it.
#include <functional>
#include <memory>

#include "KRM/KRM_Example/_02_Scripts/Event/Enum_矩形运动方向.h"
#include "KRM/KRM_Example/_02_Scripts/Event/Enum_过度类型.h"
#include "engine/core/Math.h"

namespace KRM::Example {

struct Event_请求LoadingMask {
    using KRM_SharedEvent = void;

    Enum_过度类型 _Enum_过度类型 = Enum_过度类型::圆形遮罩;
    float _time = 0.5f;               // seconds of the transition
    bool _是遮盖屏幕 = false;         // ends with the screen covered (false: reveals it)
    bool _结束后隐藏 = true;          // hide the mask when the transition ends
    bool _圆形遮罩_是往外扩 = false;  // the circle's edge moves outward
    eng::IVec2 _dir_矩形运动方向{0, 0};
    std::function<void()> _action;    // called when the transition ends

    // A request with every default.
    static void Trigger();
    static void Trigger(std::shared_ptr<Event_请求LoadingMask> request);
    static void Trigger_圆形遮罩(float time, bool 是遮盖屏幕, bool 是往外扩, std::function<void()> action);
    static void Trigger_矩形遮罩(float time, bool 是遮盖屏幕, Enum_矩形运动方向 enum_矩形运动方向,
                                 std::function<void()> action);

    // Grid vector of a direction; other values (NULL included) warn and give right (1, 0).
    static eng::IVec2 F_根据_Enum_矩形运动方向_获得Dir(Enum_矩形运动方向 dir);
};

}  // namespace KRM::Example
