#pragma once
// Resumes routines and asynchronous methods when what they wait for has come, and runs
// named delayed and repeating calls. Driven by the world's frame loop.
#include <memory>
#include <string>
#include <string_view>

#include "engine/async/Strand.h"

namespace eng {

class Script;
class Component;

class Scheduler {
public:
    static Scheduler& Get();

    // Registers `s` as waiting (its wait fields set).
    void Suspend(const std::shared_ptr<Strand>& s);
    // Runs `s` from its resume point (used for the first step too).
    void Resume(const std::shared_ptr<Strand>& s);
    void Start(const std::shared_ptr<Strand>& s);  // keeps a reference and runs the first step

    void ResumeFixed();  // after each fixed step
    void ResumeFrame();  // phase 6

    // Routines owned by a script.
    void StopRoutine(Strand* s);
    void StopRoutinesOf(const Component& owner);
    // Everything owned by the object (routines, tasks, named calls).
    void OnOwnerRemoved(const Component& owner);

    // Named calls.
    void Invoke(Script& owner, std::string_view method, float delay, float rate);
    void CancelInvoke(const Script& owner, std::string_view method);  // empty: all of the owner
    bool IsInvoking(const Script& owner, std::string_view method) const;
    void RunInvokes();

    void Reset();
    size_t waitingCount() const;

private:
    friend class Script;
    Scheduler();
    void ResumeDue(bool fixedPass);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
