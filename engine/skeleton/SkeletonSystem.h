#pragma once
// Advances every live SkeletonAnimation in loop phase 7 and lists them for the renderer.
#include <cstddef>

#include "engine/core/EngineSystem.h"
#include "engine/core/SafeList.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace eng {

class SkeletonSystem : public EngineSystem {
public:
    static SkeletonSystem& Get();

    const char* systemName() const override { return "skeleton"; }
    int order(FramePhase phase) const override {
        switch (phase) {
            case FramePhase::Animate: return frame_order::kSkeletons;
            default: return frame_order::kNotInPhase;
        }
    }
    void Animate(float scaledDt, float realDt) override;
    void Reset() override;

    // Live components (active and enabled), in the order they came to life. Adding twice or
    // removing what is not listed changes nothing.
    void Add(SkeletonAnimation& c);
    void Remove(SkeletonAnimation& c);
    size_t liveCount() const { return live_.size(); }
    template <class F> void ForEach(F&& fn) const {
        for (SkeletonAnimation* c : live_) fn(*c);
    }

private:
    SkeletonSystem() = default;

    SafeList<SkeletonAnimation*, &SkeletonAnimation::liveSlot_> live_;
};

}  // namespace eng
