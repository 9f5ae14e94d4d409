/*
 * Converts eases to and from their names and evaluates the sine family, which the header's
 * polynomial table does not cover. Both name lookups scan the same table, so they agree with each
 * other.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <utility>

namespace eng {
namespace {
// A new ease needs a row here and a larger count; without a row its name is not found and EaseName
// gives "?".
constexpr std::array<std::pair<const char*, Ease>, 13> kNames{{
    {"Linear", Ease::Linear},
    {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},
    {"InQuad", Ease::InQuad},
    {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic},
    {"InBack", Ease::InBack},
    {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},
}};
}  // namespace

namespace detail {
float EvaluateSine(Ease ease, float t) {
    constexpr float kHalfPi = 1.57079632679489662f;
    constexpr float kPi = 3.14159265358979324f;
    switch (ease) {
        // Starts flat and speeds up: t = 0.5 gives about 0.29, where OutSine gives about 0.71.
        case Ease::InSine: return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return 0.5f * (1 - std::cos(t * kPi));
        default: return t;
    }
}
}  // namespace detail

std::optional<Ease> EaseFromName(std::string_view name) {
    for (auto& [n, e] : kNames)
        if (name == n) return e;
    return std::nullopt;
}

const char* EaseName(Ease ease) {
    for (auto& [n, e] : kNames)
        if (e == ease) return n;
    return "?";
}

}  // namespace eng
