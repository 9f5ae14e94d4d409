#pragma once
// The frame-order table: which engine systems take part in each phase of the frame
// (World::Frame) and in what order. A system takes part in a phase by returning that phase's
// constant below from EngineSystem::order(phase); for any other phase it returns kNotInPhase and
// the world never calls it there. Lower runs first; no two systems share a constant in a phase
// (were they to, the system name would decide, never the order in which files were initialised).
// docs/engine.md lists the same table.
#include <cstdint>

namespace eng {

enum class FramePhase : uint8_t {
    PlatformEvents,  // 1: devices, window, focus, quit
    UpdateInput,     // 2: input actions
    PrePhysics,      // 4, each fixed step: transforms pushed to bodies
    StepPhysics,     // 4: the physics step
    PostPhysics,     // 4: bodies pulled to transforms, contacts delivered
    AfterFixedStep,  // 4: routines and tasks waiting for a fixed step resumed
    Schedule,        // 6: routines and tasks due, named calls due
    Animate,         // 7: skeletons, animators, particles, audio
    UpdateTweens,    // 8: tweens
    Render,          // 11: drawing, present, screenshots
    Count
};

namespace frame_order {
inline constexpr int kNotInPhase = -1;

// 1. Platform events
inline constexpr int kWindowEvents = 10;   // render: the window's event pump feeds the devices
inline constexpr int kInputScript = 20;    // input: the script's events due now, the recorder's line
inline constexpr int kPointerEvents = 30;  // ui: presses, drags and clicks from this frame's devices
// 2. Input actions
inline constexpr int kInputActions = 10;  // input: every live asset's actions, then the frame window closes
// 4. Each fixed step (PrePhysics, StepPhysics, PostPhysics; then AfterFixedStep)
inline constexpr int kPhysics = 10;     // physics
inline constexpr int kFixedWaits = 10;  // scheduler: NextFixedStep / FixedSteps(n) waits
// 6. Routines, tasks and named calls
inline constexpr int kRoutinesAndCalls = 10;  // scheduler: frame and time waits, then named calls
// 7. Animate
inline constexpr int kSkeletons = 10;              // skeleton: every live skeleton animation
inline constexpr int kAnimatorsAndParticles = 20;  // render: animators, then particle systems
inline constexpr int kAudio = 30;                  // audio: the mixer's headless clock, finished sources
// 8. Tweens
inline constexpr int kTweens = 10;  // tween
// 11. Render
inline constexpr int kDrawAndPresent = 10;   // render: cameras, overlays (the interface), present
inline constexpr int kInterfaceLayout = 20;  // ui: keeps the layout current on frames that drew nothing
}  // namespace frame_order

}  // namespace eng
