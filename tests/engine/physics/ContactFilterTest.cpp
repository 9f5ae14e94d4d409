// Which contacts are made and delivered: only to scripts whose class defines the callback, no
// events for pairs nobody can hear (their touches still count for IsTouching), and the trigger
// overlaps of non-dynamic bodies found whatever layer, type or trigger change brings them about.
#include <gmock/gmock.h>

#include "PhysicsFixture.h"
#include "engine/core/ContactCallbacks.h"
#include "engine/physics/PhysicsSystem.h"

using namespace eng;
namespace cc = contact_callbacks;

namespace {

class Silent : public Script {};
class EntersOnly : public Script {
public:
    int enters = 0;

protected:
    void OnTriggerEnter2D(Collider2D&) override { ++enters; }
};
class ExitsOnly : public Script {
public:
    static inline int total = 0;  // outlives the scripts
    int exits = 0;
    void OnTriggerExit2D(Collider2D&) override {
        ++exits;
        ++total;
    }
};
class ExitsAndCollisions : public ExitsOnly {
public:
    void OnCollisionStay2D(Collision2D&) override {}
};
class Sealed final : public Script {};
// Goes on its first enter (the count outlives it).
class OneHit : public Script {
public:
    static inline int hits = 0;
    void OnTriggerEnter2D(Collider2D&) override {
        ++hits;
        Destroy(object());
    }
};

static_assert(cc::Of<Silent>() == 0);
static_assert(cc::Of<EntersOnly>() == cc::kTriggerEnter, "a protected override counts");
static_assert(cc::Of<ExitsAndCollisions>() == (cc::kTriggerExit | cc::kCollisionStay), "a base's override counts");
static_assert(cc::Of<ContactProbe>() == cc::kAll);
static_assert(cc::Of<Sealed>() == cc::kAll, "a final class counts as defining them all");

}  // namespace

class ContactFilterTest : public PhysicsTest {
protected:
    // A dynamic trigger A at the origin over a static box B.
    SceneObject* a_ = nullptr;
    SceneObject* b_ = nullptr;
    Collider2D* ca_ = nullptr;
    Collider2D* cb_ = nullptr;
    void SetUp() override {
        PhysicsTest::SetUp();
        a_ = &Object("A", {0, 0});
        b_ = &Object("B", {0.5f, 0});
        Body(*a_).setGravityScale(0);
        ca_ = &Circle(*a_, 0.5f, true);
        cb_ = &Box(*b_, {1, 1});
    }
};

TEST_F(ContactFilterTest, OnlyScriptsThatDefineTheCallbackHearIt) {
    EntersOnly& enters = a_->AddComponent<EntersOnly>();
    a_->AddComponent<Silent>();
    ExitsOnly& exits = b_->AddComponent<ExitsOnly>();
    Steps(3);
    EXPECT_EQ(enters.enters, 1);
    EXPECT_TRUE(ca_->IsTouching(*cb_));
    // A listener added during the touch hears it from the next step on.
    ContactProbe& late = Probe(*b_);
    Steps(2);
    EXPECT_EQ(late.stays, 2);
    a_->transform().setPosition({10, 0, 0});
    Steps(2);
    EXPECT_EQ(exits.exits, 1);
    EXPECT_THAT(ContactLog(), testing::ElementsAre("B TriggerExit A"));
}

TEST_F(ContactFilterTest, APairNobodyHearsStillTouchesButQueuesNothing) {
    a_->AddComponent<Silent>();
    Steps(2);
    EXPECT_TRUE(ca_->IsTouching(*cb_));
    EXPECT_TRUE(ca_->IsTouchingLayers());
    ca_->setEnabled(false);
    EXPECT_EQ(PhysicsSystem::Get().pendingEventCount(), 0u) << "no exit queued for nobody";
    EXPECT_FALSE(ca_->IsTouching(*cb_));

    // The same pair with an exit listener queues its exit.
    ca_->setEnabled(true);
    ExitsOnly& exits = b_->AddComponent<ExitsOnly>();
    Steps(2);
    ca_->setEnabled(false);
    EXPECT_EQ(PhysicsSystem::Get().pendingEventCount(), 1u);
    Steps(1);
    EXPECT_EQ(exits.exits, 1);
}

TEST_F(PhysicsTest, AnExitListenerHearsNoExitOfAContactItsPartnerNeverBegan) {
    // A bullet that enters two targets in one step and goes on its first hit: the target hit
    // first hears it leave; the other, which listens to exits only, never met it.
    SceneObject& bullet = Object("Bullet", {0, 0});
    Body(bullet).setGravityScale(0);
    Circle(bullet, 0.3f, true);
    OneHit::hits = 0;
    bullet.AddComponent<OneHit>();
    ExitsOnly* targets[2];
    for (int i = 0; i < 2; ++i) {
        SceneObject& t = Object(i ? "TargetB" : "TargetA", {i ? 0.6f : -0.6f, 0});
        Circle(t, 0.5f);
        targets[i] = &t.AddComponent<ExitsOnly>();
    }
    Steps(3);
    EXPECT_EQ(OneHit::hits, 1);
    EXPECT_EQ(targets[0]->exits + targets[1]->exits, 1);
    EXPECT_EQ(PhysicsSystem::Get().contactRecordCount(), 0u);
}

