#pragma once
// Plays an InputScript through the device layer: each frame (phase 1) it applies, in file
// order, every event whose time has come. A tap presses at its time and releases one frame
// later. Commands go to the command handler; recorded frame deltas are offered to the runner.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/input/InputScript.h"

namespace eng {

class InputDevices;

class InputScriptPlayer {
public:
    // Gets a command line ("screenshot out.png"); false when it does not know the command.
    using CommandHandler = std::function<bool(const std::string& command)>;

    void Start(InputScript script);
    void Stop();
    void SetCommandHandler(CommandHandler handler) { handler_ = std::move(handler); }

    // Applies what is due at `frame` (frames begun since start) and `seconds` (real time).
    void Update(int64_t frame, double seconds, InputDevices& devices);

    bool active() const { return active_; }
    // Everything applied (taps released too).
    bool finished() const;
    // The real delta recorded for `frame`, for a replay at the recorded pace.
    std::optional<float> RecordedDelta(int64_t frame) const;

private:
    void Apply(const InputScript::Entry& e, InputDevices& devices);

    bool active_ = false;
    std::vector<InputScript::Entry> byFrame_, bySeconds_;  // each sorted by time, stable
    size_t frameHead_ = 0, secondsHead_ = 0;
    std::vector<InputScript::Entry> releases_;  // tap releases for the next frame
    std::unordered_map<int64_t, float> deltas_;
    CommandHandler handler_;
};

}  // namespace eng
