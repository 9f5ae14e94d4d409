#pragma once
// The audio module's frame hook: without a device, advances every sound by the real frame
// time (phase 7), so headless runs hear nothing but keep the same timing; drops finished
// sounds. Reset (tests) clears every sound, the listener state and the recording.
#include "engine/core/EngineSystem.h"

namespace eng {

class AudioSystem : public EngineSystem {
public:
    const char* systemName() const override { return "audio"; }
    int order(FramePhase phase) const override {
        switch (phase) {
            case FramePhase::Animate: return frame_order::kAudio;
            default: return frame_order::kNotInPhase;
        }
    }
    void Animate(float scaledDt, float realDt) override;
    void Reset() override;
    void Shutdown() override;
};

}  // namespace eng
