// Bodies (types, velocity, forces, drag, transform sync, templates) and queries (casts,
// overlaps, layer masks, the queries-hit-triggers switch).
#include <gmock/gmock.h>

#include "PhysicsFixture.h"
#include "engine/core/Resources.h"
#include "engine/physics/LayerMask.h"

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using namespace eng;

namespace {
// Keeps the order of the query result, so callers can choose an ordered or unordered match.
// Pointers must not be null.
std::vector<std::string> Names(const std::vector<Collider2D*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->name());
    return out;
}
}  // namespace

// The scene shared by the query tests, with sizes given as full widths. Along +x from the origin
// lie Trigger (2.5 to 3.5), Wall (4.5 to 5.5) and Back (7.5 to 8.5). Enemy is above and Unseen
// below, both with their near side 2.5 away. The expected distances follow from these edges, so
// moving an object means recomputing them.
class QueryTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Circle(Object("Trigger", {3, 0}), 0.5f, true);
        Box(Object("Wall", {5, 0}), {1, 4});
        Box(Object("Back", {8, 0}), {1, 4});
        Box(Object("Enemy", {0, 3}, LayerMask::NameToLayer("Enemy")), {1, 1});
        Box(Object("Unseen", {0, -3}, 2), {1, 1});  // the Ignore Raycast layer
        Steps(1);
    }
};

TEST_F(QueryTest, RaysHitTheClosestColliderOrTheOneTheyStartIn) {
    // The direction is deliberately not of unit length: the hit is still 2.5 away, not 1.25, so
    // only its heading counts. The fraction is distance over maximum length, 2.5 / 10.
    RaycastHit2D h = Physics2D::Raycast({0, 0}, {2, 0}, 10);
    ASSERT_TRUE(h);
    EXPECT_EQ(h.collider()->name(), "Trigger");
    EXPECT_NEAR(h.distance, 2.5f, 1e-4f);
    EXPECT_NEAR(h.fraction, 0.25f, 1e-4f);
    EXPECT_NEAR(h.normal.x, -1, 1e-4f);

    // The switch is global to Physics2D, so the test turns it back on further down.
    Physics2D::setQueriesHitTriggers(false);
    h = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(h);
    EXPECT_EQ(h.collider()->name(), "Wall");
    EXPECT_NEAR(h.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(h.point.x, 4.5f, 1e-4f);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 4.4f)) << "too short";

    // x = 5.2 lies inside Wall, which ends at 5.5.
    h = Physics2D::Raycast({5.2f, 0}, {1, 0}, 10);
    ASSERT_TRUE(h);
    EXPECT_EQ(h.collider()->name(), "Wall");
    EXPECT_EQ(h.distance, 0) << "starts inside";

    std::vector<std::string> all;
    // The ordered match matters: hits come back nearest first.
    for (auto& hit : Physics2D::RaycastAll({0, 0}, {1, 0}, 20)) all.push_back(hit.collider()->name());
    EXPECT_THAT(all, ElementsAre("Wall", "Back"));
    Physics2D::setQueriesHitTriggers(true);
    all.clear();
    for (auto& hit : Physics2D::RaycastAll({0, 0}, {1, 0}, 20)) all.push_back(hit.collider()->name());
    EXPECT_THAT(all, ElementsAre("Trigger", "Wall", "Back"));

    // Layer masks; the Ignore Raycast layer is left out by default.
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, 1}, 10, LayerMask::GetMask("Enemy")).collider()->name(), "Enemy");
    // The inverted mask removes both Enemy and Default, which leaves nothing to hit on the way up.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 1}, 10, ~LayerMask::GetMask("Enemy", "Default")));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, -1}, 10));
    // Unseen is within reach of the ray above too; naming all layers is what brings it in.
    EXPECT_TRUE(Physics2D::Raycast({0, 0}, {0, -1}, 10, Physics2D::AllLayers));
}

