#pragma once
// The engine's world: scenes, live objects, the frame loop and its dispatch lists.
// Game code uses the facades (Scenes, Time, Destroy, ...); modules and the runner use this.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Scenes.h"
#include "engine/core/Script.h"
#include "engine/core/Trace.h"

namespace eng {

class World {
public:
    static World& Get();

    // Reads settings and the build list from the assets folder.
    void Init(const std::string& assetsDir);
    // One pass of the frame loop with `realDelta` seconds of real time.
    void Frame(float realDelta);
    // Destroys every object and clears scenes, resources, time and schedulers (tests).
    void Reset();
    // Tears everything down (OnDisable/OnDestroy run; singletons create nothing meanwhile).
    void Shutdown();

    static void AddSystem(EngineSystem* system);
    static void RemoveSystem(EngineSystem* system);
    // Every system, in registration order (signals, reset and shutdown go to all of them).
    static const std::vector<EngineSystem*>& Systems();
    // The systems that take part in `phase`, in the order of the frame-order table.
    static const std::vector<EngineSystem*>& SystemsIn(FramePhase phase);

    // Runs `fn` as a callback of `owner`: an escaping exception is logged with `what`.
    template <class F> static void Guard(const Component* owner, const char* what, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            ReportException(owner, what, e.what());
        } catch (...) {
            ReportException(owner, what, "unknown exception");
        }
    }
    static void ReportException(const Component* owner, const char* what, const char* message);

    // Removes every doomed object and component now (end of a loop phase).
    void FlushDestroyed();
    // Current loop phase number (1-11), 0 outside a frame.
    int phase() const { return phase_; }

    // ---- used by the object model ----
    Scene& activeScene();
    Scene& keptScene();
    Scene& templateScene();
    std::vector<Scene*> loadedScenes();  // active scenes and the kept scene
    void RegisterCreated(SceneObject& root, bool awaken);  // live copy built: realize, awake
    void MarkDestroy(SceneObject& obj);
    void MarkDestroy(Component& c);
    void ScheduleDestroy(Object& obj, float delay);
    void OnActiveChanged(SceneObject& obj);
    void OnEnabledChanged(Component& c);
    void OnComponentAdded(Component& c);
    void OnLayerChanged(SceneObject& obj);  // tells every system
    std::shared_ptr<SceneLoad> StartLoad(std::string_view name);
    bool LoadSceneNow(std::string_view name);
    // Makes `json` the active scene at once, as a load of a scene named `name` from `file` would
    // (tests and fuzzing: a scene that is no file of the build list); errors are logged.
    void ActivateSceneJson(const std::string& name, const Json& json, const std::string& file);
    const std::vector<std::string>& buildList() const { return build_; }
    void NotifyFocus(bool focused);
    size_t liveScriptCount() const;

private:
    World();
    void OnActiveChangedWalk(SceneObject& o);
    void UpdateLive(Component& c);
    void RemoveComponents(const std::vector<Component*>& comps);
    void RunPendingStarts();
    template <class F> void Dispatch(const char* what, F&& call);
    void ProcessDelayedDestroys();
    void ProcessLoads();
    void ActivateScene(const std::string& name, int buildIndex, const Json& json, const std::string& file);
    void DestroyAllLive();
    void PrepareForScene(Scene& scene);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<std::string> build_;
    int phase_ = 0;
};

}  // namespace eng
