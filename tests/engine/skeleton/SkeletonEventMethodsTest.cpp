// Skeleton events that call invokable methods of the object's scripts ("eventMethods").
#include <gtest/gtest.h>

#include "SkeletonFixture.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Script.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "support/WorldFixture.h"

using namespace eng;

// Checks that skeleton events listed in an eventMethods table call the named methods on the
// scripts beside the skeleton. The probes count their calls and publish their methods by name in
// Bind. Make writes the table into JSON, binds the component from it and then sets the test data,
// after which Frames plays the animation until its events fire.
class SkelEventProbe : public Script {
public:
    int steps = 0, lands = 0;
    void F_Step() { ++steps; }
    void F_Land() { ++lands; }
    // This asks for the object's destruction from inside the event call, while its skeleton is
    // still being updated.
    void F_Gone() { Destroy(object()); }
    void Bind(Fields& f) override {
        Script::Bind(f);
        // The strings are the names the table refers to. Neither probe publishes F_Nope, which is
        // what makes it a missing receiver later on.
        f.method("F_Step", &SkelEventProbe::F_Step).method("F_Land", &SkelEventProbe::F_Land);
        f.method("F_Gone", &SkelEventProbe::F_Gone);
    }
};
ENG_REGISTER(SkelEventProbe);

// An unrelated type that shares only the name F_Step, so one event has to reach scripts of
// different classes.
class SkelOtherProbe : public Script {
public:
    int steps = 0;
    void F_Step() { ++steps; }
    void Bind(Fields& f) override {
        Script::Bind(f);
        f.method("F_Step", &SkelOtherProbe::F_Step);
    }
};
ENG_REGISTER(SkelOtherProbe);

class SkeletonEventMethodsTest : public testing_support::WorldTest {
protected:
    // The table is pasted in as raw JSON and must be a valid array, while the animation name gets
    // its quotes here.
    SkeletonAnimation& Make(SceneObject& o, const char* animation, const char* table) {
        auto& c = o.AddComponent<SkeletonAnimation>();
        Json j = Json::parse(std::string(R"({"animation": ")") + animation + R"(", "eventMethods": )" + table + "}");
        FieldContext ctx;
        std::vector<std::string> errors;
        ctx.errors = &errors;
        Fields f = Fields::Reader(j, ctx);
        c.Bind(f);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
        c.setSkeletonData(skeleton_test::TestData());
        return c;
    }
};

TEST_F(SkeletonEventMethodsTest, MappedEventsCallTheMethodOnEveryScriptOfTheObject) {
    SceneObject& o = CreateObject("Model");
    auto& a = o.AddComponent<SkelEventProbe>();
    auto& b = o.AddComponent<SkelOtherProbe>();
    SceneObject& other = CreateObject("Other");
    // Same script type on another object, as a control: its count must stay 0.
    auto& elsewhere = other.AddComponent<SkelEventProbe>();
    auto& c = Make(o, "walk", R"([{"event": "step", "method": "F_Step"}, {"event": "land", "method": "F_Land"}])");
    ASSERT_EQ(c.eventMethods().size(), 2u);

    LogCapture log;
    Frames(10, 0.1f);  // one loop of walk: steps at 0.25 and 0.75
    EXPECT_EQ(a.steps, 2);
    EXPECT_EQ(b.steps, 2) << "every script that has the method";
    EXPECT_EQ(a.lands, 0) << "walk has no land event";
    EXPECT_EQ(elsewhere.steps, 0) << "only the skeleton's own object";

    // Events on any track, also of animations set later.
    c.animationState()->SetAnimation(1, "jump", false);
    // The jump lasts 0.5 s with land at its very end, so 0.6 s passes it, and without looping it
    // fires once.
    Frames(6, 0.1f);
    EXPECT_EQ(a.lands, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SkeletonEventMethodsTest, UnmappedEventsAreIgnoredAndMissingReceiversReportedOnce) {
    SceneObject& o = CreateObject("Model");
    auto& a = o.AddComponent<SkelEventProbe>();
    auto& c = Make(o, "walk", R"([{"event": "step", "method": "F_Nope"}])");
    (void)c;
    LogCapture log;
    // In 2.5 s the looping walk fires step five times, at 0.25, 0.75, 1.25, 1.75 and 2.25, yet the
    // error may appear only once.
    Frames(25, 0.1f);
    EXPECT_EQ(a.steps, 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "F_Nope"), 1);
    EXPECT_TRUE(log.Contains("step"));
    EXPECT_TRUE(log.Contains("Model"));
}

TEST_F(SkeletonEventMethodsTest, AMethodMayDestroyTheObject) {
    SceneObject& o = CreateObject("Model");
    o.AddComponent<SkelEventProbe>();
    // The walk fires step twice in one update: both run, then the object goes at the frame's end.
    Make(o, "walk", R"([{"event": "step", "method": "F_Gone"}])");
    // The Ref tests false once the object is gone, which the plain reference o could not tell.
    Ref<SceneObject> ref(&o);
    Frames(1, 0.9f);
    Frames(1, 0.1f);
    EXPECT_FALSE(ref) << "destroyed";
    // Keeps the loop running after the destruction, where a leftover update or callback would
    // touch a dead object.
    Frames(3, 0.5f);
}
