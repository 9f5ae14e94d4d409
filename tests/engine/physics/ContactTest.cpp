// Contact delivery: after the step, to both sides and to the body's object, exits when a
// collider goes, trigger pairs of non-dynamic bodies, the layer matrix.
#include <gmock/gmock.h>

#include "PhysicsFixture.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsSystem.h"

// Checks how contact events reach scripts by running whole simulation steps. Tests build objects
// with the fixture's helpers, attach probes, step the world and compare the shared contact log,
// and often the physics system's record count, with what should have been heard. Probes log enters
// and exits but only count stays, so an empty log means that no probe heard a contact begin or
// end. Tests that loop over cases reset the world and clear the log for each one, because the log
// lives outside the world.
ENG_REGISTER(ContactProbe);

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using namespace eng;

namespace {
// Matches whole entries, and gives a number so that a test can tell a missing event from one
// delivered twice. Stays are not logged and count as 0.
size_t Count(const std::string& entry) {
    auto& l = ContactLog();
    return static_cast<size_t>(std::count(l.begin(), l.end(), entry));
}
}  // namespace

TEST_F(PhysicsTest, ContactsArriveAfterTheStepAndHandlersMayChangeTheWorld) {
    // A dynamic body whose collider sits on a child runs through a static trigger.
    SceneObject& mover = Object("Mover", {-3, 0});
    // The body sits on the parent and the circle on the child, so one contact has three listeners:
    // the gate, the hull with the collider and the mover with the body. Hence the three entries
    // expected below.
    RigidBody2D& rb = Body(mover);
    SceneObject& hull = Object("Hull", {-3, 0});
    hull.transform().SetParent(&mover.transform());
    Circle(hull, 0.5f);
    ContactProbe& moverProbe = Probe(mover);
    ContactProbe& hullProbe = Probe(hull);
    SceneObject& gate = Object("Gate", {0, 0});
    Box(gate, {1, 4}, true);
    ContactProbe& gateProbe = Probe(gate);
    rb.setVelocity({10, 0});

    // On enter: the transforms already show the step's result, and the world is unlocked.
    Vec3 seen{};
    gateProbe.onContact = [&](const std::string& kind, Collider2D& other) {
        if (kind != "TriggerEnter" || other.name() != "Hull") return;
        seen = other.transform().position();
        // Retyping the touching body and adding a new one both change the simulation from inside a
        // handler. The spawn starts far away at y 50, so it adds no entries.
        rb.setBodyType(RigidbodyType2D::Kinematic);
        SceneObject& spawn = Object("Spawn", {0, 50});
        Body(spawn);
        Circle(spawn, 0.2f);
        rb.setVelocity({10, 0});
    };
    int enteredAt = -1;
    // The mover advances 10 * 0.02 = 0.2 a step and its circle meets the gate's left edge (-0.5)
    // at x = -1, about ten steps in. The limit of 30 only ends the loop if no event comes.
    for (int i = 0; i < 30 && enteredAt < 0; ++i) {
        Steps(1);
        if (!ContactLog().empty()) enteredAt = i;
    }
    ASSERT_GE(enteredAt, 0);
    EXPECT_FLOAT_EQ(seen.x, rb.position().x);
    EXPECT_GT(seen.x, -1.02f);
    EXPECT_LT(seen.x, -0.6f) << "entered at most one step after the overlap began";
    EXPECT_THAT(ContactLog(), UnorderedElementsAre("Gate TriggerEnter Hull", "Hull TriggerEnter Gate",
                                                   "Mover TriggerEnter Gate"));
    // One stay per step follows the enter, so two steps give each listener two, even though the
    // body was retyped in between.
    Steps(2);
    EXPECT_EQ(gateProbe.stays, 2);
    EXPECT_EQ(moverProbe.stays, 2);
    EXPECT_EQ(hullProbe.stays, 2);
    ContactLog().clear();
    // 15 steps carry the body 3 units, well past x = 1, where the circle leaves the gate's right
    // edge.
    Steps(15);
    EXPECT_THAT(ContactLog(), UnorderedElementsAre("Gate TriggerExit Hull", "Hull TriggerExit Gate",
                                                   "Mover TriggerExit Gate"));
}

