#pragma once
// A module's hooks into the frame (see World::Frame for the order). Modules register one
// instance each with World::AddSystem, usually from a static initialiser in their .cpp.
namespace eng {

class SceneObject;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual const char* systemName() const = 0;
    // Systems run in ascending order within each phase (ties: registration order). The
    // platform event pump runs first (-100), input scripts next (-50), the rest at 0.
    virtual int order() const { return 0; }
    virtual void PlatformEvents() {}                                    // 1: devices, window, focus, quit
    virtual void UpdateInput() {}                                       // 2: input actions
    virtual void PrePhysics() {}                                        // 4: transforms pushed to bodies
    virtual void StepPhysics(float h) { (void)h; }                      // 4: the physics step
    virtual void PostPhysics() {}                                       // 4: bodies pulled, contacts sent
    virtual void Animate(float scaledDt, float realDt) { (void)scaledDt; (void)realDt; }       // 7
    virtual void UpdateTweens(float scaledDt, float realDt) { (void)scaledDt; (void)realDt; }  // 8
    virtual void Render() {}                                            // 11
    // A live object's layer changed (whenever it happens, not in a phase).
    virtual void LayerChanged(SceneObject& o) { (void)o; }
    virtual void Reset() {}       // the world was reset (tests): drop all state
    virtual void Shutdown() {}    // program end
};

}  // namespace eng
