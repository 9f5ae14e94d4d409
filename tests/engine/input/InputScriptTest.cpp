/*
 * Checks the input script text format first and then what happens when a script is played or a
 * session is recorded. The parse tests need no engine state: text goes in, and entries with a time
 * and an event, or an error, come out. The playing tests share the Scripted fixture, which logs
 * two actions with their frame numbers. A script is handed to the one InputSystem, frames are run,
 * and the log shows when its events took effect. The recording test closes the loop by feeding SDL
 * events in, reading the file they produce and replaying it to the same log.
 */
#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "InputTestUtil.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"

using eng::InputAction;
using eng::InputScript;
using eng::InputSystem;
using inputtest::Frame;

namespace {

// Parsing fills in what a line leaves out and evens out its spelling: "pad stick left" gains pad
// index 0, "mouse down" gains the left button, and "J" becomes "j". A path keeps its inner space
// ("out/shot 1.png") but loses trailing blanks, and text from # on is dropped.
TEST(InputScriptParse, LinesBecomeTimedEvents) {
    const struct {
        const char* line;
        bool byFrame;
        double when;
        const char* canonical;
        eng::InputEvent::Type type;
    } cases[] = {
        {"0.5 key down J", false, 0.5, "key down j", eng::InputEvent::Type::KeyDown},
        {"2s key tap escape", false, 2, "key tap escape", eng::InputEvent::Type::KeyTap},
        {"f30 pad stick left 0.5 -1", true, 30, "pad 0 stick left 0.5 -1", eng::InputEvent::Type::PadStick},
        {"F3 pad 1 down buttonSouth", true, 3, "pad 1 down buttonSouth", eng::InputEvent::Type::PadDown},
        {"f3 pad trigger right 0.75", true, 3, "pad 0 trigger right 0.75", eng::InputEvent::Type::PadTrigger},
        {"1 pad down dpad/left", false, 1, "pad 0 down dpad/left", eng::InputEvent::Type::PadDown},
        {"1 mouse move 10 20.5", false, 1, "mouse move 10 20.5", eng::InputEvent::Type::MouseMove},
        {"1 mouse down", false, 1, "mouse down left", eng::InputEvent::Type::MouseDown},
        {"1 mouse up right", false, 1, "mouse up right", eng::InputEvent::Type::MouseUp},
        {"1 touch down 2 100 200", false, 1, "touch down 2 100 200", eng::InputEvent::Type::TouchDown},
        {"1 touch up 2", false, 1, "touch up 2", eng::InputEvent::Type::TouchUp},
        {"1 touch tap 0 5 6", false, 1, "touch tap 0 5 6", eng::InputEvent::Type::TouchTap},
        {"1 joy stick 0 1", false, 1, "joy 0 stick 0 1", eng::InputEvent::Type::JoyStick},
        {"1 joy 2 down 3", false, 1, "joy 2 down 3", eng::InputEvent::Type::JoyDown},
        {"1 vmouse move 1 2", false, 1, "vmouse move 1 2", eng::InputEvent::Type::VMouseMove},
        {"1 vmouse remove", false, 1, "vmouse remove", eng::InputEvent::Type::VMouseRemove},
        {"f0 screen 1080 1920", true, 0, "screen 1080 1920", eng::InputEvent::Type::Screen},
        {"f7 dt 0.016", true, 7, "dt 0.016", eng::InputEvent::Type::FrameDelta},
        {"3 screenshot out/shot 1.png   ", false, 3, "screenshot out/shot 1.png", eng::InputEvent::Type::Command},
        {"3 dump state.json # after the boss", false, 3, "dump state.json", eng::InputEvent::Type::Command},
    };
    for (const auto& c : cases) {
        InputScript s;
        std::string error;
        ASSERT_TRUE(InputScript::Parse(c.line, &s, &error)) << c.line << ": " << error;
        // Fatal on purpose, since the next line indexes entry 0.
        ASSERT_EQ(s.entries().size(), 1u) << c.line;
        const auto& e = s.entries()[0];
        EXPECT_EQ(e.byFrame, c.byFrame) << c.line;
        // One column serves both clocks. "f30" is compared through the frame field as 30.0 and
        // "0.5" through seconds. The values in the table are exactly representable, so plain
        // equality works.
        EXPECT_EQ(c.byFrame ? double(e.frame) : e.seconds, c.when) << c.line;
        EXPECT_EQ(e.event.type, c.type) << c.line;
        EXPECT_EQ(e.event.ToString(), c.canonical) << c.line;
        // The canonical text parses to the same event (what the recorder relies on).
        eng::InputEvent again;
        // An event's text carries no time, so it goes through InputEvent::Parse and not the script
        // parser. "1 mouse down", for example, becomes "mouse down left", which must parse and
        // print as itself.
        ASSERT_TRUE(eng::InputEvent::Parse(e.event.ToString(), &again, &error)) << error;
        EXPECT_EQ(again.ToString(), c.canonical);
    }
}

TEST(InputScriptParse, CommentsBlankLinesAndRelativeTimes) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("# a script\n\n1 key down j\n  +0.25 key up j  # let go\r\n"
                                   "f10 key down k\n+f5 key up k\n",
                                   &s, &error))
        << error;
    ASSERT_EQ(s.entries().size(), 4u);
    EXPECT_EQ(s.entries()[1].seconds, 1.25);
    EXPECT_EQ(s.entries()[1].line, 4);
    EXPECT_EQ(s.entries()[3].frame, 15);
}

