/*
 * Runs the coroutine steps and delayed method calls of scripts. A strand that awaits something is
 * parked with its wait condition in one waiting list; a pass takes that list over, resumes what is
 * due and queues the rest again. Routines are also listed per owning script, so that stopping or
 * removing the script can find them, and named calls are kept in a separate list that is walked
 * after the frame's strands. Frames are destroyed only while suspended: a routine stopped during
 * its own step is just flagged, and Resume cleans up when the step returns.
 */
#include "engine/async/Scheduler.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SafeList.h"
#include "engine/core/Scenes.h"
#include "engine/core/Script.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace eng {

struct Scheduler::Impl {
    // Strands waiting for something; stopped or ended ones stay until the next pass drops them.
    std::vector<std::shared_ptr<Strand>> waiting;
    // Lets an Owned tell whether its raw `waiting` pointers still describe the current list. Owned
    // starts at 0 and this at 1, so a new entry does not match until Suspend fills it.
    uint64_t waitEpoch = 1;  // grows whenever a pass takes the waiting list over
    SafeList<std::shared_ptr<RoutineState>, &RoutineState::slot_> routines;  // running
    struct Call {
        Ref<Script> script;
        std::string method;
        double due;
        float rate;  // < 0: once
        bool cancelled = false;
        ListSlot slot;
    };
    SafeList<std::unique_ptr<Call>, &Call::slot> calls;  // in the order they were made

    // What each script owns here, so that stopping or removing it costs what it owns, not
    // everything scheduled.
    struct Owned {
        std::vector<RoutineState*> routines;  // running
        std::vector<Call*> calls;             // not yet swept
        std::vector<Strand*> waiting;         // its strands in `waiting` (valid for waitEpoch)
        uint64_t waitEpoch = 0;
    };
    std::unordered_map<uint64_t, Owned> owners;

    // The slot goes in the upper 32 bits and the generation in the lower: slot 3, generation 2
    // gives 0x300000002. Handles that share a slot but differ in generation therefore get separate
    // entries.
    static uint64_t Key(const ObjectHandle& h) { return (uint64_t(h.slot()) << 32) | h.generation(); }
    Owned* Find(const ObjectHandle& h) {
        auto it = owners.find(Key(h));
        return it == owners.end() ? nullptr : &it->second;
    }
    // A routine that ends leaves both lists.
    void Forget(RoutineState& r) {
        // The raw pointer leaves the owner's list first, because removing the routine from
        // `routines` may drop the last reference to it. Callers hold their own reference across
        // this.
        if (Owned* o = Find(r.owner)) std::erase(o->routines, &r);
        routines.remove(r);
    }
};

Scheduler& Scheduler::Get() {
    static Scheduler* s = new Scheduler();  // outlives every script
    return *s;
}

namespace {
// Registration is a side effect of initialising this variable; the comma expression merely gives
// it a value.
[[maybe_unused]] const bool g_registered = (World::AddSystem(&Scheduler::Get()), true);
}

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}

int Scheduler::order(FramePhase phase) const {
    switch (phase) {
        case FramePhase::AfterFixedStep: return frame_order::kFixedWaits;
        case FramePhase::Schedule: return frame_order::kRoutinesAndCalls;
        default: return frame_order::kNotInPhase;
    }
}

// Strands go first, so a zero-delay Invoke made by a routine step here still runs in the same
// frame.
void Scheduler::Schedule() {
    ResumeFrame();
    RunInvokes();
}

// Routines end when their object goes inactive; everything of a removed script goes.
void Scheduler::ScriptDeactivated(Script& s) { StopRoutinesOf(s); }
// Deactivation leaves named calls and bound tasks going; removal ends those as well.
void Scheduler::ScriptRemoved(Script& s) { OnOwnerRemoved(s); }