TEST_F(PhysicsTest, CollisionReportsTheOtherSideItsPointsNormalAndImpactVelocity) {
    SceneObject& ball = Object("Ball", {0, 2});
    RigidBody2D& rb = Body(ball);
    Circle(ball, 0.5f);
    ContactProbe& ballProbe = Probe(ball);
    SceneObject& ground = Object("Ground", {0, 0});
    Box(ground, {10, 1});
    ContactProbe& groundProbe = Probe(ground);
    rb.setVelocity({0, -8});
    // The circle's lowest point falls from y 1.5 to the ground's top at 0.5, which takes 0.125 s
    // at speed 8, or six to seven steps. The remaining steps pass in contact, so a single stored
    // collision also shows that it did not break and begin again.
    Steps(20);
    ASSERT_EQ(ballProbe.collisions.size(), 1u);
    ASSERT_EQ(groundProbe.collisions.size(), 1u);
    const Collision2D& onBall = ballProbe.collisions[0];
    EXPECT_EQ(&onBall.gameObject(), &ground);
    EXPECT_EQ(onBall.rigidbody(), nullptr) << "the ground has no body of its own";
    EXPECT_EQ(onBall.otherRigidbody(), &rb);
    ASSERT_GE(onBall.contactCount(), 1);
    EXPECT_NEAR(onBall.GetContact(0).normal.y, 1, 1e-4) << "from the ground towards the ball";
    EXPECT_NEAR(onBall.GetContact(0).point.y, 0.5f, 0.05f);
    // The other side's velocity minus one's own: 0 - (-8) = 8 for the ball. The ground's view
    // swaps the two and gives -8, just as its normal is turned round.
    EXPECT_NEAR(onBall.relativeVelocity().y, 8, 0.01f) << "the ground as seen from the falling ball";
    const Collision2D& onGround = groundProbe.collisions[0];
    EXPECT_NEAR(onGround.GetContact(0).normal.y, -1, 1e-4);
    EXPECT_NEAR(onGround.relativeVelocity().y, -8, 0.01f);
    EXPECT_EQ(Count("Ball CollisionExit Ground"), 0u);
}

