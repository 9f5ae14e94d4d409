// Values the physics cannot take (not finite, or beyond kPhysicsLimit, where Box2D's own arithmetic
// overflows) never reach Box2D: the call is refused with one error naming the object, the body
// goes on as before, and the sanitizer build stops at the refusal (ENG_ASSERT).
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <limits>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsValues.h"

using namespace eng;

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One refused call: `act` gets the ball's three parts and uses whichever it needs, and `error` is
// matched as a substring, so a row may stop early, as "force nan" does.
struct Case {
    const char* what;
    std::function<void(SceneObject&, RigidBody2D&, CircleCollider2D&)> act;
    const char* error;  // after "physics: refused "
};

// Infinity and NaN are not the only inputs: 3e38f * 0.5f is 1.5e38, a finite float that is refused
// for its size alone. The query row touches no component, so its message names no object.
const Case kCases[] = {
    {"velocity", [](SceneObject&, RigidBody2D& rb, CircleCollider2D&) { rb.setVelocity({kInf, 0}); },
     "velocity inf (not finite, or beyond 1e+07) for RigidBody2D on \"Ball\""},
    {"impulse", [](SceneObject&, RigidBody2D& rb, CircleCollider2D&) { rb.AddForce({kNaN, 1}, ForceMode2D::Impulse); },
     "force nan"},
    {"torque", [](SceneObject&, RigidBody2D& rb, CircleCollider2D&) { rb.AddTorque(-kInf); }, "torque -inf"},
    {"huge product", [](SceneObject&, RigidBody2D& rb, CircleCollider2D&) { rb.MovePosition({3e38f * 0.5f, 0}); },
     "move target 1.5e+38"},
    {"mass", [](SceneObject&, RigidBody2D& rb, CircleCollider2D&) { rb.setMass(kNaN); }, "mass nan"},
    {"transform", [](SceneObject& o, RigidBody2D&, CircleCollider2D&) { o.transform().setPosition({kNaN, 0, 0}); },
     "position nan"},
    {"shape", [](SceneObject&, RigidBody2D&, CircleCollider2D& c) { c.setRadius(kInf); },
     "shape size inf (not finite, or beyond 1e+07) for CircleCollider2D on \"Ball\""},
    {"query", [](SceneObject&, RigidBody2D&, CircleCollider2D&) { (void)Physics2D::Raycast({0, kNaN}, {1, 0}, 5); },
     "ray nan (not finite, or beyond 1e+07)"},
};
}  // namespace

class PhysicsValuesTest : public PhysicsTest {
protected:
    // Plain pointers into the current world, good only until the next World reset.
    struct Ball {
        SceneObject* object;
        RigidBody2D* body;
        CircleCollider2D* circle;
    };
    // The ball starts at x 1 above a floor centred on the same x, so it falls straight down. The
    // one step runs the bodies through the physics before a test acts on them.
    Ball MakeBall() {
        SceneObject& o = Object("Ball", {1, 2});
        RigidBody2D& rb = Body(o);
        CircleCollider2D& c = Circle(o, 0.5f);
        Box(Object("Floor", {1, -1}), {10, 1});
        Steps(1);
        return {&o, &rb, &c};
    }
};

TEST_F(PhysicsValuesTest, ValuesThePhysicsCannotTakeAreRefusedNamingTheObject) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Each row needs a new world and ball, because the error is expected once per object and a
        // ball kept from an earlier row would carry that state over.
        World::Get().Reset();
        World::Get().Init(AssetsDir());
        Ball b = MakeBall();
#if defined(DARU_ASSERTS) && DARU_ASSERTS
        // The sanitizer build stops where the value was made, with the refusal's message.
        EXPECT_DEATH(
            {
                c.act(*b.object, *b.body, *b.circle);
                Steps(1);
            },
            ::testing::HasSubstr(std::string("physics: refused ") + c.error));
#else
        // Created after MakeBall, so the counts below cover only the refused calls and the steps
        // after them.
        LogCapture log;
        c.act(*b.object, *b.body, *b.circle);
        // Stepping after the call also covers a value that reaches the physics only during a step.
        Steps(2);
        c.act(*b.object, *b.body, *b.circle);  // again: still one error for the object
        Steps(2);
        EXPECT_EQ(log.Count(LogLevel::Error, std::string("physics: refused ") + c.error), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "nothing else";
        const Vec2 p = b.body->position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "the body goes on where it was";
        // Only x is pinned to its start, since gravity goes on changing y.
        EXPECT_NEAR(p.x, 1, 1e-3f);
        EXPECT_TRUE(std::isfinite(b.body->velocity().x) && std::isfinite(b.body->velocity().y));
#endif
    }
}

TEST_F(PhysicsValuesTest, ValuesWithinTheLimitPassUnchanged) {
    Ball b = MakeBall();
    LogCapture log;
    // The limit itself is accepted, in both signs, and the exact comparison would catch clamping
    // or rounding.
    b.body->setVelocity({kPhysicsLimit, -kPhysicsLimit});
    EXPECT_EQ(b.body->velocity(), Vec2(kPhysicsLimit, -kPhysicsLimit));
    // Back to rest first, so that the sign of y afterwards comes from the impulse and not from
    // -kPhysicsLimit.
    b.body->setVelocity({0, 0});
    b.body->AddForce({0, 5}, ForceMode2D::Impulse);
    EXPECT_GT(b.body->velocity().y, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}
