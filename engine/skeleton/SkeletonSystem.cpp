/*
 * Holds the live skeleton components, advances them in the Animate step and keeps their drawables
 * matched to the live list. Add and Remove each update both the list and the drawables, and Reset
 * empties both. The system hands itself to World during static initialisation.
 */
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
    // A drawable is attached only when the list accepts the component.
    if (live_.add(&c)) SkeletonDrawable::Attach(c);
}

void SkeletonSystem::Remove(SkeletonAnimation& c) {
    SkeletonDrawable::Detach(c);
    live_.remove(c);
}

void SkeletonSystem::Animate(float scaledDt, float realDt) {
    // Components that come to life meanwhile wait for the next frame.
    live_.ForEach([&](SkeletonAnimation& c) {
        if (c.doomed() || c.object().doomed()) return;
        // Caught per component, so one failing skeleton is logged and the rest still advance this
        // frame.
        try {
            c.Advance(scaledDt, realDt);
        } catch (const std::exception& e) {
            Log::Error("skeleton on '" + c.object().Path() + "' failed to update: " + e.what());
        } catch (...) {
            Log::Error("skeleton on '" + c.object().Path() + "' failed to update: unknown exception");
        }
    });
}

void SkeletonSystem::Reset() {
    SkeletonDrawable::DetachAll();
    live_.clear();
}

namespace {
[[maybe_unused]] const bool registered = (World::AddSystem(&SkeletonSystem::Get()), true);
}  // namespace

}  // namespace eng
