/*
 * Ties script playback, recording and action evaluation to the engine's frame. Static
 * initialisation registers the single InputSystem with World and fills the Runner's hooks, through
 * which the command line options reach it. PlatformEvents has to come before UpdateInput in a
 * frame, so that script events are in the devices when the actions are evaluated. Recording
 * listens to SDL events through an observer on the devices, which is set after the recorder's file
 * opens and removed before it closes.
 */
#include "engine/input/InputSystem.h"

#include <cstdio>

#include "engine/core/Runner.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputDevices.h"

namespace eng {
namespace {
// The program's --input and --record options.
void InstallRunnerHooks() {
    auto& h = Runner::hooks();
    h.loadInputScript = [](const std::string& path) {
        std::string error;
        if (!InputSystem::Get().PlayScript(path, &error)) {
            std::fprintf(stderr, "daru: %s\n", error.c_str());
            return false;
        }
        InputSystem::Get().player().SetCommandHandler([](const std::string& c) { return Runner::RunCommand(c); });
        return true;
    };
    h.startRecording = [](const std::string& path) { return InputSystem::Get().StartRecording(path); };
    h.stopRecording = [] { InputSystem::Get().StopRecording(); };
    // Still answers after recording has stopped, because closing the file does not clear the
    // recorder's failure flag.
    h.recordingFailed = [] { return InputSystem::Get().recordingFailed(); };
    h.recordedFrameTime = [](int64_t frame) {
        auto d = InputSystem::Get().player().RecordedDelta(frame);
        // Zero tells the caller that no delta was recorded for this frame.
        return d ? *d : 0.0f;
    };
    h.started.push_back([](bool headless) {
        if (!headless) InputDevices::InitSdl();
    });
}
[[maybe_unused]] const bool kRegistered = (World::AddSystem(&InputSystem::Get()), InstallRunnerHooks(), true);
}

InputSystem& InputSystem::Get() {
    static InputSystem system;
    return system;
}

void InputSystem::PlatformEvents() {
    if (recorder_.isOpen()) recorder_.WriteDelta(Time::frameCount(), Time::unscaledDeltaTime());
    player_.Update(Time::frameCount(), Time::unscaledTime(), InputDevices::Get());
}

void InputSystem::UpdateInput() { Evaluate(); }

void InputSystem::Evaluate() {
    InputActionAsset::UpdateAll();
    // Has to follow the action update: it closes the frame window that the actions are evaluated
    // in.
    InputDevices::Get().EndFrame();
}

void InputSystem::Reset() {
    player_.Stop();
    StopRecording();
    InputDevices::Get().Reset();
    InputActionAsset::ResetAll();
}

void InputSystem::Shutdown() {
    StopRecording();
    InputDevices::Get().CloseSdlDevices();
}

bool InputSystem::PlayScript(const std::string& path, std::string* error) {
    InputScript script;
    // Loads into a local script first, so a file that does not parse leaves the player's current
    // script alone.
    if (!InputScript::Load(path, &script, error)) return false;
    PlayScript(std::move(script));
    return true;
}

void InputSystem::PlayScript(InputScript script) { player_.Start(std::move(script)); }

bool InputSystem::StartRecording(const std::string& path) {
    Vec2 screen = InputDevices::Get().screenSize();
    if (!recorder_.Open(path, static_cast<int>(screen.x), static_cast<int>(screen.y))) return false;
    InputDevices::Get().SetSdlObserver([this](const InputEvent& e) { recorder_.Write(Time::frameCount(), e); });
    return true;
}

void InputSystem::StopRecording() {
    if (!recorder_.isOpen()) return;
    // The observer goes first, so no event is passed to a recorder whose file is closed.
    InputDevices::Get().SetSdlObserver(nullptr);
    recorder_.Close();
}

}  // namespace eng
