#pragma once
// Advances every live SkeletonAnimation in loop phase 7 and lists them for the renderer.
#include <cstddef>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace eng {

class SkeletonAnimation;

class SkeletonSystem : public EngineSystem {
public:
    static SkeletonSystem& Get();

    const char* systemName() const override { return "skeleton"; }
    void Animate(float scaledDt, float realDt) override;
    void Reset() override;

    // Live components (active and enabled), in the order they came to life.
    void Add(SkeletonAnimation& c);
    void Remove(SkeletonAnimation& c);
    size_t liveCount() const { return live_.size() - holes_; }
    template <class F> void ForEach(F&& fn) const {
        for (size_t i = 0, n = live_.size(); i < n; ++i)
            if (SkeletonAnimation* c = live_[i]) fn(*c);
    }

private:
    SkeletonSystem() = default;
    void Compact();

    std::vector<SkeletonAnimation*> live_;
    size_t holes_ = 0;
    bool iterating_ = false;
};

}  // namespace eng
