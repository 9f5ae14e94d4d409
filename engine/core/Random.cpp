/*
 * Draws numbers from one Mersenne Twister shared by the process. It starts from a fixed seed, so
 * the sequence repeats from run to run unless Seed is called.
 */
#include "engine/core/Random.h"

#include <random>

namespace eng {
namespace {
std::mt19937_64& Gen() {
    static std::mt19937_64 g(0x5eed);
    return g;
}
}  // namespace

void Random::Seed(uint64_t seed) { Gen().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, since the distance between two ints may not fit an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps the draw uniform.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // The limit is a multiple of span: for span 10, the top six 64-bit values are redrawn.
    uint64_t r;
    do r = Gen()();
    while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    // Both ends reachable: draw on [0, 1] inclusive.
    double u = static_cast<double>(Gen()() >> 11) / 9007199254740991.0;
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * u);
}

float Random::value() { return Range(0.0f, 1.0f); }

}  // namespace eng
