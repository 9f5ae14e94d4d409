#pragma once
// The input module's hooks into the frame. Phase 1: the input script's events due this frame
// (SDL events arrive through InputDevices::HandleSdlEvent from the platform layer in the same
// phase) and the recorder's frame line. Phase 2: every live asset's actions are evaluated, then
// the devices' frame window closes.
#include <string>

#include "engine/core/EngineSystem.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScriptPlayer.h"

namespace eng {

class InputSystem final : public EngineSystem {
public:
    static InputSystem& Get();

    const char* systemName() const override { return "input"; }
    int order(FramePhase phase) const override {
        switch (phase) {
            case FramePhase::PlatformEvents: return frame_order::kInputScript;
            case FramePhase::UpdateInput: return frame_order::kInputActions;
            default: return frame_order::kNotInPhase;
        }
    }
    void PlatformEvents() override;
    void UpdateInput() override;
    void Reset() override;     // drops all device and action state, stops script and recording
    void Shutdown() override;  // closes the recording and the SDL devices

    // Phase 2 by hand (tests without the frame loop): evaluate the actions, close the window.
    static void Evaluate();

    // `--input FILE`: false, with a message naming the file and line, if it does not parse.
    bool PlayScript(const std::string& path, std::string* error);
    void PlayScript(InputScript script);
    InputScriptPlayer& player() { return player_; }

    // `--record FILE`: SDL device events from now on, with each frame's real delta.
    bool StartRecording(const std::string& path);
    void StopRecording();
    InputRecorder& recorder() { return recorder_; }
    bool recordingFailed() const { return recorder_.failed(); }

private:
    InputSystem() = default;
    InputScriptPlayer player_;
    InputRecorder recorder_;
};

}  // namespace eng
