#include "engine/async/Scheduler.h"

#include <algorithm>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scenes.h"
#include "engine/core/Script.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace eng {

struct Scheduler::Impl {
    std::vector<std::shared_ptr<Strand>> waiting;
    std::vector<std::shared_ptr<RoutineState>> routines;
    struct Call {
        Ref<Script> script;
        std::string method;
        double due;
        float rate;  // < 0: once
        bool cancelled = false;
    };
    std::vector<Call> calls;
    bool runningCalls = false;
};

Scheduler& Scheduler::Get() {
    static Scheduler* s = new Scheduler();  // outlives every script
    return *s;
}

namespace {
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

void Scheduler::Schedule() {
    ResumeFrame();
    RunInvokes();
}

// Routines end when their object goes inactive; everything of a removed script goes.
void Scheduler::ScriptDeactivated(Script& s) { StopRoutinesOf(s); }
void Scheduler::ScriptRemoved(Script& s) { OnOwnerRemoved(s); }

namespace {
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
    if (s->queued) return;
    s->queued = true;
    impl_->waiting.push_back(s);
}

void Scheduler::Start(const std::shared_ptr<Strand>& s) { Resume(s); }

void Scheduler::Resume(const std::shared_ptr<Strand>& s) {
    auto finish = [this](const std::shared_ptr<Strand>& st) {
        st->finished = true;
        st->DestroyFrames();
        auto& r = impl_->routines;
        r.erase(std::remove_if(r.begin(), r.end(), [&](auto& x) { return x.get() == st.get(); }), r.end());
    };
    if (s->stopped || s->ownerGone() || !s->resume) {
        finish(s);
        return;
    }
    auto h = s->resume;
    s->resume = {};
    s->wait = Strand::Wait::None;
    s->running = true;
    h.resume();
    s->running = false;
    if (s->stopped || s->finished) finish(s);
}

void Scheduler::ResumeDue(bool fixedPass) {
    auto list = std::move(impl_->waiting);
    impl_->waiting.clear();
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
    if (s->running) return;  // ends when its current step returns
    auto sp = s->shared_from_this();
    s->finished = true;
    s->DestroyFrames();
    auto& r = impl_->routines;
    r.erase(std::remove_if(r.begin(), r.end(), [&](auto& x) { return x.get() == s; }), r.end());
    auto& w = impl_->waiting;
    w.erase(std::remove_if(w.begin(), w.end(), [&](auto& x) { return x.get() == s; }), w.end());
    s->queued = false;
}

void Scheduler::StopRoutinesOf(const Component& owner) {
    std::vector<std::shared_ptr<RoutineState>> mine;
    for (auto& r : impl_->routines)
        if (r->owner == owner.handle()) mine.push_back(r);
    for (auto& r : mine) StopRoutine(r.get());
}

void Scheduler::OnOwnerRemoved(const Component& owner) {
    StopRoutinesOf(owner);
    for (auto& c : impl_->calls)
        if (c.script.rawHandle() == owner.handle()) c.cancelled = true;
    // Tasks bound to it end now.
    auto list = impl_->waiting;
    for (auto& s : list)
        if (s->owned && s->owner == owner.handle() && !s->running) {
            s->finished = true;
            s->DestroyFrames();
            auto& w = impl_->waiting;
            w.erase(std::remove(w.begin(), w.end(), s), w.end());
            s->queued = false;
        }
}

// ---- named calls -------------------------------------------------------------

void Scheduler::Invoke(Script& owner, std::string_view method, float delay, float rate) {
    impl_->calls.push_back({Ref<Script>(owner), std::string(method), Time::time() + std::max(0.0f, delay), rate});
}

void Scheduler::CancelInvoke(const Script& owner, std::string_view method) {
    for (auto& c : impl_->calls)
        if (c.script.rawHandle() == owner.handle() && (method.empty() || c.method == method)) c.cancelled = true;
}

bool Scheduler::IsInvoking(const Script& owner, std::string_view method) const {
    for (auto& c : impl_->calls)
        if (!c.cancelled && c.script.rawHandle() == owner.handle() && c.script && (method.empty() || c.method == method))
            return true;
    return false;
}

void Scheduler::RunInvokes() {
    auto& calls = impl_->calls;
    double now = Time::time();
    // Index loop: calls made by a named call are appended and wait for their own time.
    size_t n = calls.size();
    for (size_t i = 0; i < n; ++i) {
        if (calls[i].cancelled || !calls[i].script) {
            calls[i].cancelled = true;
            continue;
        }
        if (now + 1e-7 < calls[i].due) continue;
        Script* s = calls[i].script.get();
        if (s->doomed() || s->object().doomed()) continue;
        std::string method = calls[i].method;
        if (calls[i].rate > 0) {
            calls[i].due += calls[i].rate;
        } else {
            calls[i].cancelled = true;
        }
        World::Guard(s, method.c_str(), [&] { s->CallMethod(method); });
    }
    calls.erase(std::remove_if(calls.begin(), calls.end(), [](const Impl::Call& c) { return c.cancelled; }),
                calls.end());
}

void Scheduler::Reset() {
    auto routines = std::move(impl_->routines);
    impl_->routines.clear();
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
    impl_->calls.clear();
}

size_t Scheduler::waitingCount() const { return impl_->waiting.size(); }

// ---- routines ------------------------------------------------------------------

void RoutineState::DestroyFrames() {
    if (root) {
        auto h = root;
        root = {};
        h.destroy();
    }
}

std::coroutine_handle<> Routine::promise_type::Final::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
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
    Scheduler::Get().impl_->routines.push_back(st);
    handle.state_ = st;
    Scheduler::Get().Start(st);
    return handle;
}

void Script::Invoke(std::string_view method, float delay) {
    if (!HasInvokable(method)) {
        Log::Error("Invoke: " + typeName() + " has no invokable method \"" + std::string(method) + "\"");
        return;
    }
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
    if (method.empty()) return;
    Scheduler::Get().CancelInvoke(*this, method);
}
void Script::CancelInvoke() { Scheduler::Get().CancelInvoke(*this, {}); }
bool Script::IsInvoking(std::string_view method) const { return Scheduler::Get().IsInvoking(*this, method); }
bool Script::IsInvoking() const { return Scheduler::Get().IsInvoking(*this, {}); }

void Script::StopRoutine(const RoutineHandle& handle) {
    if (auto s = handle.state_.lock()) Scheduler::Get().StopRoutine(s.get());
}

void Script::StopAllRoutines() { Scheduler::Get().StopRoutinesOf(*this); }

bool RoutineHandle::running() const {
    auto s = state_.lock();
    return s && !s->finished && !s->stopped;
}

// ---- tasks -----------------------------------------------------------------------

Task Task::promise_type::get_return_object() {
    state->frame = std::coroutine_handle<promise_type>::from_promise(*this);
    return Task(state);
}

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

void Task::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("exception in an asynchronous method: ") + e.what());
    } catch (...) {
        Log::Error("exception in an asynchronous method");
    }
}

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

Task::~Task() {
    if (awaited_ && state_ && !state_->completed) {
        state_->continuation = {};
        state_->parent.reset();
    }
}

}  // namespace eng