namespace {
// Fixed-step waits come due only in the fixed pass and the other kinds only in the frame pass. The
// 1e-7 s tolerance keeps rounding in the clock from delaying a wait by a frame. A strand with no
// wait set is not due.
bool Due(const Strand& s, bool fixedPass) {
    switch (s.wait) {
        case Strand::Wait::FixedSteps: return fixedPass && Time::fixedStepCount() >= s.untilFixed;
        case Strand::Wait::Frames: return !fixedPass && Time::frameCount() >= s.untilFrame;
        case Strand::Wait::Seconds: return !fixedPass && Time::time() + 1e-7 >= s.untilTime;
        case Strand::Wait::RealSeconds: return !fixedPass && Time::unscaledTime() + 1e-7 >= s.untilTime;
        case Strand::Wait::Load: return !fixedPass && (!s.load || s.load->isDone());
        case Strand::Wait::NextFrame: return !fixedPass && Time::frameCount() >= s.untilFrame;
        default: return false;
    }
}
}  // namespace

namespace detail {
std::shared_ptr<Strand> StrandPtr(Strand* s) { return s->shared_from_this(); }

// Turns a relative wait into an absolute target. Counts are raised to at least 1: at frame 100, a
// count of 3 waits for frame 103 and a count of 0 for frame 101. Negative seconds count as 0,
// which is due at the next frame pass.
void Park(Strand& s, Strand::Wait wait, double seconds, int64_t count, std::shared_ptr<SceneLoad> load) {
    s.wait = wait;
    switch (wait) {
        case Strand::Wait::Seconds: s.untilTime = Time::time() + std::max(0.0, seconds); break;
        case Strand::Wait::RealSeconds: s.untilTime = Time::unscaledTime() + std::max(0.0, seconds); break;
        case Strand::Wait::Frames:
        case Strand::Wait::NextFrame: s.untilFrame = Time::frameCount() + std::max<int64_t>(1, count); break;
        case Strand::Wait::FixedSteps: s.untilFixed = Time::fixedStepCount() + std::max<int64_t>(1, count); break;
        case Strand::Wait::Load: s.load = std::move(load); break;
        default: break;
    }
    Scheduler::Get().Suspend(s.shared_from_this());
}
}  // namespace detail

bool WaitLoad::await_ready() const noexcept { return !load || load->isDone(); }

void Scheduler::Suspend(const std::shared_ptr<Strand>& s) {
    // A strand sits in the waiting list at most once; a second entry could resume it twice for one
    // wait.
    if (s->queued) return;
    s->queued = true;
    impl_->waiting.push_back(s);
    if (s->owned && s->owner.alive()) {
        Impl::Owned& o = impl_->owners[Impl::Key(s->owner)];
        // The first suspend after a pass drops the old pointers, since the strands they name may
        // have been freed with the list that held them.
        if (o.waitEpoch != impl_->waitEpoch) {
            o.waiting.clear();
            o.waitEpoch = impl_->waitEpoch;
        }
        o.waiting.push_back(s.get());
    }
}

void Scheduler::Start(const std::shared_ptr<Strand>& s) { Resume(s); }

// Runs one step, up to the next suspension. A strand that is stopped, has lost its owner or has
// nothing to resume is ended instead. The caller must hold a reference, because finishing can
// remove the one in `routines`.
void Scheduler::Resume(const std::shared_ptr<Strand>& s) {
    auto finish = [this](const std::shared_ptr<Strand>& st) {
        st->finished = true;
        st->DestroyFrames();
        if (auto* r = dynamic_cast<RoutineState*>(st.get())) impl_->Forget(*r);
    };
    if (s->stopped || s->ownerGone() || !s->resume) {
        finish(s);
        return;
    }
    auto h = s->resume;
    // Cleared before the step, so that a new wait made inside it can set its own handle and
    // condition without being overwritten afterwards.
    s->resume = {};
    s->wait = Strand::Wait::None;
    s->running = true;
    h.resume();
    s->running = false;
    // Set during the step by the routine's end, an exception or StopRoutine. The coroutine is
    // suspended again by now, so its frames can be destroyed.
    if (s->stopped || s->finished) finish(s);
}

