/*
 * Runs the engine's frame, the life cycle of objects and scripts, and the change from one scene to
 * the next. Frame steps through numbered phases; systems run there in a sorted order, scripts are
 * called through Dispatch, and most phases end in FlushDestroyed. Destruction takes two steps:
 * MarkDestroy flags a tree and queues its handle, and the flush later runs the callbacks and frees
 * the memory. A scene load is queued by StartLoad, advanced by ProcessLoads and finished by
 * ActivateScene, which builds the whole new scene before the first Awake. Callbacks can reenter
 * this code, so flags are set before the call and targets are often held by handle or Ref.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <deque>

#include "engine/core/App.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"

namespace eng {

struct World::Impl {
    std::unique_ptr<Scene> active, kept, templates;
    // Joined at Awake and left in RemoveComponents. A disabled script stays listed, and Dispatch
    // passes over it by its live_ flag.
    SafeList<Script*, &Script::slot_> scripts;  // dispatch list, in Awake order
    // Enabled scripts still waiting for Start. Held by Ref because a script may be destroyed
    // between its OnEnable and its Start.
    std::vector<Ref<Script>> pendingStart;
    // Holds the top of each doomed tree, not its descendants. Handles are used because a callback
    // that flushes again can free the target of an entry not reached yet.
    std::vector<ObjectHandle> doomed;
    // Scratch lists of the flush, one per nesting level (a callback may flush again), kept so
    // that a flush of many objects does not allocate per object.
    std::vector<std::vector<Component*>> teardownScratch;
    int flushDepth = 0;
    // due is on the Time::time() clock, the same one ProcessDelayedDestroys compares it with.
    struct Delayed {
        ObjectHandle target;
        double due;
    };
    std::vector<Delayed> delayed;
    // Only the front load advances; the others wait their turn in request order.
    std::deque<std::shared_ptr<SceneLoad>> loads;
    // Frame time not yet used up by fixed steps, carried from one frame to the next.
    double accumulator = 0;
    bool initialised = false;

    Impl() { NewScenes(); }
    // Reset calls this again: assigning over the old scenes frees them along with whatever objects
    // they still hold.
    void NewScenes() {
        active = std::make_unique<Scene>();
        kept = std::make_unique<Scene>();
        kept->name_ = "DontDestroyOnLoad";
        kept->kept_ = true;
        templates = std::make_unique<Scene>();
        templates->name_ = "(templates)";
        templates->templates_ = true;
    }
};

namespace {
// A local static is built on first use, so a static initialiser in another source file can
// register a system before this file's own globals are set up.
std::vector<EngineSystem*>& SystemList() {
    static std::vector<EngineSystem*> s;
    return s;
}
std::array<std::vector<EngineSystem*>, static_cast<size_t>(FramePhase::Count)>& PhaseLists() {
    static std::array<std::vector<EngineSystem*>, static_cast<size_t>(FramePhase::Count)> p;
    return p;
}
// Per phase: the systems with an order there, by order, then by name (never by the order in
// which static initialisers happened to register them).
void SortPhases() {
    for (size_t i = 0; i < PhaseLists().size(); ++i) {
        const auto phase = static_cast<FramePhase>(i);
        auto& list = PhaseLists()[i];
        // Lists are rebuilt from scratch. order() is read only during this sort, so a system whose
        // order changes keeps its old place until the next sort.
        list.clear();
        for (EngineSystem* s : SystemList())
            if (s->order(phase) != frame_order::kNotInPhase) list.push_back(s);
        std::sort(list.begin(), list.end(), [phase](EngineSystem* a, EngineSystem* b) {
            const int oa = a->order(phase), ob = b->order(phase);
            if (oa != ob) return oa < ob;
            // The views compare characters; bare char pointers would compare addresses, and the
            // order of ties could differ between runs.
            return std::string_view(a->systemName()) < std::string_view(b->systemName());
        });
    }
}
const std::vector<EngineSystem*>& In(FramePhase phase) { return PhaseLists()[static_cast<size_t>(phase)]; }

// What Prepare read from disk. It travels as a shared_ptr<void> and is cast back to this type by
// ProcessLoads and LoadSceneNow, so the three must agree on it.
struct BuiltScene {
    Json json;
    std::string file;
};
}  // namespace

World& World::Get() {
    static World w;
    return w;
}

World::World() : impl_(std::make_unique<Impl>()) {}

// Adding a system twice has no effect. The list stores the bare pointer, so a system must be
// removed before it is deleted. Not to be called from a system's hook: the walks are range loops
// over these vectors, which a push or a sort would invalidate.
void World::AddSystem(EngineSystem* system) {
    auto& s = SystemList();
    if (std::find(s.begin(), s.end(), system) != s.end()) return;
    s.push_back(system);
    SortPhases();
}
void World::RemoveSystem(EngineSystem* system) {
    auto& s = SystemList();
    s.erase(std::remove(s.begin(), s.end(), system), s.end());
    SortPhases();
}
const std::vector<EngineSystem*>& World::Systems() { return SystemList(); }
const std::vector<EngineSystem*>& World::SystemsIn(FramePhase phase) { return In(phase); }

// System hooks pass no owner, and then the system's name in what stands alone. With an owner the
// text reads like: exception in Door.Update on "Gate": message.
void World::ReportException(const Component* owner, const char* what, const char* message) {
    std::string who = owner ? owner->typeName() + "." + what + " on \"" + owner->name() + "\"" : std::string(what);
    Log::Error("exception in " + who + ": " + message);
}

// The project file is loaded before the two time settings are read from it. A missing or malformed
// build list is logged and leaves build_ empty: loads by name then fail, while ActivateSceneJson
// still works.
void World::Init(const std::string& assetsDir) {
    Resources::SetRoot(assetsDir);
    ProjectSettings::Load(assetsDir + "/Settings/project.json");
    Time::setFixedDeltaTime(ProjectSettings::Get().fixedTimestep);
    Time::setMaximumDeltaTime(ProjectSettings::Get().maximumDeltaTime);
    build_.clear();
    std::string err;
    auto j = Resources::ReadJsonFile(assetsDir + "/Scenes/build.json", &err);
    if (!j || !j->is_object() || !(*j).contains("scenes") || !(*j)["scenes"].is_array()) {
        Log::Error("scene build list: " + (j ? assetsDir + "/Scenes/build.json: expected {\"scenes\": [...]}" : err));
    } else {
        const Json& list = (*j)["scenes"];
        // A bad entry is skipped and the rest are kept. A scene's build index is its place in
        // build_, not in the file: ["A", 5, "B"] gives B index 1.
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& s = list[i];
            std::string why;
            if (!s.is_string())
                Log::Error(assetsDir + "/Scenes/build.json: /scenes/" + std::to_string(i) + ": expected a scene name");
            else if (!Resources::PlainRelative(s.get<std::string>(), &why))
                Log::Error(assetsDir + "/Scenes/build.json: /scenes/" + std::to_string(i) + ": scene \"" +
                           s.get<std::string>() + "\" is refused: " + why);
            else build_.push_back(s.get<std::string>());
        }
    }
    impl_->initialised = true;
}

Scene& World::activeScene() { return *impl_->active; }
Scene& World::keptScene() { return *impl_->kept; }
Scene& World::templateScene() { return *impl_->templates; }
// Templates are left out, so searches and mass destruction built on this list pass them by. The
// active scene comes first, which also sets the search order.
std::vector<Scene*> World::loadedScenes() { return {impl_->active.get(), impl_->kept.get()}; }

// Counts awoken scripts not yet removed, disabled ones included.
size_t World::liveScriptCount() const { return impl_->scripts.size(); }

// ---- life cycle ----------------------------------------------------------------

// Component added to a live object, or realized as part of a new tree.
void World::OnComponentAdded(Component& c) {
    // The flag goes up before the callback, so OnRealize runs once even if it leads back here.
    // Components that are not scripts have no Awake and count as awoken at once, since UpdateLive
    // demands awoken_ of both kinds.
    if (!c.realized_) {
        c.realized_ = true;
        if (!c.AsScript()) c.awoken_ = true;
        Guard(&c, "OnRealize", [&] { c.OnRealize(); });
    }
    SceneObject& o = c.object();
    // An object that is not live stops here; RegisterCreated sets its live_ flag and can start the
    // Awake walk.
    if (!o.live_) return;
    if (o.activeInHierarchy() && !o.doomed()) {
        if (auto* s = c.AsScript(); s && !s->awoken_) {
            // Flag and list entry are made together, before Awake runs. RemoveComponents asserts
            // that the two agree.
            s->awoken_ = true;
            impl_->scripts.push_back(s);
            Guard(s, "Awake", [&] { s->Awake(); });
        }
    }
    // On an inactive object a script is still not awoken, so UpdateLive leaves it off until the
    // object's first activation.
    OnEnabledChanged(c);
}

// With awaken false the tree becomes live but gets no Awake. ActivateScene uses this to register
// all new roots first and start the callbacks afterwards.
void World::RegisterCreated(SceneObject& root, bool awaken) {
    std::vector<SceneObject*> created;
    // Whole tree built: first the engine parts of every component, then the callbacks.
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        created.push_back(o);
        for (auto& c : o->components_)
            if (!c->realized_) {
                c->realized_ = true;
                if (!c->AsScript()) c->awoken_ = true;
                Guard(c.get(), "OnRealize", [&] { c->OnRealize(); });
            }
        // Pushed in reverse so that siblings come off the stack in order: for children A, B the
        // stack gets B, then A, and A with its subtree is visited first.
        for (size_t i = o->children_.size(); i-- > 0;) stack.push_back(o->children_[i].get());
    }
    const bool tracing = Trace::IsOpen();  // the record is not even built without a trace
    // The whole tree is live before the first Awake, because UpdateLive enables nothing on an
    // object that is not live.
    for (SceneObject* o : created) {
        o->live_ = true;
        if (tracing) Trace::Emit("object_created", {{"name", o->name()}, {"id", o->instanceId()}});
    }
    if (awaken) OnActiveChangedWalk(root);
}

// Awake (first activation), enable/disable as the hierarchy's active state says.
void World::OnActiveChangedWalk(SceneObject& o) {
    // Visits parents before children. Both loops go by index and read the size anew each time,
    // since a callback may add components or children; the doomed checks repeat because it may
    // also destroy them.
    if (o.doomed()) return;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        if (o.doomed()) return;
        Component* c = o.components_[i].get();
        if (c->doomed()) continue;
        // Read again for each component: an earlier component's callback may have changed the
        // object's active state.
        if (o.activeInHierarchy_) {
            if (auto* s = c->AsScript(); s && !s->awoken_) {
                s->awoken_ = true;
                impl_->scripts.push_back(s);
                Guard(s, "Awake", [&] { s->Awake(); });
                if (o.doomed() || c->doomed()) continue;
            }
        } else if (auto* s = c->AsScript(); s && s->awoken_) {
            // Routines end when their object goes inactive.
            for (auto* sys : SystemList()) Guard(nullptr, sys->systemName(), [&] { sys->ScriptDeactivated(*s); });
        }
        // Runs after ScriptDeactivated, so systems hear of the deactivation before the script's
        // OnDisable.
        UpdateLive(*c);
    }
    for (size_t i = 0; i < o.children_.size(); ++i) OnActiveChangedWalk(*o.children_[i]);
}

// Works out whether the component should be running and acts only on a change, so it can be called
// at any time. All six conditions must hold. A doomed component can therefore be switched off but
// never on again.
void World::UpdateLive(Component& c) {
    SceneObject& o = c.object();
    bool now = o.live_ && c.realized_ && c.awoken_ && c.enabled_ && o.activeInHierarchy_ && !c.doomed();
    if (now == c.live_) return;
    // Stored before the callback, so a nested call from OnEnable or OnDisable compares with the
    // new state and does not fire the same callback twice.
    c.live_ = now;
    if (auto* s = c.AsScript()) {
        if (now) {
            Guard(s, "OnEnable", [&] { s->OnEnable(); });
            // OnEnable may have disabled the script again, hence the second look at live_.
            // pendingStart_ keeps the queue free of duplicates: enable, disable, enable before the
            // first Start gives one entry.
            if (!s->started_ && !s->pendingStart_ && s->live_) {
                s->pendingStart_ = true;
                impl_->pendingStart.emplace_back(s);
            }
        } else {
            Guard(s, "OnDisable", [&] { s->OnDisable(); });
        }
    } else {
        Guard(&c, "OnLiveChanged", [&] { c.OnLiveChanged(now); });
    }
}

// A root has no parent to hold it back and counts its parent state as active. The hierarchy flags
// are updated first, because the walk only reads activeInHierarchy_ and never works it out.
void World::OnActiveChanged(SceneObject& obj) {
    bool parentActive = obj.parent_ ? obj.parent_->activeInHierarchy_ : true;
    obj.SetHierarchyActive(parentActive);
    OnActiveChangedWalk(obj);
}

void World::OnEnabledChanged(Component& c) {
    if (!c.object().live_) return;
    UpdateLive(c);
}

void World::OnLayerChanged(SceneObject& obj) {
    for (auto* s : SystemList()) Guard(nullptr, s->systemName(), [&] { s->LayerChanged(obj); });
}

// Flags the whole subtree at once, so a descendant destroyed later in the phase is not queued a
// second time. OnDisable and OnDestroy wait for FlushDestroyed, and a repeated call does nothing.
void World::MarkDestroy(SceneObject& obj) {
    if (obj.doomed_ || !obj.live_) {
        if (!obj.live_ && !obj.doomed_) Log::Error("Destroy: \"" + obj.name() + "\" is a template or not live");
        return;
    }
    std::vector<SceneObject*> stack{&obj};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->MarkDoomed();
        for (auto& c : o->components_) c->MarkDoomed();
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    impl_->doomed.push_back(obj.handle());
}

void World::MarkDestroy(Component& c) {
    if (c.doomed_) return;
    // The cast also catches classes derived from Transform.
    if (dynamic_cast<Transform*>(&c)) {
        Log::Error("Destroy: a transform goes only with its object (\"" + c.name() + "\")");
        return;
    }
    if (!c.object().live_) {
        Log::Error("Destroy: a component of a template cannot be destroyed");
        return;
    }
    c.MarkDoomed();
    impl_->doomed.push_back(c.handle());
}

// With time at 10 and a delay of 2.5 the object is due at 12.5 and goes in phase 6 of the first
// frame to reach that time. If it is destroyed sooner, the handle goes dead and the entry is
// dropped.
void World::ScheduleDestroy(Object& obj, float delay) { impl_->delayed.push_back({obj.handle(), Time::time() + delay}); }

namespace {
// Collects and destroys nothing itself. A parent's components come before its children's, which
// makes parents hear OnDisable and OnDestroy first.
void Teardown(SceneObject& o, std::vector<Component*>& comps) {
    for (auto& c : o.components()) comps.push_back(c.get());
    for (size_t i = 0; i < o.childCount(); ++i) Teardown(o.child(i), comps);
}
}  // namespace

// Each pass covers the full list before the next begins, so an OnDestroy handler still finds the
// engine parts of the other components in place. Memory is not freed here; that is left to
// FlushDestroyed.
void World::RemoveComponents(const std::vector<Component*>& comps) {
    // Disable, then destroy callbacks; then engine parts and schedules go.
    for (Component* c : comps)
        if (c->live_) {
            // Cleared before the callback, and already false if UpdateLive got there first, so
            // OnDisable is not sent twice.
            c->live_ = false;
            if (auto* s = c->AsScript()) Guard(s, "OnDisable", [&] { s->OnDisable(); });
            else Guard(c, "OnLiveChanged", [&] { c->OnLiveChanged(false); });
        }
    // A script whose object was never active had no Awake and gets no OnDestroy either.
    for (Component* c : comps)
        if (auto* s = c->AsScript(); s && s->awoken_) Guard(s, "OnDestroy", [&] { s->OnDestroy(); });
    for (Component* c : comps) {
        if (auto* s = c->AsScript()) {
            for (auto* sys : SystemList()) Guard(nullptr, sys->systemName(), [&] { sys->ScriptRemoved(*s); });
            const bool listed = impl_->scripts.remove(*s);
            ENG_ASSERT(listed == s->awoken_, "an awoken script is in the dispatch list until it is removed");
        }
        if (c->realized_) {
            c->realized_ = false;
            Guard(c, "OnUnrealize", [&] { c->OnUnrealize(); });
        }
    }
}

void World::FlushDestroyed() {
    // Each round removes what the previous round's OnDisable/OnDestroy handlers doomed. A chain
    // 1,000 rounds deep is a handler that dooms something new every time (it would never end):
    // the rest waits for the next phase's flush.
    constexpr int kMaxRounds = 1000;
    int rounds = 0;
    while (!impl_->doomed.empty()) {
        if (++rounds > kMaxRounds) {
            Log::Error("destruction keeps creating destruction; giving up for this phase");
            break;
        }
        std::vector<ObjectHandle> list;
        // Handlers queue new victims into the emptied member while this round walks its own list.
        list.swap(impl_->doomed);
        for (auto& h : list) {
            Object* target = h.get();
            if (!target) continue;
            if (auto* o = dynamic_cast<SceneObject*>(target)) {
                // Depth picks the scratch list: the outer flush uses 0, a flush from inside its
                // callbacks 1. The list is moved into a local because a nested flush may resize
                // teardownScratch, which would invalidate a reference into it.
                const int depth = impl_->flushDepth++;
                if (impl_->teardownScratch.size() <= static_cast<size_t>(depth)) impl_->teardownScratch.resize(depth + 1);
                std::vector<Component*> comps = std::move(impl_->teardownScratch[depth]);
                comps.clear();
                Teardown(*o, comps);
                RemoveComponents(comps);
                impl_->teardownScratch[depth] = std::move(comps);
                --impl_->flushDepth;
                // The callbacks may have flushed and freed the object already, so the handle is
                // asked before o is used again.
                if (!h.alive()) continue;
                if (Trace::IsOpen()) {
                    // Grows while it is walked, hence the index loop; it ends up holding the whole
                    // subtree, level by level.
                    std::vector<SceneObject*> objs{o};
                    for (size_t i = 0; i < objs.size(); ++i)
                        for (auto& ch : objs[i]->children_) objs.push_back(ch.get());
                    for (SceneObject* d : objs)
                        Trace::Emit("object_destroyed", {{"name", d->name()}, {"id", d->instanceId()}});
                }
                SceneObject::List* owner =
                    o->parent_ ? &o->parent_->children_ : (o->scene_ ? &o->scene_->roots_ : nullptr);
                if (owner) {
                    // Constant time: the list knows the object's place. Freed here, with its subtree.
                    std::unique_ptr<SceneObject> gone = owner->take(*o);
                    ENG_ASSERT(gone, "a live object is among its parent's children or its scene's roots");
                }
            } else if (auto* c = dynamic_cast<Component*>(target)) {
                RemoveComponents({c});
                if (!h.alive()) continue;
                auto& list2 = c->object_->components_;
                auto it = std::find_if(list2.begin(), list2.end(), [&](auto& p) { return p.get() == c; });
                if (it != list2.end()) {
                    // Taken out of the slot first, so the component's destructor runs at the end
                    // of the scope, when the list is already consistent without it.
                    std::unique_ptr<Component> gone = std::move(*it);
                    list2.erase(it);
                }
            }
        }
        // The round's storage is the next one's: a large flush neither frees nor allocates it.
        list.clear();
        // Swapped only while doomed is empty; otherwise entries queued by this round's handlers
        // would be lost.
        if (impl_->doomed.empty() && impl_->doomed.capacity() < list.capacity()) impl_->doomed.swap(list);
    }
}

// ---- the frame ---------------------------------------------------------------------

void World::RunPendingStarts() {
    if (impl_->pendingStart.empty()) return;
    // The queue is moved out, so a script enabled by someone's Start lands in the fresh queue and
    // waits for the next call.
    auto list = std::move(impl_->pendingStart);
    impl_->pendingStart.clear();
    for (auto& r : list) {
        Script* s = r.get();
        if (!s) continue;
        // Cleared before the checks: a script disabled in the meantime drops out here, and
        // UpdateLive can queue it again when it is next enabled.
        s->pendingStart_ = false;
        if (s->started_ || s->doomed() || !s->live_) continue;
        s->started_ = true;
        Guard(s, "Start", [&] { s->Start(); });
    }
}

template <class F> void World::Dispatch(const char* what, F&& call) {
    // Scripts awoken during the walk wait for the next one; removed ones leave holes.
    impl_->scripts.ForEach([&](Script& sr) {
        Script* s = &sr;
        // started_ guarantees that no script gets an Update before its Start.
        if (!s->started_ || !s->live_ || s->doomed_) return;
        // Caught per script, so one that throws does not keep the others from their call.
        try {
            call(s);
        } catch (const std::exception& e) {
            ReportException(s, what, e.what());
        } catch (...) {
            ReportException(s, what, "unknown exception");
        }
    });
}

namespace {
template <class F> void RunPhase(FramePhase phase, F&& hook) {
    for (auto* s : In(phase)) World::Guard(nullptr, s->systemName(), [&] { hook(*s); });
}
}  // namespace

void World::Frame(float realDelta) {
    Time::BeginFrame(realDelta);

    // Runs from 1 to 11 during a frame and is 0 outside it.
    phase_ = 1;
    RunPhase(FramePhase::PlatformEvents, [](EngineSystem& s) { s.PlatformEvents(); });
    FlushDestroyed();

    phase_ = 2;
    RunPhase(FramePhase::UpdateInput, [](EngineSystem& s) { s.UpdateInput(); });
    FlushDestroyed();

    phase_ = 3;
    // Loads come first, so a scene activated now has its scripts started before this frame's fixed
    // steps and Update.
    ProcessLoads();
    RunPendingStarts();
    FlushDestroyed();

    phase_ = 4;
    const float h = Time::fixedDeltaTime();
    impl_->accumulator += Time::deltaTime();
    // Fast time raises the step limit, while slow motion does not lower it below the value for
    // normal speed.
    const float scale = std::max(1.0f, Time::timeScale());
    // Catch-up: at most maximumDeltaTime of (scaled) time in steps per frame, so that a slow frame
    // does not cost ever more steps (the rest of the time is dropped).
    const int maxSteps = std::max(1, static_cast<int>(Time::maximumDeltaTime() * scale / h + 0.5f));
    int steps = 0;
    // The tolerance lets a sum that rounding left just short of h still count as a step. The time
    // scale is read on every turn, so a FixedUpdate that sets it to zero ends the catch-up.
    while (impl_->accumulator + 1e-6 >= h && Time::timeScale() > 0) {
        if (steps >= maxSteps) {
            // Reached only when time for another step remains: with 0.25 stored, h 0.02 and a
            // limit of 5, the steps use 0.1 and the other 0.15 is dropped.
            impl_->accumulator = 0;
            break;
        }
        ++steps;
        impl_->accumulator -= h;
        Time::BeginFixedStep();
        // Scripts enabled during the previous step get Start before their first FixedUpdate.
        RunPendingStarts();
        Dispatch("FixedUpdate", [](Script* s) { s->FixedUpdate(); });
        RunPhase(FramePhase::PrePhysics, [](EngineSystem& s) { s.PrePhysics(); });
        RunPhase(FramePhase::StepPhysics, [h](EngineSystem& s) { s.StepPhysics(h); });
        RunPhase(FramePhase::PostPhysics, [](EngineSystem& s) { s.PostPhysics(); });
        RunPhase(FramePhase::AfterFixedStep, [](EngineSystem& s) { s.AfterFixedStep(); });
        // Flushed in every step, so the next one runs without the objects destroyed in this one.
        FlushDestroyed();
        Time::EndFixedStep();
    }
    // The tolerance above can overdraw slightly: 0.0199995 minus 0.02 is a hair below zero.
    if (impl_->accumulator < 0) impl_->accumulator = 0;

    phase_ = 5;
    RunPendingStarts();
    Dispatch("Update", [](Script* s) { s->Update(); });
    FlushDestroyed();

    phase_ = 6;
    // Goes before this phase's flush, so objects that fall due are removed in the same phase,
    // after Update has run.
    ProcessDelayedDestroys();
    RunPhase(FramePhase::Schedule, [](EngineSystem& s) { s.Schedule(); });
    FlushDestroyed();

    phase_ = 7;
    // Read once, so animation and tweens work with the same pair of values in a frame.
    const float dt = Time::deltaTime(), rdt = Time::unscaledDeltaTime();
    RunPhase(FramePhase::Animate, [&](EngineSystem& s) { s.Animate(dt, rdt); });
    FlushDestroyed();

    phase_ = 8;
    RunPhase(FramePhase::UpdateTweens, [&](EngineSystem& s) { s.UpdateTweens(dt, rdt); });
    FlushDestroyed();

    phase_ = 9;
    Dispatch("LateUpdate", [](Script* s) { s->LateUpdate(); });

    phase_ = 10;
    // Clears away what LateUpdate destroyed before rendering. There is no flush after Render: what
    // its hooks doom waits for phase 1 of the next frame.
    FlushDestroyed();

    phase_ = 11;
    RunPhase(FramePhase::Render, [](EngineSystem& s) { s.Render(); });
    phase_ = 0;
}

void World::ProcessDelayedDestroys() {
    auto& d = impl_->delayed;
    if (d.empty()) return;
    double now = Time::time();
    std::vector<ObjectHandle> due;
    // The predicate only sorts entries out: dead targets are dropped, due ones are copied to the
    // side, the rest stay. Marking begins once the list is consistent again.
    d.erase(std::remove_if(d.begin(), d.end(),
                           [&](const Impl::Delayed& x) {
                               if (!x.target.alive()) return true;
                               if (now + 1e-7 < x.due) return false;
                               due.push_back(x.target);
                               return true;
                           }),
            d.end());
    for (auto& h : due) {
        Object* target = h.get();
        if (!target) continue;
        if (auto* o = dynamic_cast<SceneObject*>(target)) MarkDestroy(*o);
        else if (auto* c = dynamic_cast<Component*>(target)) MarkDestroy(*c);
    }
}

void World::NotifyFocus(bool focused) {
    // Reaches started scripts only, and the loop below takes those still queued for Start, so no
    // script hears the same change twice.
    Dispatch("OnApplicationFocus", [focused](Script* s) { s->OnApplicationFocus(focused); });
    // Scripts that have not started yet hear it too.
    for (auto& r : impl_->pendingStart)
        if (Script* s = r.get(); s && s->live_ && !s->doomed_)
            Guard(s, "OnApplicationFocus", [&] { s->OnApplicationFocus(focused); });
}

// ---- scenes ------------------------------------------------------------------------

std::shared_ptr<SceneLoad> World::StartLoad(std::string_view name) {
    // The caller always gets an operation, never null: an unknown name yields one that is already
    // done and failed, with the reason in error_.
    auto op = std::make_shared<SceneLoad>();
    op->name_ = std::string(name);
    if (std::find(build_.begin(), build_.end(), name) == build_.end()) {
        op->failed_ = true;
        op->done_ = true;
        op->error_ = "scene \"" + op->name_ + "\" is not in the build list (assets/Scenes/build.json)";
        Log::Error("cannot load " + op->error_);
        Trace::Emit("scene_load_failed", {{"name", op->name_}, {"error", op->error_}});
        return op;
    }
    Trace::Emit("scene_load_started", {{"name", op->name_}});
    // Shared with the caller, so the load carries on even if the caller drops its pointer.
    impl_->loads.push_back(op);
    return op;
}

namespace {
// Reads and parses the file but builds no objects. A failure therefore shows before anything of
// the current scene is touched.
bool Prepare(SceneLoad& op, std::shared_ptr<void>& prepared, std::string& error) {
    auto b = std::make_shared<BuiltScene>();
    b->file = Resources::Root() + "/Scenes/" + op.sceneName() + ".json";
    auto j = Resources::ReadJsonFile(b->file, &error);
    if (!j) return false;
    b->json = std::move(*j);
    prepared = b;
    return true;
}
}  // namespace

void World::ProcessLoads() {
    auto& loads = impl_->loads;
    while (!loads.empty() && loads.front()->done_) loads.pop_front();
    if (loads.empty()) return;
    // A copy of the pointer, which keeps the operation alive past pop_front.
    auto op = loads.front();
    ++op->framesLoading_;
    // The file is read in one go on the load's first frame; the frames after that only advance the
    // progress.
    if (op->framesLoading_ == 1) {
        if (!Prepare(*op, op->prepared_, op->error_)) {
            op->failed_ = true;
            op->done_ = true;
            Log::Error("cannot load scene \"" + op->name_ + "\": " + op->error_);
            Trace::Emit("scene_load_failed", {{"name", op->name_}, {"error", op->error_}});
            loads.pop_front();
            return;
        }
    }
    // Progress goes 0.3, 0.6, 0.9, so activation comes on the third frame at the earliest. It then
    // stays at 0.9 for as long as allowSceneActivation is false.
    op->progress_ = std::min(0.9f, 0.3f * static_cast<float>(op->framesLoading_));
    if (op->progress_ < 0.9f || !op->allowSceneActivation) return;
    auto* built = static_cast<BuiltScene*>(op->prepared_.get());
    int index = static_cast<int>(std::find(build_.begin(), build_.end(), op->name_) - build_.begin());
    ActivateScene(op->name_, index, built->json, built->file);
    op->prepared_.reset();
    op->progress_ = 1;
    // Set only after activation, so an Awake in the new scene still sees its own load as not done.
    op->done_ = true;
    loads.pop_front();
}

void World::ActivateScene(const std::string& name, int buildIndex, const Json& json, const std::string& file) {
    // The old scene goes first (its objects get OnDisable/OnDestroy). OnDestroy handlers may make
    // new objects there; 8 rounds also destroy what those make and what that makes, and whatever
    // is still left after them moves into the new scene (below) rather than being lost.
    constexpr int kTeardownRounds = 8;
    for (int round = 0; round < kTeardownRounds && !impl_->active->roots_.empty(); ++round) {
        // Copied first because the flush takes entries out of roots_. Objects in the kept scene
        // are not in this list and so survive the change.
        std::vector<SceneObject*> roots;
        for (auto& r : impl_->active->roots_) roots.push_back(r.get());
        for (auto* r : roots) MarkDestroy(*r);
        FlushDestroyed();
    }
    if (!impl_->active->name_.empty()) Trace::Emit("scene_unloaded", {{"name", impl_->active->name_}});
    auto scene = std::make_unique<Scene>();
    scene->name_ = name;
    scene->buildIndex_ = buildIndex;
    std::vector<std::string> errors;
    ObjectBuilder::BuildScene(json, file, *scene, errors);
    // Build errors are logged and do not stop the change; the scene goes on with whatever was
    // built.
    for (auto& e : errors) Log::Error(e);
    PrepareForScene(*scene);
    // Objects left behind (made by OnDestroy handlers) move into the new scene, with their subtrees.
    std::vector<SceneObject*> left;
    for (auto& r : impl_->active->roots_) left.push_back(r.get());
    for (SceneObject* r : left) {
        std::vector<SceneObject*> stack{r};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            // Every object stores its scene, so the whole subtree is redirected, not just the root
            // whose ownership moves below.
            o->scene_ = scene.get();
            for (auto& ch : o->children_) stack.push_back(ch.get());
        }
        scene->roots_.push_back(impl_->active->roots_.take(*r));
    }
    // Frees the old scene, whose remaining roots have been moved out by now.
    impl_->active = std::move(scene);
    // Callbacks below may destroy or replace anything: hold the new roots by reference.
    std::vector<Ref<SceneObject>> roots;
    // Objects carried over from the old scene are live already and must not be registered a second
    // time.
    for (auto& r : impl_->active->roots_)
        if (!r->live_) roots.emplace_back(r.get());
    // Whole scene built before any callback.
    for (auto& r : roots)
        if (r) RegisterCreated(*r, false);
    // The objects figure counts the new roots, not their descendants.
    Trace::Emit("scene_loaded", {{"name", name}, {"objects", static_cast<int>(roots.size())}});
    for (auto& r : roots)
        if (r && !r->doomed()) OnActiveChangedWalk(*r);
    // Systems hear of the scene after its Awake and OnEnable calls; Start follows at the next
    // RunPendingStarts.
    for (auto* s : SystemList()) Guard(nullptr, s->systemName(), [&] { s->SceneLoaded(); });
}

// Building the scene loaded every template and asset its fields name, and theirs, transitively.
// What first uses would build (renderer textures, ...) is built now, for those and for whatever
// was loaded before and not prepared yet, so the first explosion costs what the next one does.
void World::PrepareForScene(Scene& scene) {
    auto prepareTree = [](SceneObject& root) {
        std::vector<SceneObject*> stack{&root};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            for (auto& c : o->components_)
                if (!c->prepared_) {
                    c->prepared_ = true;
                    Guard(c.get(), "OnPrepare", [&] { c->OnPrepare(); });
                }
            for (auto& ch : o->children_) stack.push_back(ch.get());
        }
    };
    Resources::ForEachLoaded(prepareTree, [](Asset& a) {
        Guard(nullptr, "preparing an asset", [&] { a.Prepare(); });
    });
    for (auto& r : scene.roots_) prepareTree(*r);
}

// Does the whole change within the call, without the load queue. The file is read before the old
// scene is torn down, so a failed read leaves the current scene running. True means the file was
// read: errors while building objects are only logged.
bool World::LoadSceneNow(std::string_view name) {
    auto it = std::find(build_.begin(), build_.end(), name);
    if (it == build_.end()) {
        Log::Error("cannot load scene \"" + std::string(name) + "\": it is not in the build list");
        return false;
    }
    // Serves only to hand the name to Prepare; it never enters the queue.
    SceneLoad op;
    op.name_ = std::string(name);
    std::shared_ptr<void> prepared;
    std::string err;
    if (!Prepare(op, prepared, err)) {
        Log::Error("cannot load scene \"" + op.name_ + "\": " + err);
        return false;
    }
    auto* built = static_cast<BuiltScene*>(prepared.get());
    ActivateScene(op.name_, static_cast<int>(it - build_.begin()), built->json, built->file);
    return true;
}

// Index -1 marks a scene that has no place in the build list.
void World::ActivateSceneJson(const std::string& name, const Json& json, const std::string& file) {
    ActivateScene(name, -1, json, file);
}

// ---- reset and shutdown -------------------------------------------------------------

void World::DestroyAllLive() {
    // As for a scene change: 8 rounds for objects made by OnDestroy handlers; what is left after
    // them is freed without callbacks when the scenes are dropped.
    constexpr int kTeardownRounds = 8;
    for (int round = 0; round < kTeardownRounds; ++round) {
        // Unlike a scene change, this takes the kept scene's objects too.
        std::vector<SceneObject*> roots;
        for (Scene* s : loadedScenes())
            for (auto& r : s->roots_) roots.push_back(r.get());
        if (roots.empty()) break;
        for (auto* r : roots) MarkDestroy(*r);
        FlushDestroyed();
    }
}

void World::Reset() {
    // The flag is raised for the teardown, where handlers can query it, and then put back to what
    // it was.
    bool quitting = App::isQuitting();
    App::SetQuitting(true);
    phase_ = 0;
    DestroyAllLive();
    App::SetQuitting(quitting);
    // Systems are reset after the objects are gone, so OnDisable, OnDestroy and OnUnrealize still
    // meet them in working order. The systems stay registered and build_ is kept.
    for (auto* s : SystemList()) Guard(nullptr, s->systemName(), [&] { s->Reset(); });
    Resources::Clear();
    // The lists are emptied before NewScenes frees any leftover objects, so none of them still
    // refers to a freed script.
    impl_->scripts.clear();
    impl_->pendingStart.clear();
    impl_->doomed.clear();
    impl_->delayed.clear();
    impl_->loads.clear();
    impl_->accumulator = 0;
    impl_->NewScenes();
    Time::Reset();
    App::ResetState();
}

void World::Shutdown() {
    // Stays raised, unlike in Reset.
    App::SetQuitting(true);
    // Sent while all objects still exist; the teardown that follows can then rely on every
    // started, enabled script having heard it.
    Dispatch("OnApplicationQuit", [](Script* s) { s->OnApplicationQuit(); });
    DestroyAllLive();
    for (auto* s : SystemList()) Guard(nullptr, s->systemName(), [&] { s->Shutdown(); });
    // Templates are outside DestroyAllLive and are simply freed here, with no OnDisable or
    // OnDestroy.
    impl_->templates->roots_.clear();
    Resources::Clear();
}

// ---- the scene facade ------------------------------------------------------------------

std::shared_ptr<SceneLoad> Scenes::LoadAsync(std::string_view name) { return World::Get().StartLoad(name); }
bool Scenes::LoadNow(std::string_view name) { return World::Get().LoadSceneNow(name); }
Scene* Scenes::Active() { return &World::Get().activeScene(); }
const std::vector<std::string>& Scenes::BuildList() { return World::Get().buildList(); }
bool Scenes::InBuild(std::string_view name) {
    auto& b = BuildList();
    return std::find(b.begin(), b.end(), name) != b.end();
}

void Scenes::KeepAcrossLoads(SceneObject& obj) {
    if (!obj.live_ || obj.isTemplate()) {
        Log::Error("KeepAcrossLoads: \"" + obj.name() + "\" is not a live object");
        return;
    }
    // Only a root can change scenes, so a child is detached first, with its world pose kept.
    if (obj.parent()) obj.transform().SetParent(nullptr, true);
    Scene& kept = World::Get().keptScene();
    Scene* from = obj.scene_;
    if (from == &kept || !from) return;
    // Ownership passes from the old scene's roots to this local and then to the kept scene. If the
    // object is not among those roots, nothing changes.
    std::unique_ptr<SceneObject> owned = from->roots_.take(obj);
    if (!owned) return;
    std::vector<SceneObject*> stack{owned.get()};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->scene_ = &kept;
        for (auto& c : o->children_) stack.push_back(c.get());
    }
    kept.roots_.push_back(std::move(owned));
}

// Returns a fresh copy, so callers may create or destroy objects while walking it. Inactive roots
// are included; the finders filter them out.
std::vector<SceneObject*> Scenes::Roots() {
    std::vector<SceneObject*> out;
    for (Scene* s : World::Get().loadedScenes())
        for (auto& r : s->roots())
            if (r->live_) out.push_back(r.get());
    return out;
}

namespace {
// Depth first, parents before children. An inactive object ends the search of its branch, as
// nothing below it can be active in the hierarchy.
SceneObject* FindTagIn(SceneObject& o, std::string_view tag) {
    if (!o.activeInHierarchy()) return nullptr;
    if (o.tag() == tag) return &o;
    for (size_t i = 0; i < o.childCount(); ++i)
        if (auto* f = FindTagIn(o.child(i), tag)) return f;
    return nullptr;
}
void FindAllTagIn(SceneObject& o, std::string_view tag, std::vector<SceneObject*>& out) {
    if (!o.activeInHierarchy()) return;
    // A match does not end the descent, so tagged objects beneath a tagged one are collected too.
    if (o.tag() == tag) out.push_back(&o);
    for (size_t i = 0; i < o.childCount(); ++i) FindAllTagIn(o.child(i), tag, out);
}
SceneObject* FindNameIn(SceneObject& o, std::string_view name) {
    if (!o.activeInHierarchy()) return nullptr;
    if (o.name() == name) return &o;
    for (size_t i = 0; i < o.childCount(); ++i)
        if (auto* f = FindNameIn(o.child(i), name)) return f;
    return nullptr;
}
}  // namespace

SceneObject* Scenes::FindWithTag(std::string_view tag) {
    for (SceneObject* r : Roots())
        if (auto* f = FindTagIn(*r, tag)) return f;
    return nullptr;
}

std::vector<SceneObject*> Scenes::FindAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    for (SceneObject* r : Roots()) FindAllTagIn(*r, tag, out);
    return out;
}

SceneObject* Scenes::Find(std::string_view name) {
    // With a slash the first part must name a root: "Level/Door/Handle" looks for a root "Level"
    // and asks it for "Door/Handle". If that finds nothing active, the next root of the same name
    // is tried. A name without a slash matches at any depth.
    if (name.find('/') != std::string_view::npos) {
        size_t slash = name.find('/');
        for (SceneObject* r : Roots())
            if (r->name() == name.substr(0, slash) && r->activeInHierarchy()) {
                SceneObject* f = r->Find(name.substr(slash + 1));
                if (f && f->activeInHierarchy()) return f;
            }
        return nullptr;
    }
    for (SceneObject* r : Roots())
        if (auto* f = FindNameIn(*r, name)) return f;
    return nullptr;
}

}  // namespace eng
