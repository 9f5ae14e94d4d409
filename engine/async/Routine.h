#pragma once
// A step function owned by a script: a coroutine started with Script::StartRoutine.
//   eng::Routine Cor_闪烁() { for (;;) { ...; co_await eng::WaitSeconds(0.1f); } }
// Awaiting another routine runs it nested (its first step at once); the outer one goes on
// when the inner one ends. A routine ends with its owner, on StopRoutine/StopAllRoutines,
// and when one of its steps throws (logged).
#include <coroutine>
#include <exception>
#include <memory>

#include "engine/async/Wait.h"
#include "engine/core/SafeList.h"

namespace eng {

class Script;

class RoutineState : public Strand {
public:
    std::coroutine_handle<> root;
    ListSlot slot_;  // place in the scheduler's list of running routines
    void DestroyFrames() override;
    ~RoutineState() override { DestroyFrames(); }
};

class Routine {
public:
    struct promise_type {
        Strand* strand_ = nullptr;
        std::coroutine_handle<> continuation;
        Strand* strand() { return strand_; }
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct Final {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    bool valid() const { return static_cast<bool>(h_); }

    // Nesting: co_await Cor_Child();
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
        h_.promise().strand_ = parent.promise().strand();
        h_.promise().continuation = parent;
        return h_;
    }
    void await_resume() const noexcept {}

    // Takes the frame out (the scheduler owns it from then on).
    std::coroutine_handle<promise_type> release() {
        auto h = h_;
        h_ = {};
        return h;
    }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
    std::coroutine_handle<promise_type> h_;
};

}  // namespace eng
