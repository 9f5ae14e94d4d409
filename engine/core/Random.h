#pragma once
// One shared, seedable generator. Integer ranges include the lower bound and exclude the
// upper; float ranges include both.
#include <cstdint>

namespace eng {

class Random {
public:
    static void Seed(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);  // returns min when max <= min
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1]
    static float AngleDegrees() { return Range(0.0f, 360.0f); }
};

}  // namespace eng
