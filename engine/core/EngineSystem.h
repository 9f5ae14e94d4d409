#pragma once
// A module's hooks into the frame (see World::Frame for the phases and FrameOrder.h for the
// order of the systems within each). Modules register one instance each with World::AddSystem,
// usually from a static initialiser in their .cpp.
#include "engine/core/FrameOrder.h"

namespace eng {

class SceneObject;
class Script;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual const char* systemName() const = 0;
    // This system's place in `phase` (a frame_order constant), or kNotInPhase when it takes no
    // part in it: the world calls a phase hook only for the systems that give it an order.
    virtual int order(FramePhase phase) const {
        (void)phase;
        return frame_order::kNotInPhase;
    }
    virtual void PlatformEvents() {}                                    // 1: devices, window, focus, quit
    virtual void UpdateInput() {}                                       // 2: input actions
    virtual void PrePhysics() {}                                        // 4: transforms pushed to bodies
    virtual void StepPhysics(float h) { (void)h; }                      // 4: the physics step
    virtual void PostPhysics() {}                                       // 4: bodies pulled, contacts sent
    virtual void AfterFixedStep() {}                                    // 4: fixed-step waits resumed
    virtual void Schedule() {}                                          // 6: routines, tasks, named calls
    virtual void Animate(float scaledDt, float realDt) { (void)scaledDt; (void)realDt; }       // 7
    virtual void UpdateTweens(float scaledDt, float realDt) { (void)scaledDt; (void)realDt; }  // 8
    virtual void Render() {}                                            // 11
    // Signals, whenever they happen (every system hears them):
    // a live object's layer changed;
    virtual void LayerChanged(SceneObject& o) { (void)o; }
    // an awoken script's object went inactive (its routines end);
    virtual void ScriptDeactivated(Script& s) { (void)s; }
    // a script is being removed (after its OnDestroy): what it owns goes;
    virtual void ScriptRemoved(Script& s) { (void)s; }
    // a scene was activated (built, prepared, awoken): build what its first frame would build.
    virtual void SceneLoaded() {}
    virtual void Reset() {}       // the world was reset (tests): drop all state
    virtual void Shutdown() {}    // program end
};

}  // namespace eng
