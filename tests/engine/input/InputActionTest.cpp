/*
 * Drives input actions end to end: text lines change the simulated devices, a frame evaluates the
 * enabled asset, and the callbacks or polled values are compared with what is expected. The
 * fixture logs each phase as a string, so one Step call is a whole frame and its answer is the
 * exact order of events. Handlers must be attached before the frame whose events they should see.
 * The last group works without the fixture and feeds small JSON texts to the parser, checking
 * which faults throw, which only warn, and that names match in any case.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "InputTestUtil.h"
#include "engine/core/Log.h"

using eng::InputAction;
using eng::InputActionAsset;
using eng::InputActionError;
using eng::Vec2;
using inputtest::Action;
using inputtest::Apply;
using inputtest::AssetText;
using inputtest::Binding;
using inputtest::Composite;
using inputtest::Frame;
using inputtest::Part;

namespace {

// The game-shaped asset, enabled, with every phase of every action logged as "J:started".
class Actions : public inputtest::InputTest {
protected:
    // The log handlers go on before Enable, so there is no moment when an enabled action could
    // report a phase that the log misses.
    void SetUp() override {
        InputTest::SetUp();
        asset = InputActionAsset::FromJson(inputtest::PlayAsset());
        for (InputAction* a : asset->actions()) Log(*a);
        asset->Enable();
    }
    // The asset goes first, while log and the shared input state its handlers refer to are still
    // there. Left to the destructor, it would outlive log, which is declared after it and so
    // destroyed before it. The pointer may already be null here, when a handler destroyed the
    // asset, and reset on null does nothing.
    void TearDown() override {
        asset.reset();
        InputTest::TearDown();
    }
    void Log(InputAction& a) {
        // Each handler captures its own copy of the name, so it does not depend on this local
        // string after Log returns.
        std::string n = a.name();
        a.started.Add([this, n](const InputAction::CallbackContext&) { log.push_back(n + ":started"); });
        a.performed.Add([this, n](const InputAction::CallbackContext&) { log.push_back(n + ":performed"); });
        a.canceled.Add([this, n](const InputAction::CallbackContext&) { log.push_back(n + ":canceled"); });
    }
    // Applies the lines, runs a frame, and answers what the actions reported, space separated,
    // leaving out the pointer actions and "Any" unless asked for.
    std::string Step(const std::vector<std::string>& lines, bool all = false) {
        // Clearing first means the answer covers this frame alone. Anything reported between two
        // steps, for example by a Disable call, is lost unless the test reads log itself before
        // stepping again.
        log.clear();
        Apply(lines);
        Frame();
        std::string out;
        for (const auto& l : log) {
            // rfind with position 0 is a prefix test, so "Pointer" drops Pointer, PointerDown and
            // PointerHeld alike. A new action whose name starts with "Pointer" or "Any" would
            // vanish from the default answer too.
            if (!all && (l.rfind("Pointer", 0) == 0 || l.rfind("Any", 0) == 0)) continue;
            out += (out.empty() ? "" : " ") + l;
        }
        return out;
    }
    // With true as the second argument an unknown name throws InputActionError, so a misspelt name
    // fails the test before the null result could be dereferenced.
    InputAction& A(const char* name) { return *asset->FindAction(name, true); }

    std::unique_ptr<InputActionAsset> asset;
    std::vector<std::string> log;
};

TEST_F(Actions, ParsesTheAssetShape) {
    EXPECT_EQ(asset->name(), "TestInput");
    ASSERT_EQ(asset->maps().size(), 1u);
    EXPECT_EQ(asset->maps()[0]->name(), "Play");
    EXPECT_EQ(asset->actions().size(), 8u);
    EXPECT_EQ(A("Move").type(), eng::InputActionType::Value);
    EXPECT_EQ(A("J").type(), eng::InputActionType::Button);
    EXPECT_TRUE(A("ESC").initialStateCheck());
    EXPECT_FALSE(A("J").initialStateCheck());
    // The composite and its eight parts, then the two sticks: the stored order is kept.
    auto move = A("Move").bindings();
    ASSERT_EQ(move.size(), 11u);
    EXPECT_TRUE(move[0]->isComposite);
    EXPECT_EQ(move[0]->path, "2DVector");
    EXPECT_EQ(move[8]->name, "right");
    EXPECT_EQ(move[10]->path, "<AndroidJoystick>/stick");
    // The composite entry itself adds no control: of the 11 bindings, eight parts and two sticks
    // give 10.
    EXPECT_EQ(A("Move").controls().size(), 10u);
    // The empty binding of J binds no control.
    EXPECT_EQ(A("J").bindings().size(), 3u);
    EXPECT_EQ(A("J").controls().size(), 2u);
    EXPECT_EQ(A("Any").controls().size(), 1u + eng::InputControl::MaxTouches);
}

// One lookup function takes a bare name, "map/action" or an id in braces. A miss answers null by
// default and throws only when the second argument asks for it.
TEST_F(Actions, FindsActionsByNameMapPathOrIdInAnyCase) {
    EXPECT_EQ(asset->FindAction("j"), &A("J"));
    EXPECT_EQ(asset->FindAction("play/esc"), &A("ESC"));
    EXPECT_EQ(asset->FindAction("{id-Move}"), &A("Move"));
    EXPECT_EQ(asset->FindActionMap("PLAY"), asset->maps()[0].get());
    EXPECT_EQ(asset->FindAction("Nope"), nullptr);
    EXPECT_THROW(asset->FindAction("Nope", true), InputActionError);
    EXPECT_THROW(asset->FindActionMap("Other", true), InputActionError);
    EXPECT_TRUE(asset->Contains(&A("J")));
    eng::InputBinding mask;
    mask.path = "<keyboard>/J";
    InputAction* owner = nullptr;
    // The index cannot be a position within J's own bindings, as J has only three of them. It
    // counts over a longer list, and the owner comes back separately through the second argument.
    EXPECT_EQ(asset->FindBinding(mask, &owner), 12);
    EXPECT_EQ(owner, &A("J"));
}

TEST_F(Actions, MovementVectorFromKeysAndSticks) {
    const struct {
        std::vector<std::string> lines;
        Vec2 expected;
    } cases[] = {
        {{"key down w"}, {0, 1}},
        {{"key down w", "key down d"}, {0.7071068f, 0.7071068f}},
        {{"key down upArrow", "key down rightArrow"}, {0.7071068f, 0.7071068f}},
        {{"key down w", "key down upArrow"}, {0, 1}},
        {{"key down w", "key down s"}, {0, 0}},
        {{"key down a", "key down rightArrow"}, {0, 0}},
        {{"key down s", "key down leftArrow"}, {-0.7071068f, -0.7071068f}},
        {{"pad stick left 0.525 0"}, {0.5f, 0}},
        {{"pad stick left 0.05 -0.08"}, {0, 0}},  // a resting stick: exactly zero
        {{"joy stick 0 -1"}, {0, -1}},
        {{"pad stick left 0.3 0", "key down w"}, {0, 1}},  // the most actuated binding wins
        {{"pad stick left 0.525 0", "joy stick 0 -0.725"}, {0, -0.75f}},
    };
    for (const auto& c : cases) {
        // The cases share one enabled asset and one set of devices, so without the reset the keys
        // of one case would still be held in the next.
        eng::InputDevices::Get().Reset();
        Step(c.lines);
        Vec2 v = A("Move").ReadValue<Vec2>();
        std::string what = ::testing::PrintToString(c.lines);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5) << what;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5) << what;
        // Read as a float, a vector action answers its length, so (0, -0.75) reads as 0.75 and the
        // sign is gone.
        EXPECT_NEAR(A("Move").ReadValue<float>(), glm::length(c.expected), 1e-5) << what;
    }
}

// Each inner list is one frame, matched by index with one expected string. A button reports
// started and performed on the press and then stays quiet until the release, while a value action
// reports performed again whenever its value changes. In the modifier case buttonWest with the
// trigger at 0.3 gives J alone. At 0.8 Skill joins in, and J, already held, reports nothing new.
// Dropping the trigger to 0 cancels Skill and leaves J held.
TEST_F(Actions, PhasesFrameByFrame) {
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> frames;
        std::vector<std::string> expected;
    } cases[] = {
        {"press, hold, release",
         {{"key down j"}, {}, {"key up j"}, {}},
         {"J:started J:performed", "", "J:canceled", ""}},
        {"press and release within one frame", {{"key down j", "key up j"}}, {"J:started J:performed J:canceled"}},
        {"release and press again within one frame",
         {{"key down j"}, {"key up j", "key down j"}, {"key up j"}},
         {"J:started J:performed", "J:canceled J:started J:performed", "J:canceled"}},
        {"two bindings held together act as one",
         {{"pad down buttonWest"}, {"key down j"}, {"pad up buttonWest"}, {"key up j"}},
         {"J:started J:performed", "", "", "J:canceled"}},
        {"modifier combo needs the trigger past its press point",
         {{"pad trigger right 0.3", "pad down buttonWest"}, {"pad trigger right 0.8"}, {"pad trigger right 0"}},
         {"J:started J:performed", "Skill:started Skill:performed", "Skill:canceled"}},
        {"value: started, performed on each change, canceled at zero",
         {{"key down w"}, {}, {"key down d"}, {"key up w", "key up d"}},
         {"Move:started Move:performed", "", "Move:performed", "Move:canceled"}},
        {"value from a stick",
         {{"pad stick left 1 0"}, {"pad stick left 0.05 0"}},
         {"Move:started Move:performed", "Move:canceled"}},
        {"unplugging a pad releases what it held",
         {{"pad down start"}, {"pad disconnect"}},
         {"ESC:started ESC:performed", "ESC:canceled"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::InputDevices::Get().Reset();
        // An empty frame lets the actions settle on the reset devices, so a cancel left over from
        // the previous case cannot show up in frame 0.
        Step({});
        for (size_t i = 0; i < c.frames.size(); ++i) EXPECT_EQ(Step(c.frames[i]), c.expected[i]) << "frame " << i;
    }
}

// Evaluation must not hang on scaled time, or input would go dead whenever the game is paused by a
// time scale of 0.
TEST_F(Actions, CallbacksFireAtTimeScaleZero) {
    eng::Time::setTimeScale(0);
    EXPECT_EQ(Step({"key down j"}), "J:started J:performed");
    EXPECT_EQ(Step({"key up j"}), "J:canceled");
}

TEST_F(Actions, ContextCarriesPhaseValueAndControl) {
    std::vector<InputAction::CallbackContext> seen;
    // push_back copies the context, so it can be examined after the callback has returned. This
    // handler runs beside the logging one that the fixture attached.
    A("Move").performed.Add([&](const InputAction::CallbackContext& c) { seen.push_back(c); });
    Step({"key down d"});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].action, &A("Move"));
    EXPECT_EQ(seen[0].phase, eng::InputActionPhase::Performed);
    EXPECT_EQ(seen[0].ReadValue<Vec2>(), Vec2(1, 0));
    ASSERT_TRUE(seen[0].hasControl);
    // For a composite the control is the key that caused the change, not the composite or its
    // path.
    EXPECT_EQ(seen[0].control.path(), "<Keyboard>/d");
}

// The "this frame" queries hold for a single evaluation, whereas IsPressed and ReadValue follow
// the held state. The last step presses and releases in one frame, so a query that looked only at
// the final button state would miss the click.
TEST_F(Actions, PerformedThisFrameLastsOneFrame) {
    Step({"mouse down"});
    EXPECT_TRUE(A("PointerDown").WasPerformedThisFrame());
    EXPECT_TRUE(A("PointerDown").IsPressed());
    EXPECT_FLOAT_EQ(A("PointerHeld").ReadValue<float>(), 1);  // same binding, other action
    Step({});
    EXPECT_FALSE(A("PointerDown").WasPerformedThisFrame());
    Step({"mouse up"});
    EXPECT_TRUE(A("PointerDown").WasReleasedThisFrame());
    EXPECT_FLOAT_EQ(A("PointerHeld").ReadValue<float>(), 0);
    // A click inside one frame still counts as performed in that frame.
    Step({"mouse down", "mouse up"});
    EXPECT_TRUE(A("PointerDown").WasPerformedThisFrame());
}

// A tap is known only once the finger lifts. PointerDown therefore stays quiet on the touch down,
// starts in the frame of the touch up, and is canceled one frame later although no further input
// arrives. The position is available from the first frame, so a handler of the press already finds
// the pointer in place.
TEST_F(Actions, Touch0TapDrivesPointerDown) {
    Step({"touch down 0 300 400"});
    EXPECT_FALSE(A("PointerDown").WasPerformedThisFrame());
    EXPECT_EQ(A("Pointer").ReadValue<Vec2>(), Vec2(300, 400));
    EXPECT_EQ(Step({"touch up 0"}, true), "PointerDown:started PointerDown:performed "
                                           "PointerHeld:started PointerHeld:performed Any:canceled");
    EXPECT_TRUE(A("PointerDown").WasPerformedThisFrame());
    EXPECT_FLOAT_EQ(A("PointerHeld").ReadValue<float>(), 1);
    EXPECT_EQ(Step({}, true), "PointerDown:canceled PointerHeld:canceled");
    EXPECT_FALSE(A("PointerDown").WasPerformedThisFrame());

    // A tap of a second finger is touch1's, not touch0's; a long press is no tap.
    Step({"touch down 0 10 10", "touch tap 1 20 20"});
    EXPECT_FALSE(A("PointerDown").WasPerformedThisFrame());
    // Half a second passes with finger 0 still down, which is too long for a tap, so lifting it
    // ends the press that Any reports and nothing else.
    Frame(0.5f);
    EXPECT_EQ(Step({"touch up 0"}, true), "Any:canceled");
}

// Positions are chosen by recency, not by magnitude as the movement vector is. By magnitude the
// old touch at (500, 900) would beat the mouse at (5, 5). When the virtual mouse is removed, the
// next most recent source takes over, which is the mouse with its last position.
TEST_F(Actions, PointerFollowsTheDeviceThatMovedLast) {
    Step({"mouse move 10 20"});
    EXPECT_EQ(A("Pointer").ReadValue<Vec2>(), Vec2(10, 20));
    Step({"touch down 0 500 900"});
    EXPECT_EQ(A("Pointer").ReadValue<Vec2>(), Vec2(500, 900));
    Step({"touch up 0", "mouse move 5 5"});  // closer to the origin, but newer
    EXPECT_EQ(A("Pointer").ReadValue<Vec2>(), Vec2(5, 5));
    Step({"vmouse move 60 70"});
    EXPECT_EQ(A("Pointer").ReadValue<Vec2>(), Vec2(60, 70));
    Step({"vmouse remove"});
    EXPECT_EQ(A("Pointer").ReadValue<Vec2>(), Vec2(5, 5));
}

TEST_F(Actions, InitialStateCheckReportsHeldControlsOnlyWhereAsked) {
    // The keys go down while the asset is disabled, so none of them is seen as a press. The
    // reports for held controls come from the next evaluation and not from Enable itself,
    // otherwise the clear inside Step would have dropped them.
    asset->Disable();
    Step({"key down escape", "key down j", "key down w"});
    asset->Enable();
    // ESC and Move check the initial state; J does not, and waits for a fresh press.
    EXPECT_EQ(Step({}), "Move:started Move:performed ESC:started ESC:performed");
    EXPECT_EQ(A("Move").ReadValue<Vec2>(), Vec2(0, 1));
    EXPECT_FALSE(A("J").IsPressed());
    // J never started, so letting go of the key has nothing to cancel.
    EXPECT_EQ(Step({"key up j"}), "");
    EXPECT_EQ(Step({"key down j"}), "J:started J:performed");
}

TEST_F(Actions, DisableCancelsAndSilences) {
    Step({"key down j", "key down w"});
    log.clear();
    A("J").Disable();
    // Disable cancels on the spot, without a frame. That is why log is read directly and was
    // cleared of the press beforehand.
    EXPECT_THAT(log, ::testing::ElementsAre("J:canceled"));
    EXPECT_EQ(A("J").phase(), eng::InputActionPhase::Disabled);
    EXPECT_EQ(A("J").ReadValue<float>(), 0);
    // Move is still enabled and held by w here. It stays silent because its value does not change.
    EXPECT_EQ(Step({"key up j", "key down j"}), "");
    asset->Disable();
    EXPECT_FALSE(asset->enabled());
    EXPECT_EQ(A("Move").ReadValue<Vec2>(), Vec2(0, 0));
}

// Both assets watch the same devices, but enabling, phases and handlers belong to each one alone.
// The release and second press are needed because the key was already down when the second asset
// was enabled.
TEST_F(Actions, AssetsFromTheSameTextKeepTheirOwnState) {
    auto other = InputActionAsset::FromJson(inputtest::PlayAsset());
    InputAction& j2 = *other->FindAction("J");
    int presses = 0;
    j2.started.Add([&](const InputAction::CallbackContext&) { ++presses; });
    EXPECT_EQ(Step({"key down j"}), "J:started J:performed");  // the second asset is not enabled
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(j2.IsPressed());
    other->Enable();  // J has no initial check: the held key is not a press for it
    Step({"key up j"});
    Step({"key down j"});
    EXPECT_EQ(presses, 1);
    other->Disable();
    EXPECT_TRUE(A("J").IsPressed());
}

// Handlers can do awkward things while the event is being fired. An exception is logged as an
// error and the later handlers still run, so the third counter reaches 1.
TEST_F(Actions, HandlersMayUnsubscribeThrowOrDestroyTheAsset) {
    eng::LogCapture capture;
    InputAction& j = A("J");
    int second = 0, third = 0;
    int secondId = 0;
    j.started.Add([&](const InputAction::CallbackContext&) { throw std::runtime_error("boom"); });
    // The id is known only after Add returns, so the lambda captures the variable by reference and
    // reads the id when it fires.
    secondId = j.started.Add([&](const InputAction::CallbackContext&) {
        ++second;
        j.started.Remove(secondId);  // removing itself while firing
    });
    j.started.Add([&](const InputAction::CallbackContext&) { ++third; });
    Step({"key down j"});
    EXPECT_EQ(capture.Count(eng::LogLevel::Error, "boom"), 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(third, 1);

    // An owner's handlers go together.
    int owned = 0;
    int tag = 0;
    j.canceled.Add([&](const InputAction::CallbackContext&) { ++owned; }, &tag);
    j.canceled.Add([&](const InputAction::CallbackContext&) { ++owned; }, &tag);
    // The address of tag serves purely as a key. The answer is 2 and not 3 because the fixture's
    // own canceled handler was added without an owner and stays.
    EXPECT_EQ(j.canceled.RemoveOwner(&tag), 2);

    // A handler that destroys its own asset ends the evaluation safely; other assets still run.
    auto other = InputActionAsset::FromJson(inputtest::PlayAsset());
    other->Enable();
    bool otherSaw = false;
    other->FindAction("ESC")->started.Add([&](const InputAction::CallbackContext&) { otherSaw = true; });
    // After this handler has run, j and every other reference into the asset dangle, so nothing
    // below may use them. The second asset listens to the same key, which shows that the
    // evaluation carries on past the destroyed one.
    A("ESC").started.Add([&](const InputAction::CallbackContext&) { asset.reset(); });
    Step({"key down escape"});
    EXPECT_EQ(asset, nullptr);
    EXPECT_TRUE(otherSaw);
}

// Unlike Disable, a system reset reports no cancel and leaves the actions enabled. A second key
// down then counts as a fresh press even though no key up was sent.
TEST_F(Actions, ResetSilentlyReturnsActionsToWaiting) {
    Step({"key down j"});
    log.clear();
    eng::InputSystem::Get().Reset();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(A("J").phase(), eng::InputActionPhase::Waiting);
    EXPECT_TRUE(A("J").enabled());
    EXPECT_EQ(Step({"key down j"}), "J:started J:performed");
}

// The mask acts on an asset that is already enabled: J ignores its key and still answers to the
// pad. Passing nullopt lifts the mask and J has both its controls again.
TEST_F(Actions, DeviceMaskLimitsBindings) {
    asset->SetDevices(std::vector<eng::InputDeviceKind>{eng::InputDeviceKind::Gamepad});
    EXPECT_EQ(Step({"key down j"}), "");
    EXPECT_EQ(Step({"pad down buttonWest"}), "J:started J:performed");
    asset->SetDevices(std::nullopt);
    EXPECT_EQ(A("J").controls().size(), 2u);
}

// ---- asset format errors ---------------------------------------------------------------------

TEST(InputActionAssetFormat, FaultsNameTheirPlace) {
    auto one = [](eng::Json binding) {
        return AssetText({Action("A", "Button")}, {binding});
    };
    const struct {
        std::string text;
        const char* where;
    } cases[] = {
        {"{ not json", "does not parse"},
        {"[]", "top level"},
        {R"({"name":"x"})", "maps"},
        {R"({"maps":[{"actions":[]}]})", "maps[0].name"},
        {AssetText({Action("A", "PassThrough")}, {}), "maps[0].actions[0].type"},
        {AssetText({Action("A", "Button"), Action("a", "Value")}, {}), "maps[0].actions[1].name"},
        {one(Composite("A", "3DVector", "x")), "maps[0].bindings[0].path"},
        {one(Part("A", "up", "<Keyboard>/w")), "maps[0].bindings[0]"},
        {AssetText({Action("A", "Value")}, {Composite("A", "2DVector", "x"), Part("A", "forward", "<Keyboard>/w")}),
         "maps[0].bindings[1].name"},
        {AssetText({Action("A", "Value")}, {Composite("A", "OneModifier", "x"), Part("A", "up", "<Keyboard>/w")}),
         "maps[0].bindings[1].name"},
        {R"({"maps":[{"name":"m","actions":[{"name":"A","initialStateCheck":"yes"}]}]})",
         "maps[0].actions[0].initialStateCheck"},
        {R"({"maps":[{"name":"m","bindings":[{"path":5}]}]})", "maps[0].bindings[0].path"},
    };
    for (const auto& c : cases) {
        try {
            InputActionAsset::FromJson(c.text);
            // Reached only when the text was accepted. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const InputActionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
    }
}

TEST(InputActionAssetFormat, CompositePartsAndModesIgnoreCase) {
    auto asset = InputActionAsset::FromJson(AssetText(
        {Action("Dir", "Value"), Action("Combo", "Button")},
        {Composite("Dir", "2dvector(mode=2)", "analog"), Part("Dir", "RIGHT", "<Gamepad>/leftStick/right"),
         Part("Dir", "Up", "<Gamepad>/leftStick/up"), Composite("Combo", "onemodifier", "c"),
         Part("Combo", "MODIFIER", "<Keyboard>/leftCtrl"), Part("Combo", "binding", "<Keyboard>/z")}));
    asset->Enable();
    // There is no fixture here to restore the shared input system, so the test resets it before
    // and after. The asset stays enabled through the reset, so the order of these two calls does
    // no harm.
    eng::InputSystem::Get().Reset();
    inputtest::Apply({"pad stick left 0.525 0", "key down leftCtrl", "key down z"});
    Frame();
    Vec2 v = asset->FindAction("Dir")->ReadValue<Vec2>();
    EXPECT_NEAR(v.x, 0.5f, 1e-5);  // analog mode keeps the part's strength
    EXPECT_NEAR(v.y, 0.0f, 1e-5);
    EXPECT_TRUE(asset->FindAction("Combo")->IsPressed());
    eng::InputSystem::Get().Reset();
}

// Such bindings are reported but do not reject the asset, in contrast to the format faults above.
// The capture has to exist before FromJson, because the warnings are issued during parsing.
TEST(InputActionAssetFormat, UnknownControlsWarnAndBindNothing) {
    eng::LogCapture capture;
    auto asset = InputActionAsset::FromJson(
        AssetText({Action("A", "Button")}, {Binding("A", "<Keyboard>/hyper"), Binding("A", ""), Binding("B", "<Keyboard>/b")}));
    EXPECT_EQ(capture.Count(eng::LogLevel::Warning, "<Keyboard>/hyper"), 1);
    EXPECT_EQ(capture.Count(eng::LogLevel::Warning, "no action \"B\""), 1);
    EXPECT_EQ(capture.entries().size(), 2u);  // the empty path is silent
    EXPECT_TRUE(asset->FindAction("A")->controls().empty());
}

}  // namespace
