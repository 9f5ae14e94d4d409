// Tweens of engine objects through the frame loop: transform helpers, destroyed targets,
// the frame hook's time modes and the world reset.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenTargets.h"
#include "support/WorldFixture.h"

using namespace eng;

namespace {
// Starts tweens on the transforms of world objects and advances them with whole frames instead of
// updating the tween manager by hand. The results are read from the transforms, from callback
// counters and from the manager's active count. The step of 1/64 s is exact in binary, so 16
// frames are exactly 0.25 s and positions can be compared with EXPECT_EQ.
constexpr float kDt = 1.0f / 64;

class TweenTargetsTest : public testing_support::WorldTest {};

// Degrees between two rotations: the dot product is the cosine of half the angle. The absolute
// value treats q and -q as the same rotation, and the cap at 1 keeps rounding from giving acos a
// NaN.
float AngleBetween(const Quat& a, const Quat& b) {
    return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}
}  // namespace

TEST_F(TweenTargetsTest, TransformHelpersWriteOnlyTheirPart) {
    Transform& t = CreateObject("Model").transform();
    t.setLocalPosition({2, 1, 0});
    t.setLocalEulerAngles({0, 0, 350});
    TweenLocalAxis(t, Axis::Y, 0, 0.5f).SetEase(Ease::Linear);
    TweenScale(t, 2.0f, 0.5f).SetEase(Ease::Linear);
    TweenLocalRotation(t, {0, 0, 10}, 0.5f).SetEase(Ease::Linear);
    // Half of each 0.5 s tween: y goes from 1 to 0.5, scale from 1 to 1.5, and the angle from 350
    // through 10 of its 20 degrees to 0.
    Frames(16, kDt);
    EXPECT_EQ(t.localPosition(), Vec3(2, 0.5f, 0));
    EXPECT_EQ(t.localScale(), Vec3(1.5f));
    EXPECT_LT(AngleBetween(t.localRotation(), QuatFromZ(0)), 0.01f) << "the short way, through 0";
    Frames(16, kDt);
    EXPECT_EQ(t.localPosition(), Vec3(2, 0, 0));
    EXPECT_EQ(t.localScale(), Vec3(2));
    EXPECT_LT(AngleBetween(t.localRotation(), QuatFromZ(10)), 0.01f);

    Transform& other = CreateObject("Other").transform();
    TweenPosition(t, {0, 0, 0}, 1);
    TweenScaleAxis(t, Axis::X, 3, 1);
    TweenLocalPosition(other, {1, 1, 1}, 1);
    // The three tweens above have ended, so only the two new ones count. This also shows that the
    // helpers register the transform as the tween's target.
    EXPECT_EQ(Tween::CountActive(&t), 2);
    EXPECT_EQ(Tween::KillAll(&t), 2);
    EXPECT_EQ(Tween::CountActive(&other), 1);
}

TEST_F(TweenTargetsTest, DestroyedTargetIsNeverWrittenAndItsTweensEnd) {
    SceneObject& grenade = CreateObject("Grenade");
    Transform& model = grenade.transform();
    int completed = 0, killed = 0, skid = 0;
    Tween move = TweenLocalPosition(model, {5, 0, 0}, 1).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    auto flight = Sequence::Create();
    flight.Append(TweenScale(model, 2.0f, 0.5f)).AppendCallback([&] { ++skid; });
    Tween shake = TweenShakePosition(model, 1, 0.5f);
    // 0.125 s leaves all three tweens unfinished when the target goes.
    Frames(8, kDt);
    Destroy(grenade);
    Frames(64, kDt);  // a write into the removed transform would be a use after free
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(flight.IsActive());
    EXPECT_FALSE(shake.IsActive());
    EXPECT_EQ(completed, 0);
    // Losing the target counts as a kill: OnKill runs once and OnComplete does not.
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(skid, 0) << "the sequence ends with its member's target";
    EXPECT_EQ(TweenManager::Get().activeCount(), 0u);
}

TEST_F(TweenTargetsTest, FrameHookRunsRealTimeTweensAtTimeScaleZeroAndResetDropsAll) {
    Transform& t = CreateObject("Mask").transform();
    float scaled = 0;
    int callbacks = 0;
    Tween::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f).OnKill([&] { ++callbacks; });
    Tween real = TweenLocalAxis(t, Axis::X, 1, 1).SetEase(Ease::Linear).SetUpdate(true).OnComplete([&] {
        ++callbacks;
    });
    Time::setTimeScale(0);
    Frames(16, kDt);
    EXPECT_FLOAT_EQ(scaled, 0);
    EXPECT_FLOAT_EQ(t.localPosition().x, 0.25f);
    Time::setTimeScale(1);
    // Both tweens are still running here, so a reset that killed or completed them would raise the
    // counter.
    World::Get().Reset();
    EXPECT_FALSE(real.IsActive());
    EXPECT_EQ(callbacks, 0) << "a reset runs no callbacks";
    EXPECT_EQ(TweenManager::Get().activeCount(), 0u);
}
