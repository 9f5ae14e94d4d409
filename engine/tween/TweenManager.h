#pragma once
// The running tweens, advanced once per frame (phase 8) by the tween system.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace eng {

class TweenManager {
public:
    static TweenManager& Get();

    void Add(const detail::CoreRef& core);
    // Advances every tween outside a sequence, in creation order: real-time ones by `realDt`,
    // the others by `scaledDt`. Tweens created meanwhile start on the next update.
    void Update(float scaledDt, float realDt);

    // End tweens (outside sequences) by target, by id, or all; each returns how many.
    int KillTarget(const void* target, bool complete);
    int KillId(std::string_view id, bool complete);
    int KillAll(bool complete);
    int CountTarget(const void* target) const;
    size_t activeCount() const;

    // Drops every tween without running any callback (world reset, shutdown).
    void Reset();

private:
    TweenManager() = default;
    ~TweenManager();
    template <class Pred> int KillWhere(Pred pred, bool complete);
    std::vector<detail::CoreRef> Compact(bool all);

    detail::TweenList tweens_;
    bool updating_ = false;
    bool resetPending_ = false;
};

}  // namespace eng
