#pragma once
// Shared state behind Tween and Sequence handles. Engine side: game code uses Tween.h.
//
// Every tween has a playhead `pos` in seconds on its own timeline: the delay, then `loops`
// passes over its body of `duration` seconds (forward each time, or forward and back for
// yoyo). Goto moves the playhead; the body is rendered at the new place (a value tween
// writes its value, a sequence moves its members and fires the callbacks it passes).
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenPool.h"

namespace eng {

class Curve;

enum class LoopType {
    Restart,  // every pass runs from the start value to the end value
    Yoyo,     // odd passes run back from the end value to the start value
};

namespace detail {

class TweenCore;

// Counted handle to tween state (the count lives in the state's Info). Handles, sequences
// and the running list share tween state through it.
class CoreRef {
public:
    CoreRef() = default;
    CoreRef(std::nullptr_t) {}
    explicit CoreRef(TweenCore* fresh);  // takes a new core
    CoreRef(const CoreRef& o) : p_(o.p_) { Inc(); }
    CoreRef(CoreRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    CoreRef& operator=(CoreRef o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~CoreRef() { Dec(); }
    TweenCore* get() const { return p_; }
    TweenCore* operator->() const { return p_; }
    TweenCore& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const CoreRef& o) const { return p_ == o.p_; }

private:
    inline void Inc();
    inline void Dec();
    TweenCore* p_ = nullptr;
};

using TweenList = std::vector<CoreRef>;  // the running tweens, in creation order
// Advances list[from] and the entries after it that share its batch function, up to `end`;
// returns the index of the first entry not handled. Run by the frame update, in list order.
using TweenBatch = size_t (*)(TweenList& list, size_t from, size_t end, double scaled, double real);

class TweenCore {
public:
    enum class State : uint8_t { Active, Completed, Killed };
    static constexpr uint8_t kNoPoly = 0xff;

    // Everything the frame update of a running tween does not read.
    struct Info {
        double duration = 0;  // one pass of the body
        double delay = 0;
        double bodyPos = 0;  // last rendered body time (not kept up by the fast path)
        int64_t curLoop = 0;
        int loops = 1;  // -1: forever
        LoopType loopType = LoopType::Restart;
        State state = State::Active;
        bool paused = false;
        bool begun = false;  // the delay is over and the start values were read
        bool lost = false;   // a bound target was found gone
        bool busy = false;   // inside Advance or Finalize (root only)
        bool isSequence = false;
        bool inclusive = true;    // next render includes its start point (fresh pass)
        bool reachedEnd = false;  // member: its end was rendered in the current pass
        bool completeRequested = false;
        bool completing = false;
        bool dropped = false;        // ended by a reset: no callbacks
        TweenCore* owner = nullptr;  // the sequence this tween is a member of
        const void* target = nullptr;
        Ease ease = kDefaultEase;
        std::shared_ptr<const Curve> curve;  // replaces `ease` when set
        std::string id;
        std::function<void()> onComplete;
        std::function<void()> onKill;
        std::function<void()> readStart;  // the getter, kept out of the frame update's way
        uint32_t refs = 0;                // CoreRefs to the core
    };

    // Infos live in the tween pool too, in a size class apart from the cores, so that the
    // cores of tweens made one after the other lie close together for the frame update.
    struct InfoDeleter {
        void operator()(Info* p) const;
    };
    static Info* NewInfo();

    TweenCore() : batch(&UpdateBatch), info(NewInfo()) { SetEase(kDefaultEase); }
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // Cores live in the tween pool, next to each other in the order they are made.
    static void* operator new(size_t size) { return TweenPool::Take(size); }
    static void operator delete(void* p, size_t size) { TweenPool::Give(p, size); }

    // ---- read by the frame update of a running tween (kept small: 10,000s are updated) ----
    TweenBatch batch;       // the frame update of this kind of tween
    double pos = 0;         // playhead, delay included
    double fastUntil = -1;  // below this playhead the frame update may just sample the pass
    double passOrigin = 0;  // sampled pass: t = (pos - passOrigin) * passScale
    ObjectHandle bound;  // written object: checked before every write
    std::unique_ptr<Info, InfoDeleter> info;
    float passScale = 0;
    bool realTime = false;
    uint8_t polyIndex = 0;  // the ease as a polynomial (kEasePolys), or kNoPoly: see info