TEST_F(QueryTest, CircleCastTakesTheClosestHitAndAStartOverlapAtDistanceZero) {
    RaycastHit2D h = Physics2D::CircleCast({0, 0}, 0.5f, {1, 0}, 10);
    ASSERT_TRUE(h);
    EXPECT_EQ(h.collider()->name(), "Trigger");
    // Distance is how far the circle's centre travels: 3 minus the two radii of 0.5. The tolerance
    // is wider than for rays.
    EXPECT_NEAR(h.distance, 2.0f, 0.03f);

    Physics2D::setQueriesHitTriggers(false);
    h = Physics2D::CircleCast({0, 0}, 0.5f, {1, 0}, 10);
    ASSERT_TRUE(h);
    EXPECT_EQ(h.collider()->name(), "Wall");
    EXPECT_NEAR(h.distance, 4.0f, 0.03f);
    // The centroid is the circle's centre at the moment of contact and the point is where it
    // touches, one radius further on: 4.0 and 4.5.
    EXPECT_NEAR(h.centroid.x, 4.0f, 0.03f);
    EXPECT_NEAR(h.point.x, 4.5f, 0.03f);
    EXPECT_NEAR(h.normal.x, -1, 1e-3f);
    EXPECT_NEAR(h.fraction, 0.4f, 0.01f);
    EXPECT_FALSE(Physics2D::CircleCast({0, 0}, 0.5f, {1, 0}, 3.9f));

    // Overlapping at the start: distance 0, even with something closer along the way or no
    // direction at all.
    for (Vec2 dir : {Vec2(1, 0), Vec2(-1, 0), Vec2(0.000005f, 0)}) {
        // The circle reaches x = 4.7 and so already overlaps Wall, whose face is at 4.5. Moving
        // in, moving away and a direction too short to normalise must all give the same hit.
        h = Physics2D::CircleCast({4.2f, 0}, 0.5f, dir, 10);
        ASSERT_TRUE(h);
        EXPECT_EQ(h.collider()->name(), "Wall");
        EXPECT_EQ(h.distance, 0);
    }
    EXPECT_FALSE(Physics2D::CircleCast({2, 0}, 0.5f, {0, 0}, 10)) << "no direction, no overlap";
    EXPECT_FALSE(Physics2D::CircleCast({3, 0}, 0.2f, {0, 1}, 1)) << "inside a trigger that queries skip";
    Physics2D::setQueriesHitTriggers(true);
    EXPECT_EQ(Physics2D::CircleCast({3, 0}, 0.2f, {0, 1}, 1).collider()->name(), "Trigger");
}

TEST_F(QueryTest, OverlapsReturnEveryColliderOnce) {
    // The circle covers x from 2.8 to 5.2, which reaches Trigger and Wall but not Back.
    EXPECT_THAT(Names(Physics2D::OverlapCircleAll({4, 0}, 1.2f)), UnorderedElementsAre("Trigger", "Wall"));
    Physics2D::setQueriesHitTriggers(false);
    EXPECT_THAT(Names(Physics2D::OverlapCircleAll({4, 0}, 1.2f)), ElementsAre("Wall"));
    EXPECT_EQ(Physics2D::OverlapCircle({3, 0}, 0.1f), nullptr);
    Physics2D::setQueriesHitTriggers(true);
    EXPECT_THAT(Names(Physics2D::OverlapBoxAll({6.5f, 0}, {4, 1}, 0)), UnorderedElementsAre("Wall", "Back"));
    // The angle is in degrees. Turned by 90, the box is 0.5 wide in x (6.25 to 6.75) and fits in
    // the gap between Wall and Back.
    EXPECT_THAT(Names(Physics2D::OverlapBoxAll({6.5f, 0}, {4, 0.5f}, 90)), ::testing::IsEmpty());

    // A capsule is several shapes, still one collider; a concave polygon keeps its notch.
    SceneObject& cap = Object("Capsule", {0, 10});
    auto& capsule = cap.AddComponent<CapsuleCollider2D>();
    // Width 1 and height 3 give end caps of radius 0.5 centred 1 above and below the middle, so
    // the top cap's centre is (0, 11). The point (0, 11.4) is 0.4 from it and inside; (0.45, 11.4)
    // is about 0.6 away and outside, though still within the bounding box.
    capsule.setSize({1, 3});
    SceneObject& ell = Object("Ell", {10, 10});
    // An L shape in local coordinates, placed at (10, 10). The three points tested below fall in
    // its foot, its upright and the missing corner.
    ell.AddComponent<PolygonCollider2D>().setPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    Steps(1);
    EXPECT_THAT(Names(Physics2D::OverlapCircleAll({0, 10}, 2)), ElementsAre("Capsule"));
    EXPECT_TRUE(capsule.OverlapPoint({0, 11.4f}));
    EXPECT_FALSE(capsule.OverlapPoint({0.45f, 11.4f})) << "rounded end";
    EXPECT_EQ(Physics2D::OverlapPoint({11.5f, 10.5f}), ell.GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({10.5f, 11.5f}), ell.GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({11.5f, 11.5f}), nullptr) << "the notch";
}

