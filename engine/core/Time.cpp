/*
 * Keeps the engine's clocks in one static state. BeginFrame advances the frame clocks, while
 * BeginFixedStep and EndFixedStep bracket a fixed step, during which deltaTime and time answer
 * from the fixed clock.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Trace.h"

namespace eng {
namespace {
struct TimeState {
    float delta = 0, unscaledDelta = 0, fixedDelta = 0.02f, scale = 1, maxDelta = 0.3333333f;
    double time = 0, unscaledTime = 0, fixedTime = 0;
    int64_t frames = 0, fixedSteps = 0;
    bool inFixed = false;
};
TimeState& S() {
    static TimeState s;
    return s;
}
}  // namespace

float Time::deltaTime() { return S().inFixed ? S().fixedDelta : S().delta; }
float Time::unscaledDeltaTime() { return S().unscaledDelta; }
float Time::fixedDeltaTime() { return S().fixedDelta; }
float Time::timeScale() { return S().scale; }
void Time::setTimeScale(float scale) {
    scale = std::max(0.0f, scale);
    // Compared after clamping, so setting -1 while the scale is 0 emits no trace.
    if (scale == S().scale) return;
    S().scale = scale;
    Trace::Emit("time_scale", {{"value", scale}});
}
double Time::time() { return S().inFixed ? S().fixedTime : S().time; }
double Time::unscaledTime() { return S().unscaledTime; }
double Time::fixedTime() { return S().fixedTime; }
int64_t Time::frameCount() { return S().frames; }
int64_t Time::fixedStepCount() { return S().fixedSteps; }
bool Time::inFixedStep() { return S().inFixed; }
float Time::maximumDeltaTime() { return S().maxDelta; }

// Clocks, counters and scale return to their defaults, but the configured fixed step and delta cap
// survive.
void Time::Reset() {
    float h = S().fixedDelta, maxd = S().maxDelta;
    S() = TimeState{};
    S().fixedDelta = h;
    S().maxDelta = maxd;
}
void Time::setFixedDeltaTime(float h) {
    if (h > 0) S().fixedDelta = h;
}
void Time::setMaximumDeltaTime(float seconds) {
    if (seconds > 0) S().maxDelta = seconds;
}
void Time::BeginFrame(float realDelta) {
    auto& s = S();
    realDelta = std::max(0.0f, realDelta);
    s.unscaledDelta = realDelta;
    // The cap applies before the scale and only to scaled time: 0.5 real seconds with a cap of
    // 0.25 and scale 2 gives 0.5, not 1.
    s.delta = std::min(realDelta, s.maxDelta) * s.scale;
    s.unscaledTime += realDelta;
    s.time += s.delta;
    ++s.frames;
}
void Time::BeginFixedStep() {
    S().inFixed = true;
    // Advanced before the step's work, so with a step of 0.02 the first one already reads 0.02.
    S().fixedTime += S().fixedDelta;
    ++S().fixedSteps;
}
void Time::EndFixedStep() { S().inFixed = false; }

}  // namespace eng