    void SetDuration(double d) { info->duration = d; }
    void SetEase(Ease e) {
        info->ease = e;
        info->curve.reset();
        polyIndex = IsSine(e) ? kNoPoly : static_cast<uint8_t>(static_cast<unsigned>(e) & 15u);
        EaseChanged();
    }
    void SetEase(std::shared_ptr<const Curve> c) {
        info->curve = std::move(c);
        polyIndex = kNoPoly;
        EaseChanged();
    }
    bool linear() const { return !info->curve && info->ease == Ease::Linear; }
    // Total length: delay plus all passes; infinite for endless loops.
    double Span() const {
        const Info& i = *info;
        if (i.duration <= 0) return i.delay;
        if (i.loops < 0) return HUGE_VAL;
        return i.delay + i.duration * i.loops;
    }
    void Bind(const ObjectHandle& h) { bound = h; }
    bool TargetGone() const { return bound.isSet() && !bound.alive(); }
    float EaseAt(float t) const {
        return polyIndex != kNoPoly ? EvaluatePoly(kEasePolys[polyIndex], t) : EaseOther(t);
    }
    float EaseOther(float t) const;  // curve or sine
    TweenCore* Root() {
        TweenCore* c = this;
        while (c->info->owner) c = c->info->owner;
        return c;
    }
    // Stop rendering: the root was killed or this tween lost its target. (A completion asked
    // for meanwhile lets the render go on; the rest of the timeline follows after it.)
    bool Halted() { return info->lost || Root()->info->state != State::Active; }
    // Takes the tween off the frame update's fast path until its next full step.
    void StopFast() { fastUntil = -1; }

    // Moves the playhead to `p` (clamped to 0..Span()). `silent`: no callbacks (rewinds).
    void Goto(double p, bool silent = false);
    void GuardedGoto(double p);

    // Frame update of one tween by `dt` seconds (the general path of every batch).
    void Update(double dt);
    // The batch of tweens without a fast path of their own.
    static size_t UpdateBatch(TweenList& list, size_t from, size_t end, double scaled, double real);

    // ---- root tweens (not members of a sequence) ----
    // Plays to `p`, then completes the tween if it reached its end.
    void Advance(double p);
    void Kill(bool complete);
    // Drops the tween without any callback (world reset).
    void Drop();

    // Ends the tween with `s` (members too), without callbacks.
    virtual void MarkEnded(State s) { SetState(s); }
    virtual void RunKillCallbacks();
    // Frees callbacks and members (never while the tween is being rendered).
    virtual void Release();

protected:
    void SetState(State s);
    // The fast path found the target gone, or its setter threw.
    void LoseTarget();
    void SampleFailed(const char* what);
    virtual void Begin() {}  // read start values
    virtual void EaseChanged() {}  // polyIndex changed (a batch per ease may follow it)
    // Renders the body from body time `from` to `to` (both 0..duration).
    virtual void Render(double from, double to, bool includeFrom, bool silent) = 0;

private:
    std::pair<int64_t, double> Locate(double p) const;
    void Step(double from, double to, bool silent);
    void CompleteNow();
    void Finalize();
};

// Set whenever a tween ends or joins a sequence: the running list needs compacting.
extern bool g_tweenListDirty;

// Runs a user callback; an escaping exception is logged and stops only that callback.
void RunCallback(const std::function<void()>& fn, const char* what);

// Interpolation of the tweenable value types.
inline float Mix(float a, float b, float e) { return a + (b - a) * e; }
inline Vec2 Mix(const Vec2& a, const Vec2& b, float e) { return a + (b - a) * e; }
inline Vec3 Mix(const Vec3& a, const Vec3& b, float e) { return a + (b - a) * e; }
inline Vec4 Mix(const Vec4& a, const Vec4& b, float e) { return a + (b - a) * e; }
inline Color Mix(const Color& a, const Color& b, float e) { return Color::Lerp(a, b, e); }

template <class T>
concept Tweenable = std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                    std::is_same_v<T, Vec4> || std::is_same_v<T, Color>;

// A value read through `get` when the tween begins and written through `set`.
template <class T, class G, class S>
class ValueCore final : public TweenCore {
public:
    ValueCore(G g, S s, const T& endValue) : set_(std::move(s)), end_(endValue) {
        batch = BatchOf(polyIndex);
        info->readStart = [this, g = std::move(g)]() mutable { start_ = static_cast<T>(g()); };
    }