void Scheduler::ResumeDue(bool fixedPass) {
    // Steps that park again go into the fresh list, which this loop does not visit. A routine that
    // waits in an endless loop thus gets one step per pass.
    auto list = std::move(impl_->waiting);
    impl_->waiting.clear();
    ++impl_->waitEpoch;
    // Flags are cleared for the whole list before the first step runs, as Suspend ignores a strand
    // still marked queued.
    for (auto& s : list) s->queued = false;
    for (auto& s : list) {
        if (s->finished) continue;
        if (s->stopped || s->ownerGone() || Due(*s, fixedPass)) Resume(s);  // an ended one finishes there
        else Suspend(s);
    }
}

void Scheduler::ResumeFixed() { ResumeDue(true); }
void Scheduler::ResumeFrame() { ResumeDue(false); }

void Scheduler::StopRoutine(Strand* s) {
    if (!s || s->finished) return;
    s->stopped = true;
    // Destroying a coroutine that is executing is undefined behaviour, so the flag alone is set
    // and Resume does the rest.
    if (s->running) return;  // ends when its current step returns
    auto sp = s->shared_from_this();  // alive to the end of this call
    s->finished = true;
    s->DestroyFrames();
    if (auto* r = dynamic_cast<RoutineState*>(s)) impl_->Forget(*r);
    // A waiting strand stays in the waiting list, ended: the next pass drops it.
}

void Scheduler::StopRoutinesOf(const Component& owner) {
    Impl::Owned* o = impl_->Find(owner.handle());
    if (!o || o->routines.empty()) return;
    std::vector<std::shared_ptr<RoutineState>> mine;  // stopping edits the owner's list
    for (RoutineState* r : o->routines) mine.push_back(std::static_pointer_cast<RoutineState>(r->shared_from_this()));
    for (auto& r : mine) StopRoutine(r.get());
}

void Scheduler::OnOwnerRemoved(const Component& owner) {
    if (!impl_->Find(owner.handle())) return;
    StopRoutinesOf(owner);
    // Looked up again because destroying frames runs the destructors of their locals, which may
    // change `owners`.
    Impl::Owned* o = impl_->Find(owner.handle());
    if (!o) return;
    // Its named calls end (the next sweep removes them); they no longer name it.
    for (Impl::Call* c : o->calls) {
        c->cancelled = true;
        // An unset script tells the sweep in RunInvokes that there is no owner entry left to edit.
        c->script = Ref<Script>();
    }
    // Tasks bound to it end now (their frames go without resuming).
    std::vector<std::shared_ptr<Strand>> tasks;
    // With a different epoch a pass has taken the list over and these pointers may dangle. Strands
    // still in that pass are ended by its own ownerGone check.
    if (o->waitEpoch == impl_->waitEpoch)
        for (Strand* s : o->waiting)
            if (!s->finished && !s->running && s->owner == owner.handle()) tasks.push_back(s->shared_from_this());
    // The entry goes before the frames do, and `tasks` keeps the strands alive meanwhile.
    impl_->owners.erase(Impl::Key(owner.handle()));
    for (auto& s : tasks) {
        s->finished = true;
        s->DestroyFrames();
    }
}

// ---- named calls -------------------------------------------------------------

void Scheduler::Invoke(Script& owner, std::string_view method, float delay, float rate) {
    auto c = std::make_unique<Impl::Call>();
    c->script = Ref<Script>(owner);
    c->method = std::string(method);
    c->due = Time::time() + std::max(0.0f, delay);
    c->rate = rate;
    impl_->owners[Impl::Key(owner.handle())].calls.push_back(c.get());
    impl_->calls.push_back(std::move(c));
}

// Calls are only marked here, which makes cancelling from inside a named call possible while the
// list is being walked. An empty name matches every call of the script.
void Scheduler::CancelInvoke(const Script& owner, std::string_view method) {
    if (Impl::Owned* o = impl_->Find(owner.handle()))
        for (Impl::Call* c : o->calls)
            if (method.empty() || c->method == method) c->cancelled = true;
}

bool Scheduler::IsInvoking(const Script& owner, std::string_view method) const {
    if (Impl::Owned* o = impl_->Find(owner.handle()))
        for (Impl::Call* c : o->calls)
            if (!c->cancelled && c->script && (method.empty() || c->method == method)) return true;
    return false;
}

