// Animator: keyed properties, method-name events, bool and trigger parameters with
// transitions, Play at a normalised time, scaled and real time, load errors.
#include <gtest/gtest.h>

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Script.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "support/WorldFixture.h"

using namespace eng;

// Tests the animator on a small scene: a Portal object with this probe and the animator, and a
// child named Lid whose position, colour and flip are animated. The controller is parsed from JSON
// text in the fixture's set-up, before the objects are made. Tests set parameters or call Play,
// advance frames of a chosen length, and read the state name, the lid's pose and the probe's
// counters. The probe binds its methods by name, which is how the controller's events find them.
class AnimProbe : public Script {
public:
    int opened = 0, ticks = 0;
    void F_Opened() { ++opened; }
    void F_Tick() { ++ticks; }
    void Bind(Fields& f) override {
        Script::Bind(f);
        f.method("F_Opened", &AnimProbe::F_Opened).method("F_Tick", &AnimProbe::F_Tick);
    }
};
ENG_REGISTER(AnimProbe);

namespace {

// The first state moves the lid from 1 to 0 in 0.5 s and the second moves it back while fading and
// flipping it, so halfway through either the lid is at 0.5. A track without a path, as in Spin,
// acts on the animator's own object. Kicked has no tracks and serves only to test the trigger and
// the exit time.
const char* kLid = R"({"type": "AnimatorController",
  "parameters": [{"name": "启用", "type": "Bool", "default": true}, {"name": "是打开", "type": "Bool"},
                 {"name": "Kick", "type": "Trigger"}],
  "layers": [{"defaultState": "关闭",
    "states": [
      {"name": "关闭", "length": 0.5, "tracks": [{"path": "Lid", "property": "position.y", "keys": [[0, 1], [0.5, 0]]}]},
      {"name": "打开", "length": 0.5,
       "tracks": [{"path": "Lid", "property": "position.y", "keys": [[0, 0], [0.5, 1]]},
                  {"path": "Lid", "property": "SpriteRenderer.color.a", "keys": [[0, 1], [0.5, 0.2]]},
                  {"path": "Lid", "property": "SpriteRenderer.flipX", "keys": [[0, false], [0.25, true]]}],
       "events": [{"time": 0.5, "method": "F_Opened"}]},
      {"name": "Spin", "length": 1, "loop": true,
       "tracks": [{"property": "rotation.z", "keys": [[0, 0], [1, 360]]}],
       "events": [{"time": 0, "method": "F_Tick"}, {"time": 0.5, "method": "F_Tick"}]},
      {"name": "Kicked", "length": 0.2}],
    "transitions": [
      {"from": "关闭", "to": "打开", "conditions": [{"param": "是打开"}, {"param": "启用"}]},
      {"from": "打开", "to": "关闭", "conditions": [{"param": "是打开", "mode": "IfNot"}]},
      {"from": "Any", "to": "Kicked", "conditions": [{"param": "Kick"}]},
      {"from": "Kicked", "to": "关闭", "hasExitTime": true, "exitTime": 1}]}]})";

}  // namespace

class AnimatorTest : public testing_support::WorldTest {
protected:
    // The lid has to be a child of the animator's object under exactly this name, because the
    // tracks find it by the path \"Lid\".
    void SetUp() override {
        WorldTest::SetUp();
        std::vector<std::string> errors;
        // The cast gives null if loading failed or produced another kind of asset, which the next
        // check catches before the pointer is used.
        controller = std::dynamic_pointer_cast<AnimatorController>(
            Resources::AssetFromJson(Json::parse(kLid), "lid.json", errors));
        ASSERT_TRUE(controller);
        ASSERT_TRUE(errors.empty()) << errors.front();
        SceneObject& o = CreateObject("Portal");
        probe = &o.AddComponent<AnimProbe>();
        SceneObject& lid = CreateObject("Lid");
        lid.transform().SetParent(&o.transform());
        lidRenderer = &lid.AddComponent<SpriteRenderer>();
        animator = &o.AddComponent<Animator>();
        animator->controller = controller;
    }
    float LidY() const { return lidRenderer->transform().localPosition().y; }

