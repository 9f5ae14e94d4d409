#include "engine/skeleton/SkeletonSystem.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonDrawable.h"

namespace eng {

SkeletonSystem& SkeletonSystem::Get() {
    // Never destroyed: components may be removed during static destruction.
    static SkeletonSystem* instance = new SkeletonSystem();
    return *instance;
}

void SkeletonSystem::Add(SkeletonAnimation& c) {
    int i = c.liveIndex_;
    if (i >= 0 && i < static_cast<int>(live_.size()) && live_[i] == &c) return;
    c.liveIndex_ = static_cast<int>(live_.size());
    live_.push_back(&c);
    SkeletonDrawable::Attach(c);
}

void SkeletonSystem::Remove(SkeletonAnimation& c) {
    SkeletonDrawable::Detach(c);
    int i = c.liveIndex_;
    c.liveIndex_ = -1;
    if (i < 0 || i >= static_cast<int>(live_.size()) || live_[i] != &c) return;
    live_[i] = nullptr;
    ++holes_;
    if (!iterating_) Compact();
}

void SkeletonSystem::Compact() {
    if (holes_ == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < live_.size(); ++r) {
        SkeletonAnimation* c = live_[r];
        if (!c) continue;
        c->liveIndex_ = static_cast<int>(w);
        live_[w++] = c;
    }
    live_.resize(w);
    holes_ = 0;
}

void SkeletonSystem::Animate(float scaledDt, float realDt) {
    iterating_ = true;
    // Components that come to life meanwhile wait for the next frame.
    for (size_t i = 0, n = live_.size(); i < n; ++i) {
        SkeletonAnimation* c = live_[i];
        if (!c || c->doomed() || c->object().doomed()) continue;
        try {
            c->Advance(scaledDt, realDt);
        } catch (const std::exception& e) {
            Log::Error("skeleton on '" + c->object().Path() + "' failed to update: " + e.what());
        } catch (...) {
            Log::Error("skeleton on '" + c->object().Path() + "' failed to update: unknown exception");
        }
    }
    iterating_ = false;
    Compact();
}

void SkeletonSystem::Reset() {
    // Components left over keep stale indices; Add and Remove check them.
    SkeletonDrawable::DetachAll();
    live_.clear();
    holes_ = 0;
    iterating_ = false;
}

namespace {
[[maybe_unused]] const bool registered = (World::AddSystem(&SkeletonSystem::Get()), true);
}  // namespace

}  // namespace eng
