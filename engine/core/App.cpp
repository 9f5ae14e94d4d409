/*
 * Keeps the process-wide run settings in one function-local static that the setters write and the
 * getters read. Quitting is only a request here: Quit and FatalError raise flags and return to
 * their caller. Changes of frame rate, vsync and focus are also sent to the trace.
 */
#include "engine/core/App.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace eng {
namespace {
struct AppState {
    bool quit = false, quitting = false, focus = true, headless = false;
    int fps = -1, vsync = 0, exitCode = 0;
};
AppState& S() {
    static AppState s;
    return s;
}
}  // namespace

void App::Quit() { S().quit = true; }
void App::FatalError(const std::string& message) {
    std::fprintf(stderr, "daru: %s\n", message.c_str());
    Log::Error(message);
    S().exitCode = 3;
    S().quit = true;
}
int App::exitCode() { return S().exitCode; }
// Exit code 3 doubles as the fatal marker, so no separate flag is kept.
bool App::hasFatalError() { return S().exitCode == 3; }
bool App::quitRequested() { return S().quit; }
bool App::isQuitting() { return S().quitting; }
void App::SetTargetFrameRate(int fps) {
    S().fps = fps;
    Trace::Emit("target_frame_rate", {{"value", fps}});
}
int App::targetFrameRate() { return S().fps; }
void App::SetVSyncCount(int count) {
    S().vsync = count;
    Trace::Emit("vsync", {{"value", count}});
}
int App::vSyncCount() { return S().vsync; }
bool App::hasFocus() { return S().focus; }
bool App::isHeadless() { return S().headless; }
void App::SetFocus(bool focused) {
    if (S().focus == focused) return;
    // The flag is stored before the world is told, so a callback that asks hasFocus gets the new
    // value.
    S().focus = focused;
    Trace::Emit("focus", {{"value", focused}});
    World::Get().NotifyFocus(focused);
}
void App::SetHeadless(bool headless) { S().headless = headless; }
void App::SetQuitting(bool quitting) { S().quitting = quitting; }
// A pending quit and a fatal exit code are cleared too; only headless survives.
void App::ResetState() {
    bool headless = S().headless;
    S() = AppState{};
    S().headless = headless;
}

}  // namespace eng