    // Running within one pass: only the value changes. P: the ease's polynomial, known at
    // compile time (kNoPoly: a curve or a sine ease, evaluated at run time).
    template <unsigned P> void Sample(double p) {
        pos = p;
        if (TargetGone()) [[unlikely]] {
            LoseTarget();
            return;
        }
        const float t = static_cast<float>(p - passOrigin) * passScale;
        float e;
        if constexpr (P == kNoPoly) e = EaseAt(t);
        else e = EvaluatePolyAt<P>(t);
        set_(Mix(start_, end_, e));
    }

    // The frame update of a run of value tweens of this kind with ease P.
    template <unsigned P> static size_t Batch(TweenList& list, size_t k, size_t end, double scaled, double real) {
        const double dts[2] = {scaled, real};
        for (; k < end; ++k) {
            TweenCore* base = list[k].get();  // re-read: callbacks may grow the list
            if (base->batch != &Batch<P>) break;
            auto* c = static_cast<ValueCore*>(base);
            const double dt = dts[c->realTime];
            const double p = c->pos + dt;
            if (p < c->fastUntil) [[likely]] {
                if (dt > 0) {
                    try {
                        c->template Sample<P>(p);
                    } catch (const std::exception& e) {
                        c->SampleFailed(e.what());
                    } catch (...) {
                        c->SampleFailed("unknown exception");
                    }
                }
                continue;
            }
            c->Update(dt);
        }
        return k;
    }

protected:
    void EaseChanged() override { batch = BatchOf(polyIndex); }
    void Begin() override {
        if (TargetGone()) {
            info->lost = true;
            return;
        }
        info->readStart();
    }
    void Render(double, double to, bool, bool) override {
        if (TargetGone()) {
            info->lost = true;
            return;
        }
        const double d = info->duration;
        set_(Mix(start_, end_, EaseAt(d > 0 ? static_cast<float>(to / d) : 1.0f)));
    }

private:
    template <unsigned... P> static TweenBatch PickBatch(uint8_t poly, std::integer_sequence<unsigned, P...>) {
        TweenBatch b = &Batch<kNoPoly>;
        ((poly == P ? (b = &Batch<P>, 0) : 0), ...);
        return b;
    }
    static TweenBatch BatchOf(uint8_t poly) { return PickBatch(poly, std::make_integer_sequence<unsigned, 16>()); }

    S set_;
    T start_{};
    T end_;
};

// Shake: a path through random offsets around the position read when the shake begins,
// back to exactly that position at the end.
struct ShakeSettings {
    Vec3 strength{1, 1, 0};
    int vibrato = 10;          // direction changes per second
    float randomness = 90;     // degrees of spread around the reversed previous direction
    bool snapping = false;     // offsets rounded to whole units
    bool fadeOut = true;       // strength falls linearly to 0 over the shake
    bool fullyRandom = false;  // every direction drawn uniformly
};

// Offsets of a shake's turning points: the first and the last are zero.
std::vector<Vec3> MakeShakePoints(const ShakeSettings& s, float duration);
Vec3 SampleShake(const std::vector<Vec3>& points, float t, bool snapping);

template <class G, class S>
class ShakeCore final : public TweenCore {
public:
    ShakeCore(G g, S s, const ShakeSettings& settings) : get_(std::move(g)), set_(std::move(s)), settings_(settings) {
        SetEase(Ease::Linear);
    }

protected:
    void Begin() override {
        if (TargetGone()) {
            info->lost = true;
            return;
        }
        origin_ = get_();
        points_ = MakeShakePoints(settings_, static_cast<float>(info->duration));
    }
    void Render(double, double to, bool, bool) override {
        if (TargetGone()) {
            info->lost = true;
            return;
        }
        const double d = info->duration;
        const float t = d > 0 ? EaseAt(static_cast<float>(to / d)) : 1.0f;
        set_(origin_ + SampleShake(points_, t, settings_.snapping));
    }

private:
    G get_;
    S set_;
    ShakeSettings settings_;
    Vec3 origin_{0, 0, 0};
    std::vector<Vec3> points_;
};

inline CoreRef::CoreRef(TweenCore* fresh) : p_(fresh) { Inc(); }
inline void CoreRef::Inc() {
    if (p_) ++p_->info->refs;
}
inline void CoreRef::Dec() {
    if (p_ && --p_->info->refs == 0) delete p_;
}

// Adds a new root tween to the running set.
void Register(const CoreRef& core);

}  // namespace detail
}  // namespace eng
