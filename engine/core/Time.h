#pragma once
// Frame time. Scaled delta = real delta x time scale. Inside a fixed step,
// deltaTime() answers the fixed step.
#include <cstdint>

namespace eng {

class Time {
public:
    static float deltaTime();          // scaled frame time (fixed step inside FixedUpdate)
    static float unscaledDeltaTime();  // real frame time
    static float fixedDeltaTime();     // fixed step h
    static float timeScale();
    static void setTimeScale(float scale);
    static double time();              // scaled seconds since start (fixed-step time inside a fixed step)
    static double unscaledTime();      // real seconds since start
    static double fixedTime();         // scaled time of the last fixed step
    static int64_t frameCount();       // frames begun since start
    static int64_t fixedStepCount();   // fixed steps run since start
    static bool inFixedStep();
    static float maximumDeltaTime();   // catch-up cap for fixed steps per frame

    // Engine side.
    static void Reset();
    static void setFixedDeltaTime(float h);
    static void setMaximumDeltaTime(float seconds);
    static void BeginFrame(float realDelta);
    static void BeginFixedStep();
    static void EndFixedStep();
};

}  // namespace eng