TEST_F(PhysicsTest, BodyTypeChangesAtRunTime) {
    EXPECT_EQ(Physics2D::gravity(), Vec2(0, 0)) << "no gravity unless set";
    Physics2D::setGravity({0, -10});
    SceneObject& o = Object("Crate", {0, 0});
    RigidBody2D& rb = Body(o);
    Box(o, {1, 1});
    // Ten steps of 0.02 s at -10 give a speed near -2 and a fall of about 0.2, so the limits below
    // leave some slack.
    Steps(10);
    EXPECT_LT(o.transform().position().y, -0.1f);
    EXPECT_LT(rb.velocity().y, -1.5f);

    rb.setBodyType(RigidbodyType2D::Static);
    // Read after the switch to Static, as the resting height that the later phases are compared
    // with.
    float y = o.transform().position().y;
    Steps(5);
    EXPECT_EQ(rb.velocity(), Vec2(0, 0));
    EXPECT_EQ(o.transform().position().y, y);

    rb.setBodyType(RigidbodyType2D::Kinematic);
    // Has to come after the type change, since the static phase left the velocity at zero. Ten
    // steps at speed 1 then cover 0.2.
    rb.setVelocity({1, 0});
    Steps(10);
    EXPECT_NEAR(o.transform().position().x, 0.2f, 1e-4f);
    EXPECT_NEAR(o.transform().position().y, y, 1e-5f) << "kinematic bodies ignore gravity";

    rb.setBodyType(RigidbodyType2D::Dynamic);
    // With gravity scaled to zero a dynamic body keeps its height, so the fall after the scale
    // returns to 1 is due to gravity alone.
    rb.setGravityScale(0);
    Steps(5);
    EXPECT_NEAR(o.transform().position().y, y, 1e-5f);
    rb.setGravityScale(1);
    Steps(5);
    EXPECT_LT(o.transform().position().y, y - 0.01f);
}

TEST_F(PhysicsTest, ImpulsesChangeVelocityAtOnceForcesAndDragActInTheStep) {
    SceneObject& o = Object("Puck", {0, 0});
    RigidBody2D& rb = Body(o);
    Circle(o, 0.5f);
    rb.setMass(2);
    // Mass 2 turns an impulse of 4 into a speed of 2, readable before any step has run.
    rb.AddForce({4, 0}, ForceMode2D::Impulse);
    EXPECT_NEAR(rb.velocity().x, 2, 1e-5f);
    rb.AddForce({10, 0});
    EXPECT_NEAR(rb.velocity().x, 2, 1e-5f) << "a force waits for the step";
    Steps(1);
    // The force adds acceleration times step length: 10 / 2 * 0.02 = 0.1, for a speed of 2.1.
    EXPECT_NEAR(rb.velocity().x, 2 + 10 / 2.0f * 0.02f, 1e-5f);

    rb.setVelocity({20, 0});
    rb.setLinearDrag(2);
    Steps(1);
    // Drag divides the speed by 1 + step * drag, here 20 / 1.04, or about 19.23, instead of
    // subtracting a share of it.
    EXPECT_NEAR(rb.velocity().x, 20 / (1 + 0.02f * 2), 1e-4f);

    rb.setFreezeRotation(true);
    rb.AddTorque(5, ForceMode2D::Impulse);
    Steps(1);
    EXPECT_EQ(rb.angularVelocity(), 0);

    rb.setSimulated(false);
    float x = o.transform().position().x;
    Steps(3);
    EXPECT_EQ(o.transform().position().x, x);
    // No new push is given: the body moves on with the velocity it had before simulation was
    // switched off.
    rb.setSimulated(true);
    Steps(1);
    EXPECT_GT(o.transform().position().x, x);
}

