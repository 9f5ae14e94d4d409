#pragma once
// State behind a Sequence handle: members and callbacks placed on one timeline.
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace eng::detail {

class SequenceCore final : public TweenCore {
public:
    struct Entry {
        double at = 0;
        CoreRef tween;                    // a member, or
        std::function<void()> callback;    // a callback
    };

    SequenceCore() {
        info->isSequence = true;
        SetEase(Ease::Linear);
    }

    // Places a member at `at`; false (with a warning) when it cannot be a member.
    bool AddTween(double at, const CoreRef& tween, const char* op);
    void AddCallback(double at, std::function<void()> fn);
    // Shifts everything placed so far by `seconds`.
    void Shift(double seconds);
    // False (with a warning) once the sequence has begun or ended.
    bool Editable(const char* op) const;

    double lastStart = 0;  // where Join places

protected:
    void Render(double from, double to, bool includeFrom, bool silent) override;
    void MarkEnded(State s) override;
    void RunKillCallbacks() override;
    void Release() override;

private:
    void Insert(Entry e);
    std::vector<Entry> entries_;  // sorted by `at`, in insertion order for equal times
};

}  // namespace eng::detail
