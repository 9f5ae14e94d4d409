// The example's launcher (settings, the progress display, a main menu outside the build) and its
// frame-rate display.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ExampleFixture.h"
#include "KRM/KRM_Example/_02_Scripts/Scene/Launcher.h"
#include "KRM/KRM_Example/_02_Scripts/UI/UI_帧率.h"
#include "_02_Scripts/Manager/Launcher.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using ExampleLauncher = KRM::Example::Launcher;
using KRM::Example::UI_帧率;

namespace {

// Plain pointers to the two progress widgets, which belong to the objects they were added to. A
// null member means that the launcher is left without that widget.
struct Display {
    eng::Text* text = nullptr;
    eng::Slider* slider = nullptr;
};

// A launcher whose fields are set before it is created, as a scene sets them.
ExampleLauncher& MakeLauncher(bool debug, bool vsync, Display d = {}) {
    eng::SceneObject& obj = eng::CreateObject("Launcher");
    // The object is inactive while the component is added, so the launcher's start-up code waits
    // for the SetActive(true) below. Without this it would run on the default fields, before the
    // settings and widgets are assigned.
    obj.SetActive(false);
    ExampleLauncher& l = obj.AddComponent<ExampleLauncher>();
    l._m开启Debug = debug;
    l.开启垂直同步 = vsync;
    l._m是PCUI = true;
    // With the default Display both references stay empty, which is the case the test without text
    // or bar relies on.
    if (d.text) l._Text_进度 = eng::Ref<eng::Text>(d.text);
    if (d.slider) l._Slider_进度 = eng::Ref<eng::Slider>(d.slider);
    obj.SetActive(true);
    return l;
}

// The tests count on the starting state of these widgets: an empty text, which is the first entry
// of the recorded texts, and a slider at 0, which marks the time before the fill.
Display MakeDisplay() {
    Display d;
    d.text = &eng::CreateObject("Text", "RectTransform").AddComponent<eng::Text>();
    d.slider = &eng::CreateObject("Slider", "RectTransform").AddComponent<eng::Slider>();
    return d;
}

}  // namespace

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class ExampleLauncherTest : public ExampleTest {};

TEST_F(ExampleLauncherTest, CreationAppliesTheSettingsAndLeavesTheLogOff) {
    for (bool debug : {false, true})
        for (bool vsync : {false, true}) {
            SCOPED_TRACE(std::string(debug ? "debug" : "") + (vsync ? " vsync" : ""));
            // These four settings are put to values the launcher must change, so a result left by
            // the previous round cannot pass for this one. With vsync off the count is expected to
            // stay 0.
            eng::Log::SetEnabled(true);
            eng::App::SetVSyncCount(0);
            eng::App::SetTargetFrameRate(-1);
            eng::Physics2D::setQueriesHitTriggers(true);
            MakeLauncher(debug, vsync);
            // Checked with no frame in between: the settings are applied while MakeLauncher
            // activates the object. The log ends up off in the debug rounds too.
            EXPECT_FALSE(eng::Log::Enabled());
            EXPECT_EQ(eng::App::targetFrameRate(), 60);
            EXPECT_EQ(eng::App::vSyncCount(), vsync ? 1 : 0);
            EXPECT_FALSE(eng::Physics2D::queriesHitTriggers());
            // The instance fields are copied to statics, which is where other code can read them
            // without a launcher at hand.
            EXPECT_EQ(ExampleLauncher::_开启Debug, debug);
            EXPECT_TRUE(ExampleLauncher::_是PCUI);
        }
    EXPECT_FLOAT_EQ(ExampleLauncher::_镜头默认大小, 9);
    EXPECT_EQ(ExampleLauncher::_镜头偏移, eng::Vec2(0, 3));
    EXPECT_FALSE(::Launcher::_是PCUI) << "the game's launcher statics are its own";
}

// The expected texts fit progress / 0.9, held between 0 and 1, times 100. 0.5625 gives 62.5 and
// becomes 62, 0.0045 gives 0.5 and becomes 0, and 0.3 gives 33.3 and becomes 33. 3.0 stops at 100
// and -1.0 at 0.
TEST_F(ExampleLauncherTest, ProgressTextRoundsHalvesToEvenAndNeverPassesOneHundred) {
    const struct {
        float progress;
        const char* text;
    } rows[] = {
        {0, "搭建场景中... 0%"},       {0.45f, "搭建场景中... 50%"},   {0.0045f, "搭建场景中... 0%"},
        {0.5625f, "搭建场景中... 62%"}, {0.3f, "搭建场景中... 33%"},    {0.9f, "搭建场景中... 100%"},
        {1.0f, "搭建场景中... 100%"},   {3.0f, "搭建场景中... 100%"},   {-1.0f, "搭建场景中... 0%"},
    };
    for (const auto& r : rows) EXPECT_EQ(ExampleLauncher::F_进度文本(r.progress), r.text) << r.progress;
}