    std::shared_ptr<AnimatorController> controller;
    AnimProbe* probe = nullptr;
    SpriteRenderer* lidRenderer = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, BoolsDriveTransitionsAndKeysAreApplied) {
    EXPECT_EQ(animator->currentState(), "关闭");
    Frames(1, 0.25f);
    EXPECT_NEAR(LidY(), 0.5f, 1e-4);
    // The last argument is normalised time, so 1 means 0.5 s in this state. The following frame of
    // length 0 applies that pose without moving time on.
    animator->Play("关闭", 0, 1);  // the end of the closed state
    Frames(1, 0.0f);
    EXPECT_NEAR(LidY(), 0.0f, 1e-4);

    animator->SetBool("是打开", true);
    // The transition and the advance happen in the same frame: the new state is already 0.25 s in,
    // which gives alpha 1 - 0.8 / 2 = 0.6 and reaches the flip's key exactly.
    Frames(1, 0.25f);
    EXPECT_EQ(animator->currentState(), "打开");
    EXPECT_NEAR(LidY(), 0.5f, 1e-4);
    EXPECT_NEAR(lidRenderer->color.a, 0.6f, 1e-4) << "a component's field, by name";
    EXPECT_TRUE(lidRenderer->flipX) << "booleans switch at their key";
    EXPECT_EQ(probe->opened, 0);
    // Time runs on to 1 s, twice the state's length. The event at 0.5 s is passed once and the lid
    // holds its last key.
    Frames(3, 0.25f);
    EXPECT_EQ(probe->opened, 1) << "an event fires once in a state that does not loop";
    EXPECT_NEAR(LidY(), 1.0f, 1e-4);
    EXPECT_GT(animator->normalizedTime(), 1.0f);

    // Both conditions must hold.
    animator->SetBool("是打开", false);
    Frames(1, 0.1f);
    EXPECT_EQ(animator->currentState(), "关闭");
    // Cleared before the other bool is set, so at no frame do both conditions hold.
    animator->SetBool("启用", false);
    animator->SetBool("是打开", true);
    Frames(2, 0.1f);
    EXPECT_EQ(animator->currentState(), "关闭");
    EXPECT_TRUE(animator->GetBool("是打开"));
    EXPECT_FALSE(animator->GetBool("启用"));
}

TEST_F(AnimatorTest, LoopingEventsFireEveryCycleFromTheEntryOn) {
    animator->Play("Spin");
    Frames(10, 0.25f);  // 2.5 s: ticks at 0, 0.5, 1, 1.5, 2, 2.5
    EXPECT_EQ(probe->ticks, 6);
    // 2.5 s is two full turns and a half, and half of 360 is 180.
    EXPECT_NEAR(animator->transform().localEulerAngles().z, 180.0f, 1e-2);
    // A restart would fire the entry event again and make the count 7. Time moves from 2.5 to 2.75
    // s instead, where no event lies.
    animator->Play("Spin");  // already there: time kept
    Frames(1, 0.25f);
    EXPECT_EQ(probe->ticks, 6);
    animator->Play("Spin", 0, 0.0f);  // from the beginning: the entry event again
    Frames(1, 0.1f);
    EXPECT_EQ(probe->ticks, 7);
}

TEST_F(AnimatorTest, UpdateModeChoosesScaledOrRealTime) {
    Time::setTimeScale(0);
    Frames(2, 0.125f);
    EXPECT_NEAR(LidY(), 1.0f, 1e-4) << "scaled time stands still at time scale 0";
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    // Only these two frames count, 0.25 s in all. Had the earlier frames moved the state on as
    // well, the lid would already be at 0.
    Frames(2, 0.125f);
    EXPECT_NEAR(LidY(), 0.5f, 1e-4);
    // The time scale is a static setting, so it is put back to 1.
    Time::setTimeScale(1);
}

TEST_F(AnimatorTest, TriggersAreConsumedAndExitTimesReturn) {
    animator->SetTrigger("Kick");
    Frames(1, 0.05f);
    EXPECT_EQ(animator->currentState(), "Kicked");
    EXPECT_FALSE(animator->GetBool("Kick")) << "consumed by the transition";
    // Together with the first frame this makes 0.2 s, the full length of Kicked, and the state is
    // still current. The next two frames carry it past its exit time of 1.
    Frames(3, 0.05f);
    EXPECT_EQ(animator->currentState(), "Kicked");
    Frames(2, 0.05f);
    EXPECT_EQ(animator->currentState(), "关闭") << "left at its exit time";
}

TEST_F(AnimatorTest, MistakesAreReportedNotFatal) {
    LogCapture log;
    animator->Play("NoSuchState");
    EXPECT_EQ(animator->currentState(), "关闭");
    animator->SetBool("NoSuchParam", true);
    EXPECT_EQ(log.Count(LogLevel::Warning, "NoSuchState"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "NoSuchParam"), 1);

    // An event nobody handles is reported once.
    Destroy(*probe);
    World::Get().FlushDestroyed();
    animator->SetBool("是打开", true);
    Frames(4, 0.25f);
    Frames(1, 0.25f);
    EXPECT_EQ(log.Count(LogLevel::Error, "F_Opened"), 1);

    // Load errors name the file and the place.
    std::vector<std::string> errors;
    // Holds three mistakes: a default state that does not exist, a second state named A and a
    // transition to an unknown B. All are collected in one load instead of stopping at the first.
    Resources::AssetFromJson(Json::parse(R"({"type": "AnimatorController", "layers": [{"defaultState": "X",
        "states": [{"name": "A"}, {"name": "A"}], "transitions": [{"from": "A", "to": "B"}]}]})"),
                             "bad.json", errors);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("bad.json: /layers/0"), std::string::npos) << errors[0];
}