// Runs a call at most once per pass. With rate 0.5 and due 10.5, a frame at 12.0 runs it once and
// moves due to 11.0; the next frame runs it again until it has caught up.
void Scheduler::RunInvokes() {
    auto& calls = impl_->calls;
    const double now = Time::time();
    // Calls made by a named call wait for their own time (the walk does not visit them).
    calls.ForEach([&](Impl::Call& c) {
        if (c.cancelled || !c.script) {
            c.cancelled = true;
            return;
        }
        if (now + 1e-7 < c.due) return;
        Script* s = c.script.get();
        if (s->doomed() || s->object().doomed()) return;
        // The name is copied and the call rescheduled before script code runs, so `c` is not
        // touched afterwards. A one-shot call is already marked ended, and IsInvoking is false for
        // it inside its own method.
        const std::string method = c.method;
        if (c.rate > 0) c.due += c.rate;
        else c.cancelled = true;
        World::Guard(s, method.c_str(), [&] { s->CallMethod(method); });
    });
    // Ended calls go (those cancelled during the calls too).
    std::vector<Impl::Call*> done;
    // Collected first, because removing entries would disturb the walk over the list.
    for (auto& c : calls)
        if (c->cancelled) done.push_back(c.get());
    for (Impl::Call* c : done) {
        if (c->script.isSet())
            if (Impl::Owned* o = impl_->Find(c->script.rawHandle())) std::erase(o->calls, c);
        calls.remove(*c);
    }
}

void Scheduler::Reset() {
    // The copies keep the routines alive while the lists are emptied. Emptying comes before the
    // frames are destroyed, so destructors that call back in find no old entries.
    std::vector<std::shared_ptr<RoutineState>> routines(impl_->routines.begin(), impl_->routines.end());
    impl_->routines.clear();
    impl_->owners.clear();
    for (auto& r : routines) {
        r->finished = true;
        r->DestroyFrames();
    }
    auto waiting = std::move(impl_->waiting);
    impl_->waiting.clear();
    for (auto& s : waiting) {
        s->queued = false;
        if (!s->finished) {
            s->finished = true;
            s->DestroyFrames();
        }
    }
    ++impl_->waitEpoch;
    impl_->calls.clear();
}

size_t Scheduler::waitingCount() const {
    return static_cast<size_t>(
        std::count_if(impl_->waiting.begin(), impl_->waiting.end(), [](auto& s) { return !s->finished; }));
}

// ---- routines ------------------------------------------------------------------

void RoutineState::DestroyFrames() {
    // The handle is cleared before destroy, so a repeated call, such as the one from the
    // destructor, does nothing. Nested routines go too, as their Routine objects live in the
    // frames being destroyed.
    if (root) {
        auto h = root;
        root = {};
        h.destroy();
    }
}

std::coroutine_handle<> Routine::promise_type::Final::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // A nested routine hands control straight to the one awaiting it, unless the strand was
    // stopped. The outermost one marks the strand finished and leaves its frame for Resume to
    // destroy.
    if (p.continuation && p.strand_ && !p.strand_->stopped) return p.continuation;
    if (!p.continuation && p.strand_) p.strand_->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("exception in a routine: ") + e.what());
    } catch (...) {
        Log::Error("exception in a routine");
    }
    // Stopping the strand keeps the awaiting routines from going on, so a throw in a nested
    // routine ends the whole chain.
    if (strand_) strand_->stopped = true;
}

RoutineHandle Script::StartRoutine(Routine routine) {
    RoutineHandle handle;
    if (!routine.valid()) return handle;
    if (doomed() || object().doomed() || !object().activeInHierarchy()) {
        Log::Error("cannot start a routine on " + name() + ": its object is inactive or being destroyed");
        return handle;
    }
    auto st = std::make_shared<RoutineState>();
    auto h = routine.release();
    h.promise().strand_ = st.get();
    st->root = h;
    st->resume = h;
    st->owned = true;
    st->owner = this->handle();
    // Both lists and the handle are filled in before Start, because the first step runs inside it
    // and may already end the routine.
    Scheduler::Get().impl_->routines.push_back(st);
    Scheduler::Get().impl_->owners[Scheduler::Impl::Key(st->owner)].routines.push_back(st.get());
    handle.state_ = st;
    Scheduler::Get().Start(st);
    return handle;
}

