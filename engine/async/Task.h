#pragma once
// An asynchronous method: a coroutine that starts at once, runs on the main thread and
// resumes in the frame loop (phase 6; fixed-step waits after the physics step).
//   eng::Task F_进入关卡() { co_await eng::Delay(100); co_await eng::Scenes::LoadAsync(n); ... }
// Fire and forget: the returned Task may be dropped, or awaited by another task. A member
// coroutine of a component is bound to it: it ends (its frame destroyed, never resumed)
// when the component or its object is removed. Exceptions are logged; only that task stops.
#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>

#include "engine/async/Wait.h"
#include "engine/core/Component.h"

namespace eng {

class TaskState : public Strand {
public:
    std::coroutine_handle<> frame;  // null once the frame is gone
    std::coroutine_handle<> continuation;  // an awaiting task
    std::shared_ptr<TaskState> parent;     // the awaiting task's state
    bool completed = false;
    void DestroyFrames() override;
};

class Task {
public:
    struct promise_type {
        std::shared_ptr<TaskState> state = std::make_shared<TaskState>();
        promise_type() = default;
        // A member coroutine of a component is owned by it.
        template <class Self, class... A>
            requires std::is_base_of_v<Component, std::remove_cvref_t<Self>>
        promise_type(Self& self, A&&...) {
            state->owned = true;
            state->owner = static_cast<const Component&>(self).handle();
        }
        template <class Self, class... A>
            requires(!std::is_base_of_v<Component, std::remove_cvref_t<Self>>)
        promise_type(Self&, A&&...) {}
        Strand* strand() { return state.get(); }
        Task get_return_object();
        std::suspend_never initial_suspend() noexcept { return {}; }
        struct Final {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Task() = default;
    Task(Task&&) noexcept = default;
    Task& operator=(Task&&) noexcept = default;
    ~Task();
    bool done() const { return !state_ || state_->completed || state_->finished; }

    bool await_ready() const noexcept { return done(); }
    template <class P> void await_suspend(std::coroutine_handle<P> h) {
        Strand* ps = h.promise().strand();
        ps->resume = h;
        ps->wait = Strand::Wait::External;
        state_->continuation = h;
        state_->parent = std::static_pointer_cast<TaskState>(detail::StrandPtr(ps));
        awaited_ = true;
    }
    void await_resume() const noexcept {}

private:
    explicit Task(std::shared_ptr<TaskState> s) : state_(std::move(s)) {}
    std::shared_ptr<TaskState> state_;
    bool awaited_ = false;
};

}  // namespace eng
