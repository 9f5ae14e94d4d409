// Vector, transform and collider extensions.
#include <gtest/gtest.h>

#include <set>

#include "GameplayFixture.h"
#include "KRM/Scripts/Extensions/CollisionExts.h"
#include "KRM/Scripts/Extensions/TransformExts.h"
#include "KRM/Scripts/Extensions/VectorExts.h"
#include "engine/core/Random.h"

using namespace eng;
using KRM::TransformExts;
using KRM::VectorExts;

// Checks the extension helpers on plain vectors first, then on a small object tree. Random helpers
// are sampled many times and held to their bounds, while rotations, distances and directions are
// compared with values worked out by hand. The tree reuses one name at several depths, because the
// lookups differ in search order, in how they match names and in whether the start object counts.
TEST(VectorExtsTest, RangesConversionsAndRotations) {
    Random::Seed(7);
    std::set<int> ints;
    float lo = 10, hi = -10;
    for (int i = 0; i < 2000; ++i) {
        float f = VectorExts::GetRanVal(Vec2(1.44f, 2.22f));
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        ints.insert(VectorExts::GetRanVal(IVec2(2, 5)));
        // The third component plays no part: 99 never widens the range, and the float returned is
        // a whole number from 2 to 4.
        float g = VectorExts::GetRanVal(glm::ivec3(2, 5, 99));
        EXPECT_EQ(g, std::floor(g));
        EXPECT_TRUE(g >= 2 && g < 5);
        // The argument gives half extents around zero, so (1, 3) means x from -1 to 1 and y from
        // -3 to 3.
        Vec2 a = VectorExts::GetRanAreaVal(Vec2(1, 3));
        EXPECT_TRUE(std::abs(a.x) <= 1 && std::abs(a.y) <= 3);
    }
    EXPECT_GE(lo, 1.44f);
    EXPECT_LE(hi, 2.22f);
    // The upper bound 5 is excluded, and 2000 draws are plenty to meet each of the three values.
    EXPECT_EQ(ints, (std::set<int>{2, 3, 4}));

    struct Case {
        Vec2 v;
        float angle;
        Vec2 pivot, expected;
    } cases[] = {
        {{0, 10}, 90, {0, 0}, {-10, 0}},
        {{1, 0}, -30, {0, 0}, {std::cos(glm::radians(30.0f)), -0.5f}},
        {{2, 1}, 180, {1, 1}, {0, 1}},
    };
    // Positive angles turn counter-clockwise. In the last case (2, 1) lies (1, 0) from its pivot
    // (1, 1); half a turn makes that (-1, 0), which gives (0, 1).
    for (const Case& c : cases) {
        Vec2 r = VectorExts::Rotate(c.v, c.angle, c.pivot);
        EXPECT_NEAR(r.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-5f);
    }
    Vec3 r3 = VectorExts::Rotate(Vec3(1, 0, 0), 90, Vec3(0, 0, 1));
    EXPECT_NEAR(r3.y, 1, 1e-5f);
    // The flat y becomes z, because these helpers treat x and z as the ground plane; height is 0
    // unless given.
    EXPECT_EQ(VectorExts::ConvertToVector3(Vec2(2, 5)), Vec3(2, 0, 5));
    EXPECT_EQ(VectorExts::ConvertToVector3(Vec2(2, 5), 7), Vec3(2, 7, 5));
    EXPECT_EQ(VectorExts::ConvertToVector2(Vec3(2, 7, 5)), Vec2(2, 5));
    // The squared distance, with no root taken: 3 * 3 + 4 * 4 = 25.
    EXPECT_FLOAT_EQ(VectorExts::Distance_2(Vec2(1, 1), Vec2(4, 5)), 25);
    EXPECT_FLOAT_EQ(VectorExts::Distance_2_2(Vec2(1, 1), Vec2(4, 5)), 25);
}

class TransformExtsTest : public GameplayTest {};