TEST_F(ExampleLauncherTest, LoadsTheMainMenuWithTheProgressFrozenAtNinetyPercent) {
    Display d = MakeDisplay();
    MakeLauncher(false, true, d);
    std::vector<std::string> texts;
    // Stores a text when it differs from the last one stored, so a text that stands for many
    // frames appears once. That is how the frozen display can be compared as a list of four
    // entries, with 0.6 / 0.9 shown as 67 %.
    auto note = [&] {
        if (texts.empty() || texts.back() != d.text->text) texts.push_back(d.text->text);
    };
    int frames = 0;
    // The limit of 200 frames ends the loop if the menu never becomes active; the assertion below
    // then reports it.
    while (eng::Scenes::Active()->name() != "MainMenu" && frames < 200) {
        Frames(1);
        ++frames;
        // The text was made in the boot scene, so it is not read any more once MainMenu has taken
        // over.
        if (eng::Scenes::Active()->name() != "MainMenu") note();
    }
    ASSERT_EQ(eng::Scenes::Active()->name(), "MainMenu");
    // The load starts after 0.1 s with 0 % at once; 0.3 and 0.6 follow; at 0.9 the text stays.
    EXPECT_EQ(texts, (std::vector<std::string>{"", "搭建场景中... 0%", "搭建场景中... 33%", "搭建场景中... 67%"}));
    EXPECT_TRUE(log.Contains("搭建场景中..."));
    // 0.1 s, three frames of loading, the bar's 0.5 s and another 0.5 s.
    EXPECT_NEAR(frames, 6 + 3 + 60, 2);
}

TEST_F(ExampleLauncherTest, TheBarFillsLinearlyInHalfASecondThenTheSceneActivatesHalfASecondLater) {
    Display d = MakeDisplay();
    MakeLauncher(false, true, d);
    int start = 0;
    // The loop ends in the first frame that moves the bar, so the later counts start from the fill
    // itself and not from the launcher's creation.
    while (d.slider->value() == 0 && start < 100) {
        Frames(1);
        ++start;
    }
    EXPECT_NEAR(start, 9, 1) << "0.1 s, then the load up to 0.9";
    // The fill takes 30 frames and one has already been seen, so 14 more make 15, half of it. The
    // margin of 0.04 is slightly more than one frame's step of 1/30.
    Frames(14);
    EXPECT_NEAR(d.slider->value(), 0.5f, 0.04f) << "linear";
    // Now 30 frames have passed and the bar must be full, before the second wait begins.
    Frames(15);
    EXPECT_FLOAT_EQ(d.slider->value(), 1);
    int held = 0;
    // Waits for the boot scene to go: 30 frames for the half second and one for the activation,
    // hence about 31.
    while (eng::Scenes::Active()->name() == "Empty" && held < 100) {
        Frames(1);
        ++held;
    }
    EXPECT_EQ(eng::Scenes::Active()->name(), "MainMenu");
    EXPECT_NEAR(held, 31, 2) << "the second 0.5 s, then the activation in the next frame";
}

TEST_F(ExampleLauncherTest, WithoutTextOrBarTheLoadStillGoesThrough) {
    MakeLauncher(false, true);
    // The whole way takes about 69 frames, so 80 leave some room. Both widget references are empty
    // here, and neither may stop the load or log an error.
    Frames(80);
    EXPECT_EQ(eng::Scenes::Active()->name(), "MainMenu");
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

class ExampleLauncherNoMenuTest : public ExampleTest {
protected:
    // Replaces the folder name the base fixture asks for, so this suite runs on assets whose build
    // has no MainMenu.
    std::string Folder() const override { return "nomenu"; }
};

TEST_F(ExampleLauncherNoMenuTest, AMainMenuOutsideTheBuildIsReportedAndTheBootSceneRunsOn) {
    Display d = MakeDisplay();
    MakeLauncher(false, true, d);
    // Well past the 69 frames a good load needs, so a switch that was merely late would show. The
    // single error also proves that the failure is not logged again in later frames.
    Frames(120);
    EXPECT_EQ(d.text->text, "场景加载失败: MainMenu");
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "场景加载失败: MainMenu"), 1);
    EXPECT_EQ(eng::Scenes::Active()->name(), "Empty");
    EXPECT_FLOAT_EQ(d.slider->value(), 0) << "no fill for a load that failed";
    // The count is compared before and after, because a failed load could otherwise leave the
    // scene in place and still stop the loop.
    const auto before = eng::Time::frameCount();
    Frames(10);
    EXPECT_EQ(eng::Time::frameCount(), before + 10) << "the frames go on";
}

