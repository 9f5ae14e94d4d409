#pragma once
// Easing functions: map normalised time t in [0, 1] to the fraction of the way travelled.
// Back eases overshoot (values outside [0, 1]); all of them give 0 at t = 0 and 1 at t = 1.
#include <cstdint>
#include <optional>
#include <string_view>

namespace eng {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
};

// The ease of a tween that does not set one.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Overshoot of the back family.
inline constexpr float kBackOvershoot = 1.70158f;

namespace detail {
// All eases but the sine family are cubic polynomials, split at t = 0.5 for the in-out ones:
// e(t) = ((a t + b) t + c) t + d, with the second set of coefficients from t >= split on.
struct Cubic {
    float a, b, c, d;
};
struct EasePoly {
    Cubic lo, hi;
    float split;
};
inline constexpr float kBackC3 = kBackOvershoot + 1;
inline constexpr float kBackK = kBackOvershoot * 1.525f + 1;  // in-out back: s * 1.525 + 1
inline constexpr float kBackC2 = kBackOvershoot * 1.525f;
inline constexpr Cubic kLinear{0, 0, 1, 0};
inline constexpr EasePoly kEasePolys[] = {
    {kLinear, kLinear, 2},                                  // Linear
    {kLinear, kLinear, 2},                                  // InSine (not used)
    {kLinear, kLinear, 2},                                  // OutSine (not used)
    {kLinear, kLinear, 2},                                  // InOutSine (not used)
    {{0, 1, 0, 0}, {0, 1, 0, 0}, 2},                        // InQuad: t^2
    {{0, -1, 2, 0}, {0, -1, 2, 0}, 2},                      // OutQuad: 1 - (1 - t)^2
    {{0, 2, 0, 0}, {0, -2, 4, -1}, 0.5f},                   // InOutQuad
    {{1, 0, 0, 0}, {1, 0, 0, 0}, 2},                        // InCubic: t^3
    {{1, -3, 3, 0}, {1, -3, 3, 0}, 2},                      // OutCubic: 1 + (t - 1)^3
    {{4, 0, 0, 0}, {4, -12, 12, -3}, 0.5f},                 // InOutCubic
    {{kBackC3, -kBackOvershoot, 0, 0}, {kBackC3, -kBackOvershoot, 0, 0}, 2},  // InBack
    {{kBackC3, kBackOvershoot - 3 * kBackC3, 3 * kBackC3 - 2 * kBackOvershoot, 0},
     {kBackC3, kBackOvershoot - 3 * kBackC3, 3 * kBackC3 - 2 * kBackOvershoot, 0}, 2},  // OutBack
    {{4 * kBackK, -2 * kBackC2, 0, 0},  // InOutBack
     {4 * kBackK, 2 * kBackC2 - 12 * kBackK, 12 * kBackK - 4 * kBackC2, 2 * kBackC2 - 4 * kBackK + 1},
     0.5f},
    {kLinear, kLinear, 2}, {kLinear, kLinear, 2}, {kLinear, kLinear, 2},  // padding: any value & 15 is safe
};
static_assert(sizeof(kEasePolys) / sizeof(kEasePolys[0]) == 16);
float EvaluateSine(Ease ease, float t);

inline bool IsSine(Ease ease) { return ease >= Ease::InSine && ease <= Ease::InOutSine; }
inline const EasePoly& PolyOf(Ease ease) { return kEasePolys[static_cast<unsigned>(ease) & 15u]; }
inline float EvaluatePoly(const EasePoly& p, float t) {
    const Cubic& k = t < p.split ? p.lo : p.hi;
    return ((k.a * t + k.b) * t + k.c) * t + k.d;
}
// The same for an ease known at compile time: terms with a zero coefficient are left out (a
// compiler may not drop them itself: 0 * t is not 0 for every float).
template <Cubic K> inline float EvaluateCubic(float t) {
    float r;
    if constexpr (K.a != 0) r = ((K.a * t + K.b) * t + K.c) * t;
    else if constexpr (K.b != 0) r = (K.b * t + K.c) * t;
    else r = K.c * t;
    if constexpr (K.d != 0) r += K.d;
    return r;
}
template <unsigned P> inline float EvaluatePolyAt(float t) {
    constexpr EasePoly p = kEasePolys[P];
    if constexpr (p.split > 1) return EvaluateCubic<p.lo>(t);  // one piece on [0, 1]
    else return t < p.split ? EvaluateCubic<p.lo>(t) : EvaluateCubic<p.hi>(t);
}
}  // namespace detail

inline float EvaluateEase(Ease ease, float t) {
    if (detail::IsSine(ease)) [[unlikely]]
        return detail::EvaluateSine(ease, t);
    return detail::EvaluatePoly(detail::PolyOf(ease), t);
}

// "OutQuad" and so on; nullopt for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
const char* EaseName(Ease ease);

}  // namespace eng