TEST_F(TransformExtsTest, FindsDescendantsAndComponentsByNameAndPath) {
    SceneObject& root = Object("Hand", {0, 0});
    SceneObject& a = Object("HandL", {0, 0}, &root);
    SceneObject& b = Object("Target", {0, 0}, &a);  // deeper "Target" without the component
    SceneObject& c = Object("Target", {0, 0}, &root);
    Object("Off", {0, 0}, &root).SetActive(false);
    TestTarget& onC = c.AddComponent<TestTarget>();
    TestTarget& onB2 = Object("Target", {0, 0}, &b).AddComponent<TestTarget>();

    auto hands = TransformExts::FindChildrens(root.transform(), "Hand");
    // "HandL" is the second match, so this lookup accepts part of a name. FindChildren below wants
    // the whole name and finds nothing for "Hand".
    ASSERT_EQ(hands.size(), 2u);
    EXPECT_EQ(hands[0], &root.transform()) << "itself first";
    // Goes down into HandL before looking at its sibling, so the deeper Target wins over the
    // direct child.
    EXPECT_EQ(TransformExts::FindChildren(root.transform(), "Target"), &b.transform()) << "hierarchy order";
    EXPECT_EQ(TransformExts::FindChildren(root.transform(), "Hand"), nullptr) << "never itself";
    EXPECT_EQ(TransformExts::FindChildren(root.transform(), "Off"), nullptr) << "active only";
    EXPECT_EQ(TransformExts::Get_子物体组件<TestTarget>(root.transform(), "Target"), &onC)
        << "breadth first, skipping a named one without the component";
    // The path starts below the root and leaves out the root's own name.
    EXPECT_EQ(TransformExts::GetComponentInPathChildren<TestTarget>(root.transform(), "HandL/Target/Target"), &onB2);
    EXPECT_EQ(TransformExts::GetComponentInPathChildren<TestTarget>(root.transform(), "HandL/Nope"), nullptr);

    // Contract lookup on a collider: its own object, else the nearest ancestor.
    auto& col = Object("Part", {0, 0}, &c).AddComponent<BoxCollider2D>();
    IBeAttack* found = nullptr;
    EXPECT_TRUE(KRM::CollisionExts::TryGetComponentInParent(col, found));
    EXPECT_EQ(found, &onC);
    auto& lone = Object("Lone", {0, 0}).AddComponent<BoxCollider2D>();
    EXPECT_FALSE(KRM::CollisionExts::TryGetComponentInParent(lone, found));
    // A failed lookup clears the output, which still held the target found before.
    EXPECT_EQ(found, nullptr);
}

TEST_F(TransformExtsTest, LooksAlongTheGroundPlaneAndMeasuresFacing) {
    SceneObject& t = Object("T", {0, 0});
    t.transform().setPosition({1, 5, 2});
    Quat before = t.transform().rotation();
    TransformExts::LookAt2D(t.transform(), Vec2(1, 2));
    EXPECT_EQ(t.transform().rotation(), before) << "a point at its own (x, z)";
    // From (1, 2) on the ground to (4, 2) is straight along x. The object's height of 5 does not
    // tilt it, so up stays up.
    TransformExts::LookAt2D(t.transform(), Vec2(4, 2));
    Vec3 forward = t.transform().rotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1, 1e-5f);
    EXPECT_NEAR(t.transform().up().y, 1, 1e-5f);

    SceneObject& o = Object("O", {4, 4});
    SceneObject& a = Object("A", {1, 1});
    // The direction runs from the first object to the second: (3, 3) normalised is about (0.707,
    // 0.707), and its dot product with (1, 0) is 0.707.
    EXPECT_NEAR(TransformExts::GetDot(a.transform(), o.transform(), Vec2(1, 0)), std::sqrt(0.5f), 1e-5f);
    // Two equal positions give no direction; the result is exactly 0, not NaN.
    EXPECT_EQ(TransformExts::GetDot(a.transform(), a.transform(), Vec2(1, 0)), 0);
}
