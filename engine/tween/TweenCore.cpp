/*
 * Moves a tween's playhead, renders its body at each new place and carries out its end. A frame
 * update runs from Update through Advance to Goto, which splits the move into steps, pass by pass.
 * Ending keeps an order: MarkEnded sets the state, Finalize runs the callbacks that state calls
 * for, Release frees them. While `busy` is set, Kill and Drop only leave a mark, and the rest
 * waits until the running step unwinds.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <new>
#include <string>

#include "engine/core/Curve.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace eng::detail {
namespace {
// Passes walked one by one in a single step; beyond that the step jumps to the last ones.
constexpr int64_t kMaxPassesPerStep = 1000;
}  // namespace

bool g_tweenListDirty = false;

TweenCore::Info* TweenCore::NewInfo() { return new (TweenPool::Take(sizeof(Info))) Info(); }

void TweenCore::InfoDeleter::operator()(Info* p) const {
    p->~Info();
    TweenPool::Give(p, sizeof(Info));
}

float TweenCore::EaseOther(float t) const {
    return info->curve ? info->curve->Evaluate(t) : EvaluateEase(info->ease, t);
}

void RunCallback(const std::function<void()>& fn, const char* what) {
    if (!fn) return;
    auto copy = fn;  // the callback may replace or release the original
    try {
        copy();
    } catch (const std::exception& e) {
        Log::Error(std::string("Tween ") + what + " callback failed: " + e.what());
    } catch (...) {
        Log::Error(std::string("Tween ") + what + " callback failed: unknown exception");
    }
}

// Turns a playhead into a pass number and a body time. With delay 1, duration 2 and three yoyo
// passes, p = 4.5 gives q = 3.5: pass 1, 1.5 s in, and since odd passes run back, body time 0.5.
std::pair<int64_t, double> TweenCore::Locate(double p) const {
    const double L = info->duration;
    const bool yoyo = info->loopType == LoopType::Yoyo;
    double q = p - info->delay;
    if (q < 0) q = 0;
    if (L <= 0) return {0, 0.0};
    // The exact end belongs to the last pass, not to the start of one after it; two yoyo passes
    // therefore end at body time 0.
    if (info->loops >= 0 && q >= L * info->loops) {
        const int64_t last = info->loops - 1;
        return {last, (yoyo && (last & 1)) ? 0.0 : L};
    }
    const double lf = std::floor(q / L);
    int64_t l = static_cast<int64_t>(std::min(lf, 4.0e18));
    double b = std::clamp(q - lf * L, 0.0, L);
    if (info->loops >= 0 && l >= info->loops) {
        l = info->loops - 1;
        b = L;
    }
    return {l, (yoyo && (l & 1)) ? L - b : b};
}

void TweenCore::Step(double from, double to, bool silent) {
    const bool inc = info->inclusive;
    info->inclusive = false;
    Render(from, to, inc, silent);
    info->bodyPos = to;
}

void TweenCore::Goto(double p, bool silent) {
    const double span = Span();
    if (!(p >= 0)) p = 0;  // NaN too
    if (p > span) p = span;
    pos = p;
    if (!info->begun) {
        if (p < info->delay) return;
        if (TargetGone()) {
            info->lost = true;
            return;
        }
        info->begun = true;
        info->curLoop = 0;
        info->bodyPos = 0;
        info->inclusive = true;
        Begin();
        if (info->lost) return;
    }
    const auto [tl, tb] = Locate(p);
    const double L = info->duration;
    const bool yoyo = info->loopType == LoopType::Yoyo;
    auto startOf = [&](int64_t l) { return (yoyo && (l & 1)) ? L : 0.0; };
    auto endOf = [&](int64_t l) { return (yoyo && (l & 1)) ? 0.0 : L; };

    // On a jump from pass 0 to 5000 the walk starts at pass 4000. A yoyo turn counts as already
    // rendered, while a restarting pass must still include its start.
    if (tl - info->curLoop > kMaxPassesPerStep) {
        info->curLoop = tl - kMaxPassesPerStep;
        if (!yoyo && info->isSequence) Step(L, 0, true);
        info->bodyPos = startOf(info->curLoop);
        info->inclusive = !yoyo;
    }
    while (info->curLoop < tl) {
        Step(info->bodyPos, endOf(info->curLoop), silent);
        // The step may have run user code that ended the tween, so no further pass is rendered
        // without this check.
        if (Halted()) return;
        ++info->curLoop;
        if (!yoyo) {
            if (info->isSequence) Step(L, 0, true);  // members back to their start, no callbacks
            info->inclusive = true;
        }
        info->bodyPos = startOf(info->curLoop);
    }
    while (info->curLoop > tl) {
        Step(info->bodyPos, startOf(info->curLoop), silent);
        if (Halted()) return;
        --info->curLoop;
        if (!yoyo && info->isSequence) Step(0, L, true);
        info->bodyPos = endOf(info->curLoop);
    }
    Step(info->bodyPos, tb, silent);
    // Lets the value batch sample this pass directly until `fastUntil`. A reverse pass has its end
    // as origin and a negative scale: with delay 1 and duration 2, pass 1 covers 3 to 5, and at
    // 3.5 t = (3.5 - 5) * -0.5 = 0.75.
    const bool fast = !info->isSequence && !info->owner && L > 0 && !info->lost && !info->paused;
    if (fast && info->state == State::Active) {
        const double passStart = info->delay + L * static_cast<double>(info->curLoop);
        fastUntil = std::min(passStart + L, span);
        const bool reverse = yoyo && (info->curLoop & 1);
        passOrigin = reverse ? passStart + L : passStart;
        passScale = static_cast<float>((reverse ? -1.0 : 1.0) / L);
    }
}

// Moves to `p`; a getter, setter or callback that throws ends the tween (logged).
void TweenCore::GuardedGoto(double p) {
    info->busy = true;
    try {
        Goto(p);
    } catch (const std::exception& e) {
        Log::Error(std::string("Tween stopped: ") + e.what());
        info->lost = true;
    } catch (...) {
        Log::Error("Tween stopped: unknown exception");
        info->lost = true;
    }
    info->busy = false;
}

void TweenCore::Advance(double p) {
    GuardedGoto(p);
    if (info->state != State::Active) {
        Finalize();
    } else if (info->lost) {
        MarkEnded(State::Killed);
        Finalize();
    } else if (info->completeRequested) {
        info->completeRequested = false;
        CompleteNow();
    } else if (pos >= Span()) {
        MarkEnded(State::Completed);
        Finalize();
    }
}

void TweenCore::CompleteNow() {
    // `completing` makes a Kill(true) from inside this last render a no-op. For an endless loop in
    // pass 4, `loops` becomes 5, which gives Span() a finite value to go to.
    info->completing = true;
    if (info->loops < 0)  // an endless loop completes at the end of its current pass
        info->loops = static_cast<int>(std::min<int64_t>(info->curLoop + 1, INT_MAX));
    GuardedGoto(Span());
    info->completing = false;
    if (info->state == State::Active) MarkEnded(info->lost ? State::Killed : State::Completed);
    Finalize();
}

void TweenCore::Kill(bool complete) {
    if (info->state != State::Active) return;
    if (info->owner) {
        Log::Warning("Tween.Kill: a tween inside a sequence ends with its sequence");
        return;
    }
    if (complete && !info->lost) {
        if (info->completing) return;
        if (info->busy) {
            info->completeRequested = true;  // finished once the running step unwinds
            return;
        }
        CompleteNow();
        return;
    }
    // Marked even when busy, because Halted() reads the state to stop the remaining passes of the
    // running step.
    MarkEnded(State::Killed);
    if (!info->busy) Finalize();
}

void TweenCore::Drop() {
    if (info->state == State::Active) MarkEnded(State::Killed);
    info->dropped = true;
    if (!info->busy) Release();
}

void TweenCore::Finalize() {
    if (info->dropped) {
        Release();
        return;
    }
    // A Drop from inside a callback sees `busy` and leaves the release to the end of this method.
    info->busy = true;
    if (info->state == State::Completed) RunCallback(info->onComplete, "OnComplete");
    RunKillCallbacks();
    info->busy = false;
    Release();
}

void TweenCore::RunKillCallbacks() {
    RunCallback(info->onKill, "OnKill");
}

// Clearing the functions also breaks the cycle of a callback that captured a handle to its own
// tween, which would keep the reference count above zero.
void TweenCore::Release() {
    info->onComplete = nullptr;
    info->onKill = nullptr;
    info->readStart = nullptr;
}

// The value batch tests `fastUntil` but not the state, so without StopFast an ended tween would go
// on writing until its pass ran out.
void TweenCore::SetState(State s) {
    info->state = s;
    StopFast();
    g_tweenListDirty = true;
}

void TweenCore::LoseTarget() {
    info->lost = true;
    StopFast();
    Kill(false);
}

void TweenCore::SampleFailed(const char* what) {
    Log::Error(std::string("Tween stopped: ") + what);
    StopFast();
    Kill(false);
}

void TweenCore::Update(double dt) {
    const double p = pos + dt;
    if (info->state != State::Active || info->owner || info->paused) return;
    // A zero step still lets a tween without delay begin and write its start value, even at time
    // scale 0.
    if (dt == 0 && info->begun) return;
    Advance(p);
}

size_t TweenCore::UpdateBatch(TweenList& list, size_t k, size_t, double scaled, double real) {
    TweenCore* c = list[k].get();
    c->Update(c->realTime ? real : scaled);
    return k + 1;
}

// ---- shake ----------------------------------------------------------------

std::vector<Vec3> MakeShakePoints(const ShakeSettings& s, float duration) {
    const float perSecond = static_cast<float>(std::max(0, s.vibrato));
    // Vibrato 10 over 0.5 s gives 5 segments and 6 points. The minimum of 2 segments leaves at
    // least one point between the two fixed zeros.
    const long want = std::lround(static_cast<double>(perSecond) * std::max(0.0f, duration));
    const int n = static_cast<int>(std::clamp<long>(want, 2, 10000));  // segments
    std::vector<Vec3> pts(static_cast<size_t>(n) + 1, Vec3(0));
    const float spread = std::clamp(s.randomness, 0.0f, 180.0f);
    float angle = Random::Range(0.0f, 360.0f);
    // Points 0 and n are skipped and stay zero. After an angle of 30 with a spread of 90, the next
    // lies between 120 and 300.
    for (int i = 1; i < n; ++i) {
        if (s.fullyRandom)
            angle = Random::Range(0.0f, 360.0f);
        else if (i > 1)
            angle = std::fmod(angle + 180.0f + Random::Range(-spread, spread) + 360.0f, 360.0f);
        const float k = s.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(n) : 1.0f;
        const float r = glm::radians(angle);
        const Vec3 d(std::cos(r), std::sin(r), s.strength.z != 0 ? Random::Range(-1.0f, 1.0f) : 0.0f);
        pts[static_cast<size_t>(i)] = s.strength * d * k;
    }
    return pts;
}

Vec3 SampleShake(const std::vector<Vec3>& points, float t, bool snapping) {
    if (points.size() < 2) return Vec3(0);
    const size_t n = points.size() - 1;
    // With 5 segments, t = 0.5 gives x = 2.5: halfway from point 2 to point 3. At t = 1 the index
    // is held at 4 with f = 1, which yields the last point.
    const float x = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(n);
    const size_t i = std::min(static_cast<size_t>(x), n - 1);
    const float f = x - static_cast<float>(i);
    Vec3 o = Mix(points[i], points[i + 1], f);
    if (snapping) o = glm::round(o);
    return o;
}

}  // namespace eng::detail