// Kinematic triggers meet non-dynamic shapes through the system's own overlap pass, which works
// from its lists of such shapes by layer: every change that makes a partner must still be seen.
TEST_F(PhysicsTest, KinematicTriggersFindNonDynamicPartnersWhateverChangeMakesThem) {
    enum Change { kLayer, kMatrix, kTrigger, kTurnsKinematic, kTurnsStatic };
    const struct {
        Change change;
        const char* name;
    } cases[] = {{kLayer, "layer"},
                 {kMatrix, "matrix"},
                 {kTrigger, "trigger flag"},
                 {kTurnsKinematic, "dynamic partner turns kinematic"},
                 {kTurnsStatic, "dynamic partner turns static"}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        World::Get().Reset();
        World::Get().Init(AssetsDir());
        ContactLog().clear();
        // K: a kinematic shape on Player (8), a trigger unless the partner's flag is the change.
        SceneObject& k = Object("K", {0, 0}, 8);
        Body(k, RigidbodyType2D::Kinematic);
        Circle(k, 0.5f, tc.change != kTrigger);
        Probe(k);
        // X: no partner to begin with (Bullet (10) ignores Player; or a solid pair; or dynamic).
        SceneObject& x = Object("X", {0.5f, 0}, tc.change == kLayer || tc.change == kMatrix ? 10 : 9);
        RigidBody2D* xb = nullptr;
        if (tc.change == kTurnsKinematic || tc.change == kTurnsStatic) {
            xb = &Body(x);
            xb->setGravityScale(0);
        }
        Collider2D& xc = Box(x, {1, 1}, tc.change == kTurnsKinematic || tc.change == kTurnsStatic);
        Steps(2);
        const bool startsTouching = xb != nullptr;  // Box2D reports a dynamic partner itself
        EXPECT_EQ(ContactLog().size(), startsTouching ? 1u : 0u);
        switch (tc.change) {
            case kLayer: x.setLayer(9); break;
            case kMatrix: Physics2D::IgnoreLayerCollision(8, 10, false); break;
            case kTrigger: xc.setIsTrigger(true); break;
            case kTurnsKinematic: xb->setBodyType(RigidbodyType2D::Kinematic); break;
            case kTurnsStatic: xb->setBodyType(RigidbodyType2D::Static); break;
        }
        Steps(2);
        EXPECT_THAT(ContactLog(), testing::ElementsAre("K TriggerEnter X")) << "one enter and no exit";
        EXPECT_TRUE(k.GetComponent<Collider2D>()->IsTouching(xc));
        if (tc.change == kMatrix) Physics2D::IgnoreLayerCollision(8, 10);
    }
}

TEST_F(PhysicsTest, ACrowdOfKinematicTriggersIsFoundFromTheFewShapesItMeets) {
    // Six kinematic triggers on Player (8) in a row, a seventh (Twin) over the last one, and a
    // static box on Enemy (9) over the first three: the box looks round for the crowd, which
    // looks round its own layer for Twin.
    std::vector<SceneObject*> crowd;
    const char* const names[] = {"K0", "K1", "K2", "K3", "K4", "K5"};
    for (int i = 0; i < 6; ++i) {
        SceneObject& k = Object(names[i], {static_cast<float>(i), 0}, 8);
        Body(k, RigidbodyType2D::Kinematic);
        Circle(k, 0.3f, true);
        Probe(k);
        crowd.push_back(&k);
    }
    SceneObject& twin = Object("Twin", {5.2f, 0}, 8);
    Body(twin, RigidbodyType2D::Kinematic);
    Circle(twin, 0.3f, true);
    SceneObject& box = Object("Box", {1, 0}, 9);
    Box(box, {2.4f, 1});
    Steps(2);
    EXPECT_THAT(ContactLog(), testing::UnorderedElementsAre("K0 TriggerEnter Box", "K1 TriggerEnter Box",
                                                            "K2 TriggerEnter Box", "K5 TriggerEnter Twin"));
    ContactLog().clear();
    // The crowd moves on: those that leave the box hear it, and one that arrives too.
    for (SceneObject* k : crowd) k->transform().setPosition(k->transform().position() + Vec3(2, 0, 0));
    Steps(2);
    EXPECT_THAT(ContactLog(), testing::UnorderedElementsAre("K1 TriggerExit Box", "K2 TriggerExit Box",
                                                            "K5 TriggerExit Twin", "K3 TriggerEnter Twin"))
        << "K0, now at 2, stays in the box";
}

TEST_F(PhysicsTest, ExitsOfCollidersGoingTogetherReachWhoeverStillListens) {
    // A trigger on a child of a body and a zone it touches go in one frame: the body's own
    // object, which stays, hears the exit as the trigger goes; when the body goes too, nobody.
    for (bool bodyGoes : {false, true}) {
        SCOPED_TRACE(bodyGoes ? "body goes too" : "body stays");
        World::Get().Reset();
        World::Get().Init(AssetsDir());
        SceneObject& body = Object("Body", {0, 0});
        Body(body).setGravityScale(0);
        ExitsOnly& bodyEars = body.AddComponent<ExitsOnly>();
        SceneObject& hull = Object("Hull", {0, 0});
        hull.transform().SetParent(&body.transform());
        Circle(hull, 0.5f, true);
        SceneObject& zone = Object("Zone", {0.5f, 0});
        Box(zone, {1, 1});
        zone.AddComponent<ExitsOnly>();
        Steps(2);
        ASSERT_EQ(PhysicsSystem::Get().contactRecordCount(), 1u);
        const int heard = ExitsOnly::total;
        Destroy(bodyGoes ? body : hull);
        Destroy(zone);
        World::Get().FlushDestroyed();
        if (!bodyGoes) {
            EXPECT_EQ(bodyEars.exits, 1);
        }
        EXPECT_EQ(ExitsOnly::total - heard, bodyGoes ? 0 : 1) << "the zone, going, hears nothing";
        EXPECT_EQ(PhysicsSystem::Get().contactRecordCount(), 0u);
        EXPECT_EQ(PhysicsSystem::Get().pendingEventCount(), 0u);
    }
}