// Every way a collider leaves the simulation ends its contacts with exits; coming back inside
// the overlap begins the contact again on the next step.
TEST_F(PhysicsTest, LeavingTheSimulationEndsContactsWithExits) {
    // An empty restore marks the cases that destroy something and so have nothing to bring back.
    struct Case {
        const char* name;
        std::function<void(SceneObject& obj, Collider2D& c, RigidBody2D& rb)> end, restore;
    };
    std::vector<Case> cases = {
        {"disable collider", [](SceneObject&, Collider2D& c, RigidBody2D&) { c.setEnabled(false); },
         [](SceneObject&, Collider2D& c, RigidBody2D&) { c.setEnabled(true); }},
        {"deactivate object", [](SceneObject& o, Collider2D&, RigidBody2D&) { o.SetActive(false); },
         [](SceneObject& o, Collider2D&, RigidBody2D&) { o.SetActive(true); }},
        {"simulation off", [](SceneObject&, Collider2D&, RigidBody2D& rb) { rb.setSimulated(false); },
         [](SceneObject&, Collider2D&, RigidBody2D& rb) { rb.setSimulated(true); }},
        {"disable body", [](SceneObject&, Collider2D&, RigidBody2D& rb) { rb.setEnabled(false); },
         [](SceneObject&, Collider2D&, RigidBody2D& rb) { rb.setEnabled(true); }},
        {"destroy collider", [](SceneObject&, Collider2D& c, RigidBody2D&) { Destroy(c); }, nullptr},
        {"destroy object", [](SceneObject& o, Collider2D&, RigidBody2D&) { Destroy(o); }, nullptr},
    };
    for (bool trigger : {true, false}) {
        for (auto& tc : cases) {
            SCOPED_TRACE(std::string(tc.name) + (trigger ? " (trigger)" : " (solid)"));
            World::Get().Reset();
            World::Get().Init(AssetsDir());
            ContactLog().clear();
            SceneObject& zone = Object("Zone", {0, 0});
            Box(zone, {4, 4}, trigger);
            Probe(zone);
            // Resting on the zone's top edge: a solid contact that nothing pushes apart.
            SceneObject& visitor = Object("Visitor", {0, 2.495f});
            // The circle's lowest point is at 2.495 - 0.5 = 1.995 and the zone's top at 2, an
            // overlap of just 0.005. The zone has no body of its own in either variant.
            RigidBody2D& rb = Body(visitor, trigger ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
            Collider2D& c = Circle(visitor, 0.5f);
            Probe(visitor);
            Steps(1);
            std::string kind = trigger ? "Trigger" : "Collision";
            ASSERT_EQ(Count("Zone " + kind + "Enter Visitor"), 1u);
            ContactLog().clear();
            tc.end(visitor, c, rb);
            Steps(2);
            EXPECT_EQ(Count("Zone " + kind + "Exit Visitor"), 1u);
            // Deactivating or destroying the object silences its probe, so only the zone hears the
            // exit. In the other cases the probe still listens, even when its collider has been
            // destroyed.
            bool visitorStillListens = std::string(tc.name) != "deactivate object" &&
                                       std::string(tc.name) != "destroy object";
            EXPECT_EQ(Count("Visitor " + kind + "Exit Zone"), visitorStillListens ? 1u : 0u);
            EXPECT_EQ(ContactLog().size(), visitorStillListens ? 2u : 1u);
            EXPECT_EQ(PhysicsSystem::Get().contactRecordCount(), 0u);
            if (!tc.restore) continue;
            ContactLog().clear();
            // The one enter after the next step shows that the pair began afresh and did not carry
            // on as a stay.
            tc.restore(visitor, c, rb);
            EXPECT_THAT(ContactLog(), IsEmpty()) << "nothing before the next step";
            Steps(1);
            EXPECT_EQ(Count("Zone " + kind + "Enter Visitor"), 1u);
        }
    }
}

TEST_F(PhysicsTest, ADyingColliderGetsNoFurtherContactsAndOthersGetTheirExits) {
    // A bullet that enters two targets in one step and destroys itself on its first hit.
    SceneObject& bullet = Object("Bullet", {0, 0});
    Body(bullet);
    Circle(bullet, 0.3f, true);
    ContactProbe& bp = Probe(bullet);
    int hits = 0;
    // The object is destroyed while the enter for the other target may still be waiting among the
    // same step's events. If hits stays at 1, that enter was dropped.
    bp.onContact = [&](const std::string& kind, Collider2D&) {
        if (kind != "TriggerEnter") return;
        ++hits;
        Destroy(bullet);
    };
    // Both targets overlap the bullet from the start: the centres are 0.6 apart and the radii add
    // up to 0.8.
    for (auto [n, x] : {std::pair{"TargetA", -0.6f}, std::pair{"TargetB", 0.6f}}) {
        SceneObject& t = Object(n, {x, 0});
        Circle(t, 0.5f);
        Probe(t);
    }
    Steps(1);
    EXPECT_EQ(hits, 1);
    // The target hit first saw the bullet come and go; the other never met it.
    bool aFirst = Count("TargetA TriggerEnter Bullet") == 1;
    std::string first = aFirst ? "TargetA" : "TargetB", second = aFirst ? "TargetB" : "TargetA";
    EXPECT_EQ(Count(first + " TriggerEnter Bullet"), 1u);
    EXPECT_EQ(Count(first + " TriggerExit Bullet"), 1u);
    EXPECT_EQ(Count(second + " TriggerEnter Bullet") + Count(second + " TriggerExit Bullet"), 0u);
    EXPECT_EQ(Count("Bullet TriggerExit " + first) + Count("Bullet TriggerEnter " + second), 0u);
    EXPECT_EQ(PhysicsSystem::Get().contactRecordCount(), 0u);
}

TEST_F(PhysicsTest, AColliderDestroyedInItsOwnCallbackEndsItsContactsOnce) {
    struct Case {
        const char* name;
        bool wholeObject;  // the zone's own script goes too, so only the visitors hear the exits
        bool flushAtOnce;  // removed while the step's events are still being delivered
    };
    const Case cases[] = {
        {"destroy own collider", false, false},
        {"destroy own object", true, false},
        {"destroy own collider, removed at once", false, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        World::Get().Reset();
        World::Get().Init(AssetsDir());
        ContactLog().clear();
        SceneObject& zone = Object("Zone", {0, 0});
        Collider2D& zc = Box(zone, {4, 4}, true);
        ContactProbe& zp = Probe(zone);
        // Both circles lie wholly inside the zone, which reaches from -2 to 2, so each pair enters
        // on the first step and stays on the second.
        for (auto [n, x] : {std::pair{"V1", -1.0f}, std::pair{"V2", 1.0f}}) {
            SceneObject& v = Object(n, {x, 0});
            Body(v, RigidbodyType2D::Kinematic);
            Circle(v, 0.5f);
            Probe(v);
        }
        Steps(1);
        ASSERT_EQ(Count("Zone TriggerEnter V1") + Count("Zone TriggerEnter V2"), 2u);
        ContactLog().clear();
        bool done = false;
        // Set after the first step, so the enters pass undisturbed and the first stay does the
        // destroying. The done flag keeps the other visitor's stay from destroying again.
        zp.onContact = [&](const std::string& kind, Collider2D&) {
            if (kind != "TriggerStay" || done) return;
            done = true;
            if (tc.wholeObject) Destroy(zone);
            else Destroy(zc);
            // Carries out the destruction inside the handler, so events still to be delivered
            // concern a collider that is already gone.
            if (tc.flushAtOnce) World::Get().FlushDestroyed();
        };
        Steps(1);
        ASSERT_TRUE(done);
        for (const char* v : {"V1", "V2"}) {
            EXPECT_EQ(Count(std::string(v) + " TriggerExit Zone"), 1u) << v;
            EXPECT_EQ(Count("Zone TriggerExit " + std::string(v)), tc.wholeObject ? 0u : 1u) << v;
        }
        // The totals differ by case, as the exits alone make 4 entries when the zone's probe
        // survives and 2 when it does not. The test therefore compares with the size at this
        // point.
        const size_t seen = ContactLog().size();
        Steps(3);
        EXPECT_EQ(ContactLog().size(), seen) << "nothing after the exits";
        EXPECT_EQ(PhysicsSystem::Get().contactRecordCount(), 0u);
        EXPECT_EQ(PhysicsSystem::Get().pendingEventCount(), 0u);
    }
}

TEST_F(PhysicsTest, TriggerPairsOfNonDynamicBodiesAreReportedUnlessBothAreStatic) {
    struct Case {
        RigidbodyType2D a, b;
        bool aTrigger, bTrigger;
        bool reported;
    };
    using T = RigidbodyType2D;
    // One trigger is enough if at least one body is not static. Two static bodies give nothing,
    // and two solid colliders give no trigger event.
    const Case cases[] = {
        {T::Kinematic, T::Static, true, false, true},     {T::Kinematic, T::Static, false, true, true},
        {T::Kinematic, T::Kinematic, true, true, true},   {T::Kinematic, T::Kinematic, false, true, true},
        {T::Static, T::Static, true, false, false},       {T::Kinematic, T::Static, false, false, false},
        {T::Dynamic, T::Static, true, false, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(EnumName(tc.a) + (tc.aTrigger ? " trigger" : " solid") + " vs " + EnumName(tc.b) +
                     (tc.bTrigger ? " trigger" : " solid"));
        World::Get().Reset();
        World::Get().Init(AssetsDir());
        ContactLog().clear();
        SceneObject& a = Object("A", {0, 0});
        RigidBody2D& ra = Body(a, tc.a);
        Circle(a, 0.5f, tc.aTrigger);
        Probe(a);
        SceneObject& b = Object("B", {0.5f, 0});
        Body(b, tc.b);
        Box(b, {1, 1}, tc.bTrigger);
        Probe(b);
        Steps(2);
        EXPECT_EQ(Count("A TriggerEnter B"), tc.reported ? 1u : 0u);
        EXPECT_EQ(Count("B TriggerEnter A"), tc.reported ? 1u : 0u);
        if (!tc.reported || tc.a == T::Dynamic) continue;
        // Moving away ends it.
        ra.setVelocity({-50, 0});
        // A moves 1 unit a step, so after the first step its right edge is at -0.5, clear of B's
        // left edge at 0.
        Steps(3);
        EXPECT_EQ(Count("A TriggerExit B"), 1u);
        EXPECT_EQ(Count("B TriggerExit A"), 1u);
    }
}

TEST_F(PhysicsTest, LayerMatrixFiltersContactsAndRunTimeChangesApply) {
    // Player (8) and Bullet (10) ignore each other in the settings.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(8, 10));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 9));
    SceneObject& player = Object("Player", {0, 0}, 8);
    Body(player, RigidbodyType2D::Kinematic);
    Circle(player, 0.5f);
    Probe(player);
    // The centres are 0.2 apart and the radii add up to 0.7, so only the layers keep this pair
    // silent.
    SceneObject& shot = Object("Shot", {0.2f, 0}, 10);
    Body(shot);
    Circle(shot, 0.2f, true);
    Probe(shot);
    Steps(2);
    EXPECT_THAT(ContactLog(), IsEmpty());

    shot.setLayer(9);  // Enemy: collides with Player
    Steps(1);
    EXPECT_THAT(ContactLog(), UnorderedElementsAre("Player TriggerEnter Shot", "Shot TriggerEnter Player"));
    ContactLog().clear();

    // Without a third argument the call turns ignoring on, and a running contact ends with exits
    // although nothing has moved.
    Physics2D::IgnoreLayerCollision(8, 9);
    Steps(1);
    EXPECT_THAT(ContactLog(), UnorderedElementsAre("Player TriggerExit Shot", "Shot TriggerExit Player"));
    ContactLog().clear();

    Physics2D::IgnoreLayerCollision(8, 9, false);
    Steps(1);
    EXPECT_EQ(Count("Player TriggerEnter Shot"), 1u);
    ContactLog().clear();
    // This time the contact ends because the collider changes layer, while the matrix stays as it
    // is.
    shot.setLayer(10);
    Steps(1);
    EXPECT_EQ(Count("Player TriggerExit Shot"), 1u);
}

TEST_F(PhysicsTest, RebuildingAColliderInsideAnOverlapKeepsItsContacts) {
    // Growing a trigger by scale, moving it onto a new body and retyping that body are no new
    // contacts: no exit and no second enter.
    SceneObject& blast = Object("Blast", {0, 0});
    SceneObject& area = Object("Area", {0, 0});
    area.transform().SetParent(&blast.transform());
    // Radius 0.5 plus 0.5 reaches Target at 0.8 but not Far at 1.4. The circle follows its
    // parent's scale, so at scale 2 the reach is 1 + 0.5 = 1.5 and takes in Far.
    Collider2D& areaCollider = Circle(area, 0.5f, true);
    Probe(area);
    for (auto [name, x] : {std::pair{"Target", 0.8f}, std::pair{"Far", 1.4f}}) {
        SceneObject& o = Object(name, {x, 0});
        Body(o, RigidbodyType2D::Kinematic);
        Circle(o, 0.5f);
        Probe(o);
    }
    Steps(1);
    ASSERT_THAT(ContactLog(), UnorderedElementsAre("Area TriggerEnter Target", "Target TriggerEnter Area"));
    ContactLog().clear();

    blast.transform().setLocalScale({2, 2, 1});
    Steps(1);
    EXPECT_THAT(ContactLog(), UnorderedElementsAre("Area TriggerEnter Far", "Far TriggerEnter Area"))
        << "the grown trigger reaches Far; Target stays";
    ContactLog().clear();

    RigidBody2D& rb = blast.AddComponent<RigidBody2D>();
    EXPECT_EQ(areaCollider.attachedRigidbody(), &rb) << "the nearest ancestor's body";
    // A step after each change gives a dropped contact the chance to show up in the log as an exit
    // or a second enter.
    Steps(1);
    rb.setBodyType(RigidbodyType2D::Kinematic);
    Steps(1);
    rb.setBodyType(RigidbodyType2D::Dynamic);
    Steps(1);
    EXPECT_THAT(ContactLog(), IsEmpty());
    // There is one record per touching pair, not per listener: Area with Target and Area with Far.
    EXPECT_EQ(PhysicsSystem::Get().contactRecordCount(), 2u);
}

TEST_F(PhysicsTest, ASceneLoadInsideAHandlerEndsTheOldSceneContactsCleanly) {
    // A kept trigger meets three scene bodies in one step; its first enter loads another scene,
    // which removes the three at once while their enters are still being delivered.
    SceneObject& keeper = Object("Keeper", {0, 0});
    Body(keeper, RigidbodyType2D::Kinematic);
    Circle(keeper, 2, true);
    ContactProbe& kp = Probe(keeper);
    // The keeper's own script starts the load and has to survive it to hear the exits.
    Scenes::KeepAcrossLoads(keeper);
    bool loaded = false;
    kp.onContact = [&](const std::string& kind, Collider2D&) {
        if (kind == "TriggerEnter" && !loaded) {
            loaded = true;
            Scenes::LoadNow("Empty");
        }
    };
    for (const char* n : {"A", "B", "C"}) {
        SceneObject& o = Object(n, {0, 0});
        Body(o);
        // These bodies carry no probes, so the log holds only what the keeper hears, although the
        // three also overlap one another.
        Circle(o, 0.3f);
    }
    Steps(1);
    ASSERT_TRUE(loaded);
    // Every enter the keeper heard has its exit, and no exit came without an enter.
    for (const char* n : {"A", "B", "C"})
        EXPECT_EQ(Count(std::string("Keeper TriggerEnter ") + n), Count(std::string("Keeper TriggerExit ") + n)) << n;
    EXPECT_EQ(PhysicsSystem::Get().contactRecordCount(), 0u);
    Steps(2);
    // One enter and one exit: the first body met was reported and ended, and the other two enters
    // were dropped. The equal counts above are thus 1 and 1 for one body and 0 and 0 for the rest.
    EXPECT_EQ(ContactLog().size(), 2u);
}
