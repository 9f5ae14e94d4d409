// The tween module's frame hook: advances every tween in phase 8.
#include "engine/core/EngineSystem.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

namespace eng {
namespace {

// Returning kNotInPhase for every phase but UpdateTweens keeps the system out of the rest of the
// frame.
class TweenSystem final : public EngineSystem {
public:
    const char* systemName() const override { return "tween"; }
    int order(FramePhase phase) const override {
        switch (phase) {
            case FramePhase::UpdateTweens: return frame_order::kTweens;
            default: return frame_order::kNotInPhase;
        }
    }
    void UpdateTweens(float scaledDt, float realDt) override { TweenManager::Get().Update(scaledDt, realDt); }
    void Reset() override { TweenManager::Get().Reset(); }
    void Shutdown() override { TweenManager::Get().Reset(); }
};

TweenSystem g_system;
// Registration happens during static initialisation: the comma expression calls AddSystem, then
// yields true to give the constant a value. g_system stands above it because objects in one file
// are constructed in order of declaration.
[[maybe_unused]] const bool g_registered = (World::AddSystem(&g_system), true);

}  // namespace
}  // namespace eng