void Script::Invoke(std::string_view method, float delay) {
    if (!HasInvokable(method)) {
        Log::Error("Invoke: " + typeName() + " has no invokable method \"" + std::string(method) + "\"");
        return;
    }
    // A negative rate marks a one-shot call.
    Scheduler::Get().Invoke(*this, method, delay, -1);
}

void Script::InvokeRepeating(std::string_view method, float delay, float rate) {
    if (!HasInvokable(method)) {
        Log::Error("InvokeRepeating: " + typeName() + " has no invokable method \"" + std::string(method) + "\"");
        return;
    }
    if (rate <= 0) {
        Log::Error("InvokeRepeating: the repeat rate must be above 0");
        return;
    }
    Scheduler::Get().Invoke(*this, method, delay, rate);
}

void Script::CancelInvoke(std::string_view method) {
    // The scheduler reads an empty name as "all calls", so it must not get through from here.
    if (method.empty()) return;
    Scheduler::Get().CancelInvoke(*this, method);
}
void Script::CancelInvoke() { Scheduler::Get().CancelInvoke(*this, {}); }
bool Script::IsInvoking(std::string_view method) const { return Scheduler::Get().IsInvoking(*this, method); }
bool Script::IsInvoking() const { return Scheduler::Get().IsInvoking(*this, {}); }

// The handle does not keep the routine alive; one that is already gone is ignored.
void Script::StopRoutine(const RoutineHandle& handle) {
    if (auto s = handle.state_.lock()) Scheduler::Get().StopRoutine(s.get());
}

void Script::StopAllRoutines() { Scheduler::Get().StopRoutinesOf(*this); }

// Also true between steps, while the routine waits. It turns false as soon as a stop is requested,
// even if the current step is still executing.
bool RoutineHandle::running() const {
    auto s = state_.lock();
    return s && !s->finished && !s->stopped;
}

// ---- tasks -----------------------------------------------------------------------

Task Task::promise_type::get_return_object() {
    state->frame = std::coroutine_handle<promise_type>::from_promise(*this);
    return Task(state);
}

// The task frees its own frame here, so whatever is needed later is copied out first, and
// st->frame is cleared to prevent a second destroy. Control then passes directly to the awaiting
// strand, or that strand is ended if it was stopped or lost its owner.
std::coroutine_handle<> Task::promise_type::Final::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    std::shared_ptr<TaskState> st = h.promise().state;
    st->completed = true;
    st->finished = true;
    st->frame = {};
    auto cont = st->continuation;
    auto parent = st->parent;
    st->continuation = {};
    st->parent.reset();
    h.destroy();
    if (cont && parent && !parent->finished) {
        if (parent->ownerGone() || parent->stopped) {
            parent->finished = true;
            parent->DestroyFrames();
            return std::noop_coroutine();
        }
        parent->wait = Strand::Wait::None;
        parent->resume = {};
        return cont;
    }
    return std::noop_coroutine();
}

// After logging, the task still reaches its final suspend and counts as completed, so an awaiting
// strand carries on.
void Task::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("exception in an asynchronous method: ") + e.what());
    } catch (...) {
        Log::Error("exception in an asynchronous method");
    }
}

// Ends this task and then the chain awaiting it. The links are cut first, so that destructors run
// by f.destroy() cannot lead back to the parent through this state.
void TaskState::DestroyFrames() {
    auto p = parent;
    parent.reset();
    continuation = {};
    if (frame) {
        auto f = frame;
        frame = {};
        f.destroy();
    }
    // An awaiting task cannot go on without us.
    if (p && !p->finished) {
        p->finished = true;
        p->DestroyFrames();
    }
}

// The awaiting frame is going away before the task is done. The task itself runs on, but it must
// not resume that frame when it completes.
Task::~Task() {
    if (awaited_ && state_ && !state_->completed) {
        state_->continuation = {};
        state_->parent.reset();
    }
}

}  // namespace eng
