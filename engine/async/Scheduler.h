#pragma once
// Resumes routines and asynchronous methods when what they wait for has come, and runs
// named delayed and repeating calls. An engine system: the frame calls it after each fixed step
// (fixed-step waits) and in phase 6 (frame and time waits, then named calls); core signals it
// when a script's object goes inactive or a script is removed.
#include <memory>
#include <string>
#include <string_view>

#include "engine/async/Strand.h"
#include "engine/core/EngineSystem.h"

namespace eng {

class Script;
class Component;

class Scheduler final : public EngineSystem {
public:
    static Scheduler& Get();

    const char* systemName() const override { return "scheduler"; }
    int order(FramePhase phase) const override;
    void AfterFixedStep() override { ResumeFixed(); }
    void Schedule() override;
    void ScriptDeactivated(Script& s) override;
    void ScriptRemoved(Script& s) override;
    void Shutdown() override { Reset(); }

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

    void Reset() override;
    size_t waitingCount() const;

private:
    friend class Script;
    Scheduler();
    void ResumeDue(bool fixedPass);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
