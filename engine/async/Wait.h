#pragma once
// Awaitables for routines and asynchronous methods:
//   co_await eng::WaitSeconds(0.5f);      scaled time
//   co_await eng::WaitRealSeconds(0.1f);  real time (goes on at time scale 0)
//   co_await eng::NextFrame();            resumes in the next frame's update
//   co_await eng::Frames(2);
//   co_await eng::NextFixedStep();        resumes after the next physics step
//   co_await eng::FixedSteps(3);
//   co_await eng::Scenes::LoadAsync("Level1");   a scene load (resumes once done or failed)
#include <coroutine>
#include <memory>

#include "engine/async/Scheduler.h"
#include "engine/async/Strand.h"

namespace eng {

namespace detail {
// Fills the wait of the awaiting coroutine's strand and parks it.
void Park(Strand& s, Strand::Wait wait, double seconds, int64_t count, std::shared_ptr<SceneLoad> load);
std::shared_ptr<Strand> StrandPtr(Strand* s);

template <class P> Strand* StrandOf(std::coroutine_handle<P> h) { return h.promise().strand(); }

struct WaitBase {
    WaitBase(Strand::Wait w, double s = 0, int64_t n = 0, std::shared_ptr<SceneLoad> l = {})
        : wait(w), seconds(s), count(n), load(std::move(l)) {}
    Strand::Wait wait;
    double seconds = 0;
    int64_t count = 0;
    std::shared_ptr<SceneLoad> load;
    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(std::coroutine_handle<P> h) {
        Strand* s = StrandOf(h);
        s->resume = h;
        Park(*s, wait, seconds, count, load);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitSeconds : detail::WaitBase {
    explicit WaitSeconds(float s) : WaitBase{Strand::Wait::Seconds, s} {}
};
struct WaitRealSeconds : detail::WaitBase {
    explicit WaitRealSeconds(float s) : WaitBase{Strand::Wait::RealSeconds, s} {}
};
// Real-time delay in milliseconds (asynchronous methods).
struct Delay : detail::WaitBase {
    explicit Delay(int milliseconds) : WaitBase{Strand::Wait::RealSeconds, milliseconds / 1000.0} {}
};
struct NextFrame : detail::WaitBase {
    NextFrame() : WaitBase{Strand::Wait::Frames, 0, 1} {}
};
struct Frames : detail::WaitBase {
    explicit Frames(int n) : WaitBase{Strand::Wait::Frames, 0, n < 1 ? 1 : n} {}
};
struct NextFixedStep : detail::WaitBase {
    NextFixedStep() : WaitBase{Strand::Wait::FixedSteps, 0, 1} {}
};
struct FixedSteps : detail::WaitBase {
    explicit FixedSteps(int n) : WaitBase{Strand::Wait::FixedSteps, 0, n < 1 ? 1 : n} {}
};

class SceneLoad;
struct WaitLoad : detail::WaitBase {
    explicit WaitLoad(std::shared_ptr<SceneLoad> op) : WaitBase{Strand::Wait::Load, 0, 0, std::move(op)} {}
    bool await_ready() const noexcept;
};
// co_await on a scene load.
inline WaitLoad operator co_await(std::shared_ptr<SceneLoad> op) { return WaitLoad(std::move(op)); }

}  // namespace eng
