/*
 * Runs callback timers from one Update per frame. New timers wait in _AddTimes and move to _Times
 * at the start of the next Update; due ones call back, and finished ones are collected in
 * _DeleteTimesID and erased after the loop. This staging lets a callback add or remove timers
 * without changing the map being walked.
 */
#include "KRM/Scripts/Tools/KRM_TimerManager.h"

#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

ENG_REGISTER(KRM::KRM_TimerManager);

namespace KRM {

int KRM_TimerManager::AddTimer(KRM_Target Owner, float 单次循环时间, std::function<void()> OnComplete,
                               float 延时启动时间, KRM_UpdateTimeMode 更新模式, int 循环次数) {
    int id = F_创建ID();
    _AddTimes[id] = std::make_shared<KRM_Timer>(std::move(Owner), id, 单次循环时间, std::move(OnComplete),
                                                延时启动时间, 更新模式, 循环次数);
    return id;
}

void KRM_TimerManager::AddTimer(KRM_Target Owner, int ID, float 单次循环时间, std::function<void()> OnComplete,
                                float 延时启动时间, KRM_UpdateTimeMode 更新模式, int 循环次数) {
    auto timer = std::make_shared<KRM_Timer>(std::move(Owner), ID, 单次循环时间, std::move(OnComplete),
                                             延时启动时间, 更新模式, 循环次数);
    auto it = _AddTimes.find(ID);
    if (it != _AddTimes.end()) {
        eng::Log::Info("AddTimes>>修改>>ID>>" + std::to_string(ID));
        // Only the staged entry is swapped here; a running timer with this ID carries on until the
        // next Update overwrites it.
        it->second = std::move(timer);
    } else {
        eng::Log::Info("AddTimes>>添加>>ID>>" + std::to_string(ID));
        _AddTimes.emplace(ID, std::move(timer));
    }
}

void KRM_TimerManager::RemoveTimer(int id) {
    // An id can be in both maps while its replacement is staged, so both are marked. Marking
    // instead of erasing keeps this usable from a callback inside Update's loop.
    if (auto it = _Times.find(id); it != _Times.end()) it->second->_Is完成 = true;
    if (auto it = _AddTimes.find(id); it != _AddTimes.end()) it->second->_Is完成 = true;
}

int KRM_TimerManager::F_创建ID() {
    // 32-bit hash of a fresh 128-bit random id; the game's shared generator is left alone.
    static std::mt19937_64 gen{std::random_device{}()};
    uint64_t a = gen(), b = gen();
    uint64_t h = a ^ (b * 0x9E3779B97F4A7C15ull);
    return static_cast<int>(static_cast<uint32_t>(h ^ (h >> 32)));
}

void KRM_TimerManager::Update() {
    // Assigning through [] makes a staged timer replace a running one of the same id, progress
    // included. This happens even without focus.
    for (auto& [id, timer] : _AddTimes) _Times[id] = timer;
    _AddTimes.clear();

    if (!_mIsFocus || _Times.empty()) return;

    const float dt = eng::Time::deltaTime();
    const float undt = eng::Time::unscaledDeltaTime();
    for (auto& [id, timer] : _Times) {
        if (!timer->UpdateTime(dt, undt, 1)) continue;
        if (timer->_Is完成 || !timer->_Owner.IsAlive()) {
            _DeleteTimesID.insert(id);
            continue;
        }
        // A failing callback is logged; the other timers still run.
        if (auto& done = timer->_OnComplete) eng::World::Guard(this, "KRM_Timer._OnComplete", [&] { done(); });
        // UpdateTime has already lowered the count: starting from 3 it reads 2, 1, 0 here, so the
        // third call is the last. Starting from 0 it reads -1 and the timer still fires once.
        if (timer->_循环次数 <= 0) {
            timer->_Is完成 = true;
            _DeleteTimesID.insert(id);
        }
    }
    for (int id : _DeleteTimesID) _Times.erase(id);
    _DeleteTimesID.clear();
}

}  // namespace KRM
