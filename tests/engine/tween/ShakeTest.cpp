// Position shakes: bounded, fading, snapped, and back exactly where they began.
#include <gtest/gtest.h>

#include <cmath>

#include "TweenFixture.h"
#include "engine/core/Random.h"

using namespace eng;

using ShakeTest = TweenFixture;

// Runs each shake for 32 steps of 1/64 s, exactly its 0.5 s, and measures every frame's offset
// from the origin. Each axis must stay within its own strength, so an axis of strength 0 may not
// move. The seed is set again for each case, which makes its random path independent of the cases
// before it.
TEST_F(ShakeTest, StaysWithinStrengthAndEndsExactlyAtItsStart) {
    struct Case {
        Vec3 strength;
        bool snapping, fadeOut, fullyRandom;
    };
    const Case cases[] = {
        {{0.1f, 0.1f, 0}, false, true, true},    // the camera's shake
        {{0.2f, 0.2f, 0}, false, true, true},    // a hit obstacle
        {{1, 2, 0}, false, false, false},        // spread around the reversed direction, no fade
        {{3, 3, 0}, true, true, false},          // whole units
        {{0.5f, 0.5f, 0.5f}, false, false, true},  // with depth
    };
    const Vec3 origin(0.5f, -2.25f, 5);
    const float dt = 1.0f / 64;
    for (const auto& c : cases) {
        Random::Seed(7);
        Vec3 p = origin;
        Tween t = Tween::Shake([&] { return p; }, [&](const Vec3& v) { p = v; }, 0.5f, c.strength, 10, 90, c.snapping,
                               c.fadeOut, c.fullyRandom);
        float largest = 0, largestInLastFifth = 0;
        for (int frame = 1; frame <= 32; ++frame) {
            Step(dt);
            const Vec3 off = p - origin;
            for (int i = 0; i < 3; ++i) {
                EXPECT_LE(std::abs(off[i]), c.strength[i] + 1e-5f) << "axis " << i << " frame " << frame;
                if (c.snapping) {
                    EXPECT_EQ(off[i], std::round(off[i]));
                }
            }
            largest = std::max(largest, glm::length(off));
            // 32 * 4 / 5 is 25 in integers, so this covers frames 26 to 32. At frame 26 only 6/32
            // of the time is left, which is why a fifth of the strength is the limit.
            if (frame > 32 * 4 / 5) largestInLastFifth = std::max(largestInLastFifth, glm::length(off));
        }
        EXPECT_GT(largest, 0) << "it moved";
        if (c.fadeOut) {
            const float rounding = c.snapping ? 0.71f : 0.0f;  // half a unit on x and y
            EXPECT_LE(largestInLastFifth, 0.2f * glm::length(c.strength) + rounding + 1e-5f);
        }
        EXPECT_TRUE(t.IsComplete());
        EXPECT_EQ(p, origin);
        TweenManager::Get().Reset();
    }
}

// The delay ends after p has moved to (4, 4, 0), and the steps total 0.625 s against 0.5 s of
// delay and shake. A centre read at creation would bring p back to zero instead.
TEST_F(ShakeTest, DelayedShakeCentresOnWherePositionIsWhenItBegins) {
    Vec3 p(0, 0, 0);
    Tween::Shake([&] { return p; }, [&](const Vec3& v) { p = v; }, 0.25f, 1.0f).SetDelay(0.25f);
    Step(0.125f);
    p = Vec3(4, 4, 0);
    Steps(8, 0.0625f);
    EXPECT_EQ(p, Vec3(4, 4, 0));
}
