#pragma once
// Handle to a tween: a value driven from where it is to an end value over a duration.
//
//   auto t = eng::Tween::To([&] { return size; }, [&](float v) { size = v; }, 4.0f, 0.5f)
//                .SetDelay(0.2f).SetEase(eng::Ease::OutBack).OnComplete([] { ... });
//   t.Kill();  // where it stands, no OnComplete
//
// Handles share the tween's state; copies refer to the same tween. An empty handle (default
// constructed) ignores every call. Tweens start advancing on the first update after their
// creation (frame phase 8) in scaled time unless SetUpdate(true); the start value is read
// when the delay is over. A tween bound to an engine object (BindTo) never writes after that
// object is removed: it ends itself, without OnComplete. See docs/tween.md.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

namespace eng {

namespace detail {
template <class G> using ValueOf = std::decay_t<std::invoke_result_t<G&>>;

// The key that groups tweens for KillAll: objects by their Object base, anything else by address.
template <class T> const void* TargetKey(const T* p) {
    if constexpr (std::is_base_of_v<Object, T>)
        return p ? static_cast<const void*>(static_cast<const Object*>(p)) : nullptr;
    else
        return static_cast<const void*>(p);
}
}  // namespace detail

class Tween {
public:
    Tween() = default;

    // Tween of a float, Vec2, Vec3, Vec4 or Color read by `getter` and written by `setter`.
    template <class G, class S>
    static Tween To(G getter, S setter, const detail::ValueOf<G>& end, float duration) {
        using T = detail::ValueOf<G>;
        static_assert(detail::Tweenable<T>, "tweenable values: float, Vec2, Vec3, Vec4, Color");
        static_assert(std::is_invocable_v<S&, const T&>, "the setter takes the value");
        return Make(detail::CoreRef(new detail::ValueCore<T, G, S>(std::move(getter), std::move(setter), end)),
                    duration);
    }

    // Shake of a position read by `getter` and written by `setter`: `vibrato` random turning
    // points per second, each at most `strength` away (per axis; a z strength of 0 keeps the
    // shake in the x-y plane). `randomness` (0-180 degrees) spreads each new direction around
    // the reverse of the last one; `fullyRandom` draws every direction freely. `fadeOut`
    // shrinks the offsets linearly to 0. `snapping` rounds the offsets to whole units. The
    // shake ends exactly at the position it began from. Linear ease unless set.
    template <class G, class S>
    static Tween Shake(G getter, S setter, float duration, const Vec3& strength, int vibrato = 10,
                       float randomness = 90, bool snapping = false, bool fadeOut = true, bool fullyRandom = false) {
        static_assert(std::is_same_v<detail::ValueOf<G>, Vec3>, "a shake moves a Vec3");
        detail::ShakeSettings s{strength, vibrato, randomness, snapping, fadeOut, fullyRandom};
        return Make(detail::CoreRef(new detail::ShakeCore<G, S>(std::move(getter), std::move(setter), s)), duration);
    }
    // Strength `strength` along x and y.
    template <class G, class S>
    static Tween Shake(G getter, S setter, float duration, float strength, int vibrato = 10, float randomness = 90,
                       bool snapping = false, bool fadeOut = true, bool fullyRandom = false) {
        return Shake(std::move(getter), std::move(setter), duration, Vec3(strength, strength, 0), vibrato, randomness,
                     snapping, fadeOut, fullyRandom);
    }

    // ---- settings (chainable) ----
    // Seconds before the tween begins. Before it begins and outside a sequence only.
    Tween& SetDelay(float seconds);
    // `loops` passes (-1: forever; 0 counts as 1). Before it begins and outside a sequence only.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetEase(Ease ease);
    // Keyframed curve from designer data: the eased fraction at normalised time t, unclamped.
    Tween& SetEase(const Curve& curve);
    // True: advances by real time, also at time scale 0. Ignored inside a sequence.
    Tween& SetUpdate(bool realTime);
    // Grouping key for KillAll(target). Set by BindTo when none is set.
    template <class T> Tween& SetTarget(const T* target) { return SetTargetKey(detail::TargetKey(target)); }
    Tween& SetId(std::string id);
    // The tween writes into `object` (or something owned by it): it checks the object before
    // every read and write and ends, without completing, once the object has been removed.
    Tween& BindTo(const Object& object);
    Tween& BindTo(const ObjectHandle& handle);
    // Runs when the tween reaches its end (for a sequence member: each time it does).
    Tween& OnComplete(std::function<void()> fn);
    // Runs once when the tween ends for any reason (after OnComplete when it completed).
    Tween& OnKill(std::function<void()> fn);
    Tween& Pause();
    Tween& Play();

    // ---- control and state ----
    // Ends the tween: where it stands (complete = false: no OnComplete), or at its end value,
    // running OnComplete (complete = true; an endless loop finishes its current pass).
    // Nothing for a tween that has already ended.
    void Kill(bool complete = false);
    bool IsActive() const;   // not yet ended
    bool IsPlaying() const;  // active and not paused (the delay counts)
    bool IsComplete() const;  // ended by reaching its end
    float Duration(bool includeLoops = true) const;  // without the delay; -1 when endless
    float Elapsed() const;  // playhead in seconds, delay included
    bool valid() const { return static_cast<bool>(core_); }
    bool operator==(const Tween& o) const { return core_ == o.core_; }

    // ---- all tweens ----
    // Ends every tween (outside sequences) whose target is `target`; returns how many.
    template <class T> static int KillAll(const T* target, bool complete = false) {
        return KillTargetKey(detail::TargetKey(target), complete);
    }
    static int KillById(std::string_view id, bool complete = false);
    // Active tweens (outside sequences) with that target.
    template <class T> static int CountActive(const T* target) { return CountTargetKey(detail::TargetKey(target)); }

protected:
    explicit Tween(detail::CoreRef core) : core_(std::move(core)) {}
    static Tween Make(detail::CoreRef core, float duration);
    Tween& SetTargetKey(const void* key);
    static int KillTargetKey(const void* key, bool complete);
    static int CountTargetKey(const void* key);

    detail::CoreRef core_;

    friend class Sequence;
};

}  // namespace eng