// Each text must fail and mention its reason. The match is on a substring, so rows without "line
// N" pin down the reason alone. The last row mixes clocks: +0.5 seconds cannot be added to an
// entry timed by frame number.
TEST(InputScriptParse, ErrorsNameTheLine) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"key down j", "line 1: expected a time"},
        {"1 key down", "line 1: unknown key \"\""},
        {"1 key push j", "line 1: key: expected down, up or tap"},
        {"\n1 key down nokey", "line 2: unknown key \"nokey\""},
        {"1 touch down a 1 2", "bad touch id"},
        {"1 touch down 0 1", "missing y"},
        {"1 mouse move 1 nan", "bad y"},
        {"1 pad stick middle 0 0", "expected left or right"},
        {"1 pad down buttonMiddle", "unknown gamepad button"},
        {"1 joy down 40", "out of range"},
        {"1 key down j extra", "unexpected \"extra\""},
        {"-1 key down j", "expected a time"},
        {"1", "missing command"},
        {"f1 key down j\n+0.5 key up j", "line 2: a relative time must follow"},
    };
    for (const auto& c : cases) {
        InputScript s;
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, &s, &error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
    }
}

// ---- playing and recording -------------------------------------------------------------------

class Scripted : public inputtest::InputTest {
protected:
    // The base SetUp runs first, then the callbacks are attached, and the asset is enabled last so
    // that no change goes unlogged. The lambdas write to the fixture's log through this and hold
    // their own copy of the action name. Actions other than J and Move are not logged; tests query
    // them directly.
    void SetUp() override {
        InputTest::SetUp();
        asset = eng::InputActionAsset::FromJson(inputtest::PlayAsset());
        for (const char* n : {"J", "Move"}) {
            InputAction* a = asset->FindAction(n);
            std::string name = n;
            a->started.Add([this, name](const InputAction::CallbackContext&) {
                log.push_back(name + " started f" + std::to_string(eng::Time::frameCount()));
            });
            a->canceled.Add([this, name](const InputAction::CallbackContext&) {
                log.push_back(name + " canceled f" + std::to_string(eng::Time::frameCount()));
            });
        }
        asset->Enable();
    }
    // A parse failure is fatal for this helper but returns only from it, so the calling test still
    // runs on to its own checks.
    void Play(const char* text) {
        InputScript s;
        std::string error;
        ASSERT_TRUE(InputScript::Parse(text, &s, &error)) << error;
        InputSystem::Get().PlayScript(std::move(s));
    }
    // Frames count from 1 in a fresh test, so after Run(n) the current frame is n, and an event
    // timed f3 has been applied once Run(3) returns.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) Frame();
    }
    std::unique_ptr<eng::InputActionAsset> asset;
    std::vector<std::string> log;
};

TEST_F(Scripted, EventsApplyAtTheirSecondOrFrame) {
    // At 60 frames a second, 0.5 s is frame 30.
    Play("0.5 key down j\nf40 key up j\nf2 key tap d\n");
    // Runs past f40, the latest event, so that the player can report finished. The script lists
    // its events out of time order, with f2 last, and they still apply when due. The tap on d
    // holds the key for one frame: Move starts at f2 and is canceled at f3.
    Run(45);
    EXPECT_THAT(log, ::testing::ElementsAre("Move started f2", "Move canceled f3", "J started f30", "J canceled f40"));
    EXPECT_TRUE(InputSystem::Get().player().finished());
}

TEST_F(Scripted, TouchTapFromAScriptIsATap) {
    Play("f3 touch tap 0 200 300\n");
    Run(3);
    EXPECT_FALSE(asset->FindAction("PointerDown")->WasPerformedThisFrame());
    Run(1);  // released one frame later: a tap
    EXPECT_TRUE(asset->FindAction("PointerDown")->WasPerformedThisFrame());
    // The position outlives the touch: it still reads as the tapped point on the frame of the
    // release.
    EXPECT_EQ(asset->FindAction("Pointer")->ReadValue<eng::Vec2>(), eng::Vec2(200, 300));
}