TEST_F(PhysicsTest, TransformsWrittenByCodeMoveBodiesBeforeTheStep) {
    SceneObject& o = Object("Runner", {0, 0});
    RigidBody2D& rb = Body(o);
    Circle(o, 0.5f);
    rb.setVelocity({1, 0});
    Steps(1);
    EXPECT_NEAR(o.transform().position().x, 0.02f, 1e-6f);
    // The step takes over the written transform before it moves the body, so x ends at 5 + 0.02.
    // The 90 degree turn does not turn the velocity, which stays along world x.
    o.transform().setPosition({5, 5, 3});
    o.transform().setEulerAngles({0, 0, 90});
    Steps(1);
    EXPECT_NEAR(rb.position().x, 5.02f, 1e-5f) << "teleported, velocity kept";
    EXPECT_NEAR(rb.rotation(), 90, 1e-3f);
    EXPECT_EQ(o.transform().position().z, 3) << "depth is the transform's own";

    // A collider without a body follows its transform, and its parent's scale.
    SceneObject& post = Object("Post", {0, 0});
    SceneObject& ring = Object("Ring", {0, 0});
    ring.transform().SetParent(&post.transform());
    Collider2D& c = Circle(ring, 0.5f);
    post.transform().setPosition({-4, 0, 0});
    // The parent's scale makes the ring's radius 1.5 around x = -4, so its right edge is at -2.5:
    // -2.6 is inside and the old place at the origin is empty.
    post.transform().setLocalScale({3, 3, 1});
    Steps(1);
    EXPECT_EQ(c.attachedRigidbody(), nullptr);
    EXPECT_TRUE(c.OverlapPoint({-2.6f, 0}));
    EXPECT_FALSE(c.OverlapPoint({0, 0}));

    // A kinematic body swept to a point.
    rb.setBodyType(RigidbodyType2D::Kinematic);
    rb.setVelocity({0, 0});
    // The body arrives within a single step, and the velocity then reads zero rather than the
    // speed of the sweep.
    rb.MovePosition({6, 6});
    Steps(1);
    EXPECT_NEAR(o.transform().position().x, 6, 1e-5f);
    EXPECT_NEAR(o.transform().position().y, 6, 1e-5f);
    EXPECT_EQ(rb.velocity(), Vec2(0, 0));
}

TEST_F(PhysicsTest, TemplatesSetBodiesAndCollidersFromTheirFields) {
    SceneObject* proto = Resources::LoadTemplate("T/Crate");
    // Fatal, as the pointer is dereferenced next. The expected numbers below belong to the
    // template's own fields, so the two must change together.
    ASSERT_NE(proto, nullptr);
    SceneObject& crate = Instantiate(*proto);
    auto* rb = crate.GetComponent<RigidBody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_EQ(rb->mass(), 2.5f);
    EXPECT_EQ(rb->linearDrag(), 1.5f);
    EXPECT_TRUE(rb->freezeRotation());
    auto* box = crate.GetComponent<BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_NEAR(box->boundsMin().x, 2.5f, 0.02f);
    EXPECT_NEAR(box->boundsMax().y, 4.5f, 0.02f);
    auto* bumper = crate.Find("Bumper")->GetComponent<CircleCollider2D>();
    // The bumper has no body of its own to report; it belongs to the crate's, which therefore
    // lists both colliders.
    EXPECT_EQ(bumper->attachedRigidbody(), rb);
    EXPECT_TRUE(bumper->OverlapPoint({3.9f, 6}));
    EXPECT_FALSE(bumper->OverlapPoint({4.2f, 6}));
    EXPECT_THAT(rb->attachedColliders(), UnorderedElementsAre(box, bumper));
}

TEST_F(PhysicsTest, DegenerateShapesMakeNoShapesAndLargePolygonsAreSplit) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        bool solid;
    };
    std::vector<Vec2> ring;
    // 0.5236 is about pi / 6, so twelve points go once round the unit circle.
    for (int i = 0; i < 12; ++i) ring.push_back({std::cos(i * 0.5236f), std::sin(i * 0.5236f)});
    const Case cases[] = {
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"tiny", {{0, 0}, {0.001f, 0}, {0, 0.001f}}, false},
        {"two points", {{0, 0}, {1, 1}}, false},
        {"bow tie", {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}}, true},
        {"twelve-sided", ring, true},
    };
    float x = 0;
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        SceneObject& o = Object(tc.name, {x, 0});
        o.AddComponent<PolygonCollider2D>().setPoints(tc.points);
        Steps(1);
        // The probe sits on each shape's local origin. The line and the two points start there,
        // the bow tie crosses itself there, and the tiny triangle fits wholly within the probe, so
        // a miss means that no shape was made.
        EXPECT_EQ(Physics2D::OverlapCircle({x, 0}, 0.05f) != nullptr, tc.solid);
        // Spacing of 10 keeps a probe from touching a neighbour and puts the ring, the fifth case,
        // at x = 40.
        x += 10;
    }
    // The centre probe alone could pass with part of the ring missing; this point lies just inside
    // its vertex at x = 41.
    EXPECT_NE(Physics2D::OverlapPoint({40.9f, 0}), nullptr) << "the far side of the split ring";
    SceneObject& flat = Object("Flat", {100, 0});
    // Flat in both directions: the width is zero by size, and the height becomes zero through the
    // scale set next.
    Box(flat, {0, 2});
    flat.transform().setLocalScale({1, 0, 1});
    Steps(1);
    EXPECT_EQ(Physics2D::OverlapCircle({100, 0}, 0.5f), nullptr);
}
