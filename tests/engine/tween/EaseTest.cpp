// Eases against values worked out by hand, and the default ease of a tween.
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "engine/core/Curve.h"
#include "engine/tween/Ease.h"

using namespace eng;

namespace {
// Checks the ease functions directly, then through running tweens. Each table row gives an ease, a
// fraction of the time and the value worked out for it, and a second loop checks what the eases
// have in common. The tween tests animate a local float through a getter and a setter, with Step
// moving the time.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// sin/cos of pi/4 = 0.70710678; back overshoot s = 1.70158 (in-out: s * 1.525 = 2.5949095).
const EaseCase kCases[] = {
    {Ease::Linear, 0.3f, 0.3f},
    {Ease::InSine, 0.5f, 0.29289322f},      // 1 - cos(pi/4)
    {Ease::OutSine, 0.5f, 0.70710678f},     // sin(pi/4)
    {Ease::InOutSine, 0.25f, 0.14644661f},  // (1 - cos(pi/4)) / 2
    {Ease::InOutSine, 0.5f, 0.5f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::OutQuad, 0.25f, 0.4375f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InOutCubic, 0.75f, 0.9375f},
    {Ease::InBack, 0.5f, -0.0876975f},    // 2.70158/8 - 1.70158/4
    {Ease::OutBack, 0.5f, 1.0876975f},    // 1 - 2.70158/8 + 1.70158/4
    {Ease::OutBack, 0.8f, 1.0464506f},    // 1 + 0.04 * (2.70158 * -0.2 + 1.70158)
    {Ease::InOutBack, 0.25f, -0.0996818f},  // 0.125 * (3.5949095 * 0.5 - 2.5949095)
    {Ease::InOutBack, 0.75f, 1.0996818f},
};
}  // namespace

TEST(Ease, KnownValuesAndEndPoints) {
    for (const auto& c : kCases)
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 2e-6) << EaseName(c.ease) << " at " << c.t;
    // Counts through the enum from 0 to InOutBack, so this needs consecutive values, and an ease
    // placed after InOutBack needs a new bound.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBack); ++i) {
        const Ease e = static_cast<Ease>(i);
        // Back eases leave the 0 to 1 range on the way, but they too must start at 0 and end at 1.
        EXPECT_NEAR(EvaluateEase(e, 0), 0, 1e-6) << EaseName(e);
        EXPECT_NEAR(EvaluateEase(e, 1), 1, 1e-6) << EaseName(e);
        EXPECT_EQ(EaseFromName(EaseName(e)), e);
    }
    // An unknown name gives an empty result, not some default ease.
    EXPECT_FALSE(EaseFromName("OutBounce"));
}

using EaseTweenTest = TweenFixture;

TEST_F(EaseTweenTest, DefaultEaseIsOutQuad) {
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    float v = 0;
    // No ease is set, so the default applies; a linear one would stand at 4 after half the time.
    Tween::To([&] { return v; }, [&](float x) { v = x; }, 8.0f, 1.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 6.0f);  // 8 * 0.75
}

TEST_F(EaseTweenTest, CurveEaseIsUnclampedFractionOfTheWay) {
    // A hop: up past the end value at mid time, back to the start at the end.
    Curve hop({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 0, 0, 0}});
    float h = 2;
    Tween::To([&] { return h; }, [&](float x) { h = x; }, 4.0f, 1.0f).SetEase(hop);
    Step(0.5f);
    EXPECT_FLOAT_EQ(h, 5.0f);  // 2 + 2 * 1.5
    // The curve ends at 0, so the value is 2 + 2 * 0 = 2: a finished tween rests where its curve
    // ends, not at the target 4.
    Step(0.5f);
    EXPECT_FLOAT_EQ(h, 2.0f);
}