TEST_F(Scripted, CommandsGoToTheRunnerAndUnknownOnesWarn) {
    eng::LogCapture capture;
    std::vector<std::string> commands;
    // The handler's return value says whether it knew the command; false for "dance" leads to the
    // warning. rfind(text, 0) == 0 is a "starts with" test, and the space in "screen " keeps it
    // from matching "screenshot".
    InputSystem::Get().player().SetCommandHandler([&](const std::string& c) {
        commands.push_back(c);
        return c.rfind("screenshot", 0) == 0 || c.rfind("screen ", 0) == 0;
    });
    Play("f1 screenshot a.png\nf2 dance\nf2 screen 800 600\n");
    Run(2);
    EXPECT_THAT(commands, ::testing::ElementsAre("screenshot a.png", "dance", "screen 800 600"));
    EXPECT_EQ(capture.Count(eng::LogLevel::Warning, "input script line 2: unknown command \"dance\""), 1);
    // The handler merely noted "screen 800 600" and returned true, so the new size comes from the
    // player applying the event itself.
    EXPECT_EQ(eng::InputDevices::Get().screenSize(), eng::Vec2(800, 600));
    // The player outlives this test and the handler refers to the local commands vector, so it
    // must be removed before the vector goes away.
    InputSystem::Get().player().SetCommandHandler(nullptr);
}

TEST_F(Scripted, ResetStopsTheScript) {
    Play("f5 key down j\n");
    Run(1);
    InputSystem::Get().Reset();
    // Ten more frames go well past f5, so J would have been logged had the script survived.
    Run(10);
    EXPECT_TRUE(log.empty());
}

TEST_F(Scripted, ARecordedSessionReplaysToTheSameResult) {
    std::string path = ::testing::TempDir() + "daru_input_record.txt";
    ASSERT_TRUE(InputSystem::Get().StartRecording(path));
    eng::InputDevices& d = eng::InputDevices::Get();
    // Zeroes the whole event and sets just the type and scancode, then takes the same entry point
    // as real SDL input.
    auto key = [&](Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        d.HandleSdlEvent(&e);
    };
    auto axis = [&](int value) {  // a pad that is not open through SDL: not recorded
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 99;
        e.caxis.value = Sint16(value);
        d.HandleSdlEvent(&e);
    };
    // Frames of uneven length, as a window gives them; events arrive during phase 1.
    const float deltas[] = {0.016f, 0.017f, 0.02f, 0.015f, 0.033f, 0.016f, 0.016f};
    // Loop index f is frame f + 1, because BeginFrame advances the counter first: the J press at f
    // == 1 is recorded as "f2 key down j". Events go in between PlatformEvents and Evaluate so
    // that the actions see them in the same frame.
    for (int f = 0; f < 7; ++f) {
        eng::Time::BeginFrame(deltas[f]);
        InputSystem::Get().PlatformEvents();
        if (f == 1) key(SDL_KEYDOWN, SDL_SCANCODE_J);
        if (f == 2) key(SDL_KEYDOWN, SDL_SCANCODE_W), axis(20000);
        if (f == 4) key(SDL_KEYUP, SDL_SCANCODE_J), key(SDL_KEYUP, SDL_SCANCODE_W);
        InputSystem::Evaluate();
    }
    InputSystem::Get().StopRecording();
    // A copy, because the log is cleared and filled again by the replay.
    auto live = log;

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The screen size is written at f0, ahead of the first frame, so a replay starts from the same
    // size.
    EXPECT_THAT(text.str(), ::testing::HasSubstr("f0 screen 540 960\n"));
    EXPECT_THAT(text.str(), ::testing::HasSubstr("f2 key down j\n"));
    EXPECT_THAT(text.str(), ::testing::HasSubstr("f5 key up w\n"));
    EXPECT_THAT(text.str(), ::testing::HasSubstr("f5 dt 0.033\n"));
    EXPECT_THAT(text.str(), ::testing::Not(::testing::HasSubstr("pad")));

    // Replay headless, at the recorded pace.
    InputSystem::Get().Reset();
    // Restarts frame numbers and the clock; the f-times in the file count from the start of the
    // recording.
    eng::Time::Reset();
    log.clear();
    std::string error;
    ASSERT_TRUE(InputSystem::Get().PlayScript(path, &error)) << error;
    auto& player = InputSystem::Get().player();
    for (int f = 1; f <= 7; ++f) {
        // Frame numbers here are 1-based like the file's: RecordedDelta(5) gives the 0.033 of
        // deltas[4].
        auto dt = player.RecordedDelta(f);
        ASSERT_TRUE(dt.has_value()) << f;
        Frame(*dt);
    }
    EXPECT_EQ(log, live);
    // Spelling the log out stops two empty logs from passing as equal. J is released before W in
    // frame 5, yet Move is canceled first: callbacks come from Evaluate, not from the order of key
    // events.
    EXPECT_THAT(live, ::testing::ElementsAre("J started f2", "Move started f3", "Move canceled f5", "J canceled f5"));
    // The leading double makes the whole sum run in double, as the float deltas are widened one by
    // one.
    EXPECT_DOUBLE_EQ(eng::Time::unscaledTime(), double(0.016f) + 0.017f + 0.02f + 0.015f + 0.033f + 0.016f + 0.016f);
    std::remove(path.c_str());
}

TEST(InputScriptFile, MissingFileIsAClearError) {
    std::string error;
    EXPECT_FALSE(InputSystem::Get().PlayScript("/nonexistent/script.txt", &error));
    EXPECT_THAT(error, ::testing::HasSubstr("/nonexistent/script.txt"));
}

}  // namespace
