#pragma once
// Ready-made tweens of engine objects. Each is bound to the object it writes (see
// Tween::BindTo) and has it as its target, so Tween::KillAll(&object) ends them.
//
// Other modules add theirs as one-liners over TweenOn, e.g.
//   inline Tween TweenAlpha(SpriteRenderer& r, float end, float d) {
//       return TweenOn(r, [&r] { return r.color().a; },
//                      [&r](float a) { auto c = r.color(); c.a = a; r.setColor(c); }, end, d);
//   }
// Capturing the object by reference is safe: the tween checks it before every call.
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace eng {

class Transform;

enum class Axis { X, Y, Z };

enum class RotateMode {
    Shortest,  // the shortest turn to the end orientation
    Euler,     // the Euler angles from where they are to the given ones (full turns possible)
};

// A getter/setter tween bound to `owner`.
template <class G, class S>
Tween TweenOn(const Object& owner, G getter, S setter, const detail::ValueOf<G>& end, float duration) {
    return Tween::To(std::move(getter), std::move(setter), end, duration).BindTo(owner);
}

Tween TweenPosition(Transform& t, const Vec3& end, float duration);
Tween TweenLocalPosition(Transform& t, const Vec3& end, float duration);
// One coordinate of the local position; the others are left as they are at each frame.
Tween TweenLocalAxis(Transform& t, Axis axis, float end, float duration);
// Uniform scale: every axis of the local scale to `end`.
Tween TweenScale(Transform& t, float end, float duration);
Tween TweenScale(Transform& t, const Vec3& end, float duration);
Tween TweenScaleAxis(Transform& t, Axis axis, float end, float duration);
// World or local rotation to Euler angles in degrees.
Tween TweenRotation(Transform& t, const Vec3& endDegrees, float duration, RotateMode mode = RotateMode::Shortest);
Tween TweenLocalRotation(Transform& t, const Vec3& endDegrees, float duration,
                         RotateMode mode = RotateMode::Shortest);
// Shake of the local position (see Tween::Shake); ends where it began.
Tween TweenShakePosition(Transform& t, float duration, float strength, int vibrato = 10, float randomness = 90,
                         bool snapping = false, bool fadeOut = true, bool fullyRandom = false);
Tween TweenShakePosition(Transform& t, float duration, const Vec3& strength, int vibrato = 10,
                         float randomness = 90, bool snapping = false, bool fadeOut = true, bool fullyRandom = false);

}  // namespace eng