// ---- frame-rate display -------------------------------------------------------------------------

class FrameRateTest : public ExampleTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since it makes the world in which the objects below are
        // created.
        ExampleTest::SetUp();
        eng::SceneObject& root = eng::CreateObject("UI_帧率", "RectTransform");
        display = &root.AddComponent<UI_帧率>();
        text = &eng::CreateObject("Text", "RectTransform").AddComponent<eng::Text>();
        // As a child the text shares the fate of the display's object, which one test needs when
        // it reads the text after a scene load.
        text->transform().SetParent(&root.transform());
        display->_Text_帧率 = eng::Ref<eng::Text>(text);
    }
    // Frames until the text changes (at most `limit`); the number of frames it took.
    int UntilRefresh(int limit = 200) {
        // A refresh is noticed by a changed text alone. Writing "FPS:60" over "FPS:60" would go
        // unseen, so callers clear or replace the text before they measure an interval.
        const std::string before = text->text;
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (text->text != before) return i;
        }
        // No count of frames can be negative, so a refresh that never came fails the callers'
        // comparisons.
        return -1;
    }

    UI_帧率* display = nullptr;
    eng::Text* text = nullptr;
};

// The timer runs on scaled time but the rate shown is the real one. At scale 0.5 a frame adds
// 1/120 s, so 0.33 s takes 40 frames, and at scale 2 it takes 10; the text says 60 in all three
// rows.
TEST_F(FrameRateTest, ShowsTheRealRateOnScaledIntervals) {
    const struct {
        float scale;
        int frames;  // 60 real frames a second: 0.33 s of scaled time
    } rows[] = {{1, 20}, {0.5f, 40}, {2, 10}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.scale);
        eng::Time::setTimeScale(r.scale);
        text->text.clear();
        // The interval in progress may have begun under the previous row's scale, so it is used up
        // before the measured one starts.
        UntilRefresh();  // finish the running interval
        text->text.clear();
        EXPECT_NEAR(UntilRefresh(), r.frames, 1);
        EXPECT_EQ(text->text, "FPS:60");
    }
}

TEST_F(FrameRateTest, APauseKeepsTheTextAndTheNextRefreshIsStillANumber) {
    // Exactly 20: 19 frames make 0.317 s, still short of 0.33, and the twentieth makes 0.333.
    EXPECT_EQ(UntilRefresh(), 20);
    Frames(10);  // half an interval counted
    eng::Time::setTimeScale(0);
    // A marker no refresh would write, so that even a correct "FPS:60" during the pause would be
    // noticed.
    text->text = "FPS:60 before the pause";
    Frames(300);
    EXPECT_EQ(text->text, "FPS:60 before the pause") << "no refresh at time scale 0";
    eng::Time::setTimeScale(1);
    // The 10 frames before the pause count as 0.167 s, so about 10 more finish the interval. Had
    // the 300 paused frames been counted, the refresh would come at another time or show another
    // rate.
    EXPECT_NEAR(UntilRefresh(), 10, 1) << "the paused frames neither count nor run the timer";
    EXPECT_EQ(text->text, "FPS:60");
}

TEST_F(FrameRateTest, ShowsTheMeanOfTheIntervalsFrameRatesAndKeepsCountingAcrossASceneLoad) {
    // The second argument sets the length of the frame, here 1/30 s.
    for (int i = 0; i < 10; ++i) Frames(1, 1.0f / 30);  // 0.333 s: one interval at 30 fps
    EXPECT_EQ(text->text, "FPS:30");
    text->text.clear();
    for (int i = 0; i < 5; ++i) Frames(1, 1.0f / 30);
    // The load falls in the middle of an interval: 5 frames of 1/30 s have counted 0.167 s, and
    // that sum must survive it.
    ASSERT_TRUE(eng::Scenes::LoadNow("Other"));
    ASSERT_TRUE(display->object().activeInHierarchy()) << "kept across the load";
    // Nine frames of 1/60 s add 0.15 s. The tenth takes the sum to 0.333 s and triggers the
    // refresh.
    for (int i = 0; i < 9; ++i) Frames(1, 1.0f / 60);
    EXPECT_EQ(text->text, "") << "0.317 s counted";
    Frames(1, 1.0f / 60);
    // The mean is taken over the rates of the frames: (150 + 600) / 15 = 50. Dividing 15 frames by
    // the 0.333 s they took would give 45 instead, so the two methods must not be swapped.
    EXPECT_EQ(text->text, "FPS:50") << "(5 x 30 + 10 x 60) / 15 frames";
}
