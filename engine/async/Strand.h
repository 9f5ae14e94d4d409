#pragma once
// One suspended line of execution (a routine with its nested routines, or an asynchronous
// method) and what it waits for. Shared by routines, tasks and the awaitables.
#include <coroutine>
#include <cstdint>
#include <memory>

#include "engine/core/Object.h"

namespace eng {

class SceneLoad;

struct Strand : std::enable_shared_from_this<Strand> {
    enum class Wait { None, NextFrame, Frames, Seconds, RealSeconds, FixedSteps, Load, External };
    Wait wait = Wait::None;
    int64_t untilFrame = 0;
    int64_t untilFixed = 0;
    double untilTime = 0;
    std::shared_ptr<SceneLoad> load;
    std::coroutine_handle<> resume;
    // The object the strand belongs to; when it is removed the strand ends.
    ObjectHandle owner;
    bool owned = false;
    bool running = false;   // inside a resume
    bool stopped = false;   // stop requested
    bool finished = false;  // ran to its end
    bool queued = false;    // in the scheduler's waiting list

    virtual ~Strand() = default;
    // Destroys the coroutine frames (never called while running).
    virtual void DestroyFrames() = 0;
    bool ownerGone() const { return owned && !owner.alive(); }
};

}  // namespace eng
