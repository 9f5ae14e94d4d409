/*
 * Builds tweens over a Transform by pairing a getter and a setter that capture its address and
 * handing them to TweenOn, which binds the result to the transform. The world and local rotation
 * tweens share one helper that picks between angle and quaternion interpolation. The shake starts
 * from Tween::Shake instead, so it makes the BindTo call itself.
 */
#include "engine/tween/TweenTargets.h"

#include <memory>

#include "engine/core/Transform.h"

namespace eng {
namespace {

// Axis lists X, Y, Z in that order, so its values 0, 1 and 2 double as component indices of a
// Vec3. Reordering the enum would make the axis tweens write the wrong coordinate.
int Index(Axis a) { return static_cast<int>(a); }

// Euler mode interpolates the three angles as plain numbers, so going from 0 to 360 makes a full
// turn. The other mode tweens a progress value and derives the rotation from it, where 0 and 360
// are the same orientation and nothing would turn.
Tween Rotate(Transform& t, const Vec3& endDegrees, float duration, RotateMode mode, bool local) {
    Transform* p = &t;
    if (mode == RotateMode::Euler) {
        if (local)
            return TweenOn(t, [p] { return p->localEulerAngles(); },
                           [p](const Vec3& v) { p->setLocalEulerAngles(v); }, endDegrees, duration);
        return TweenOn(t, [p] { return p->eulerAngles(); }, [p](const Vec3& v) { p->setEulerAngles(v); }, endDegrees,
                       duration);
    }
    // A 0..1 progress; the getter runs once, when the tween begins, and takes the start rotation.
    struct Arc {
        Quat from{1, 0, 0, 0};
        Quat to{1, 0, 0, 0};
    };
    // The getter and the setter each hold this pointer, so the start rotation stored by one is
    // seen by the other, and the Arc lives as long as either closure does.
    auto arc = std::make_shared<Arc>();
    arc->to = QuatFromEuler(endDegrees);
    return TweenOn(
        t,
        [p, arc, local] {
            arc->from = local ? p->localRotation() : p->rotation();
            return 0.0f;
        },
        [p, arc, local](float e) {
            // glm::slerp takes the shorter way round: from 0 to 270 degrees about one axis it
            // turns 90 degrees backwards, and at e = 0.5 it has done 45 of them.
            const Quat q = glm::slerp(arc->from, arc->to, e);
            if (local)
                p->setLocalRotation(q);
            else
                p->setRotation(q);
        },
        1.0f, duration);
}

}  // namespace

Tween TweenPosition(Transform& t, const Vec3& end, float duration) {
    Transform* p = &t;
    return TweenOn(t, [p] { return p->position(); }, [p](const Vec3& v) { p->setPosition(v); }, end, duration);
}

Tween TweenLocalPosition(Transform& t, const Vec3& end, float duration) {
    Transform* p = &t;
    return TweenOn(t, [p] { return p->localPosition(); }, [p](const Vec3& v) { p->setLocalPosition(v); }, end,
                   duration);
}

Tween TweenLocalAxis(Transform& t, Axis axis, float end, float duration) {
    Transform* p = &t;
    const int i = Index(axis);
    return TweenOn(
        t, [p, i] { return p->localPosition()[i]; },
        [p, i](float v) {
            // The whole vector is read again at each write, so tweens of X and Y can run on one
            // transform together without undoing each other.
            Vec3 pos = p->localPosition();
            pos[i] = v;
            p->setLocalPosition(pos);
        },
        end, duration);
}

// One number fills all three components, so 2 becomes (2, 2, 2), and the Vec3 overload does the
// work.
Tween TweenScale(Transform& t, float end, float duration) { return TweenScale(t, Vec3(end), duration); }

Tween TweenScale(Transform& t, const Vec3& end, float duration) {
    Transform* p = &t;
    return TweenOn(t, [p] { return p->localScale(); }, [p](const Vec3& v) { p->setLocalScale(v); }, end, duration);
}

Tween TweenScaleAxis(Transform& t, Axis axis, float end, float duration) {
    Transform* p = &t;
    const int i = Index(axis);
    return TweenOn(
        t, [p, i] { return p->localScale()[i]; },
        [p, i](float v) {
            Vec3 s = p->localScale();
            s[i] = v;
            p->setLocalScale(s);
        },
        end, duration);
}

Tween TweenRotation(Transform& t, const Vec3& endDegrees, float duration, RotateMode mode) {
    return Rotate(t, endDegrees, duration, mode, false);
}

Tween TweenLocalRotation(Transform& t, const Vec3& endDegrees, float duration, RotateMode mode) {
    return Rotate(t, endDegrees, duration, mode, true);
}

Tween TweenShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness, bool snapping,
                         bool fadeOut, bool fullyRandom) {
    // A single strength shakes in the XY plane only: 5 becomes (5, 5, 0), which gives Z no
    // strength.
    return TweenShakePosition(t, duration, Vec3(strength, strength, 0), vibrato, randomness, snapping, fadeOut,
                              fullyRandom);
}

Tween TweenShakePosition(Transform& t, float duration, const Vec3& strength, int vibrato, float randomness,
                         bool snapping, bool fadeOut, bool fullyRandom) {
    Transform* p = &t;
    return Tween::Shake([p] { return p->localPosition(); }, [p](const Vec3& v) { p->setLocalPosition(v); },
                        duration, strength, vibrato, randomness, snapping, fadeOut, fullyRandom)
        .BindTo(t);
}

}  // namespace eng
