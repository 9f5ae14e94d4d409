/*
 * Builds loading-mask requests and publishes them on the event manager. The two shape triggers
 * fill a fresh shared record and, like the default one, hand it to the overload that takes a
 * record, the one place that publishes. Without a manager instance nothing is sent, and the action
 * is not called here.
 */
#include "KRM/KRM_Example/_02_Scripts/Event/Event_请求LoadingMask.h"

#include <utility>

#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "engine/core/Log.h"

namespace KRM::Example {

void Event_请求LoadingMask::Trigger() { Trigger(std::make_shared<Event_请求LoadingMask>()); }

void Event_请求LoadingMask::Trigger(std::shared_ptr<Event_请求LoadingMask> request) {
    if (auto* bus = KRM_EventManager::Instance()) bus->Trigger<Event_请求LoadingMask>(request);
}

void Event_请求LoadingMask::Trigger_圆形遮罩(float time, bool 是遮盖屏幕, bool 是往外扩, std::function<void()> action) {
    auto e = std::make_shared<Event_请求LoadingMask>();
    e->_Enum_过度类型 = Enum_过度类型::圆形遮罩;
    e->_time = time;
    e->_是遮盖屏幕 = 是遮盖屏幕;
    // A mask that ends covering the screen has to stay visible, so it is not hidden afterwards;
    // one that reveals the screen is.
    e->_结束后隐藏 = !是遮盖屏幕;
    e->_圆形遮罩_是往外扩 = 是往外扩;
    e->_dir_矩形运动方向 = {0, 0};
    e->_action = std::move(action);
    Trigger(std::move(e));
}

void Event_请求LoadingMask::Trigger_矩形遮罩(float time, bool 是遮盖屏幕, Enum_矩形运动方向 enum_矩形运动方向,
                                        std::function<void()> action) {
    auto e = std::make_shared<Event_请求LoadingMask>();
    e->_Enum_过度类型 = Enum_过度类型::矩形遮罩;
    e->_time = time;
    e->_是遮盖屏幕 = 是遮盖屏幕;
    e->_结束后隐藏 = !是遮盖屏幕;
    e->_圆形遮罩_是往外扩 = false;
    e->_dir_矩形运动方向 = F_根据_Enum_矩形运动方向_获得Dir(enum_矩形运动方向);
    e->_action = std::move(action);
    Trigger(std::move(e));
}

eng::IVec2 Event_请求LoadingMask::F_根据_Enum_矩形运动方向_获得Dir(Enum_矩形运动方向 dir) {
    switch (dir) {
        case Enum_矩形运动方向::上: return {0, 1};
        case Enum_矩形运动方向::右: return {1, 0};
        case Enum_矩形运动方向::下: return {0, -1};
        case Enum_矩形运动方向::左: return {-1, 0};
        default:
            eng::Log::Warning("未知的矩形运动方向 " + eng::EnumName(dir));
            return {1, 0};
    }
}

}  // namespace KRM::Example
