// The start-up sequence of the boot scene: managers, the main-menu load with its progress text
// and bar, the menu shown before the scene activates, and a menu scene that cannot load.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "_02_Scripts/Manager/Launcher.h"
#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "_02_Scripts/Manager/Mgr_Camera.h"
#include "_02_Scripts/Manager/Mgr_Data.h"
#include "_02_Scripts/Manager/Mgr_Input.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/UI/UI_MainMenu.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/WorldFixture.h"

using namespace eng;

TEST(StartupProgress, PercentageIsTheShareOfPointNineRoundedHalfToEven) {
    struct Case {
        float progress;
        int percent;
    };
    const Case cases[] = {
        {0.0f, 0},     {0.3f, 33},    {0.45f, 50},  {0.5625f, 62},  // 62.5 goes to the even 62
        {0.6f, 67},    {0.9f, 100},   {1.0f, 100},  {-0.2f, 0},
        {0.0045f, 0},  // 0.5 goes to the even 0
    };
    for (const Case& c : cases) EXPECT_EQ(Launcher::F_进度百分比(c.progress), c.percent) << c.progress;
}

class StartupTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        // The base fixture resets and initialises the world, so it has to run before Boot is
        // loaded into it.
        WorldTest::SetUp();
        prefs = OpenFreshPreferences("startup_prefs.json");
        AudioRecorder::Clear();
        ASSERT_TRUE(Scenes::LoadNow("Boot"));
        launcher = Ref<Launcher>(Scenes::FindObjectOfType<Launcher>());
        // A fatal failure here skips the test body, which would otherwise dereference an empty
        // launcher.
        ASSERT_TRUE(launcher);
    }
    std::string Text() const { return launcher->_Text_进度->text; }
    // Runs frames until `done` or `limit` frames; the texts seen on the way, each once.
    std::vector<std::string> RunUntil(const std::function<bool()>& done, int limit = 300) {
        // The condition is tested before each frame, so one that already holds runs no frame.
        // Reaching the limit is not a failure in itself, so callers check the state they waited
        // for.
        std::vector<std::string> texts;
        for (int i = 0; i < limit && !done(); ++i) {
            Frames(1);
            // The launcher is tested first because Text() reads through it and it disappears with
            // the boot scene. Only neighbouring repeats are dropped.
            if (launcher && (texts.empty() || texts.back() != Text())) texts.push_back(Text());
        }
        return texts;
    }
    bool MenuActive() const { return Scenes::Active() && Scenes::Active()->name() == "MainMenu_New"; }

    std::string prefs;
    Ref<Launcher> launcher;  // goes with the boot scene
};

TEST_F(StartupTest, FirstPollAtPointNineKeepsThePlainText) {
    launcher->_Text_进度->text = Launcher::kText_搭建场景;
    // The return value says whether loading is done. Polling 0.9 first shows that the finishing
    // poll writes no percentage of its own, so no 100 % appears.
    EXPECT_TRUE(launcher->F_轮询进度(0.9f));
    EXPECT_EQ(Text(), "搭建场景中...");
    EXPECT_FALSE(launcher->F_轮询进度(0.45f));
    EXPECT_EQ(Text(), "搭建场景中... 50%");
}

TEST_F(StartupTest, ManagersThenLoadWithProgressThenMenuBeforeActivation) {
    Frames(1);
    // Every manager exists after the first frame, created in the sequence's order.
    const Object* made[] = {Mgr_Data::Instance(), Mgr_Camera::Instance(), Mgr_Input::Instance(), Mgr_UI::Instance(),
                            Mgr_Audio::Instance()};
    for (size_t i = 0; i + 1 < std::size(made); ++i) {
        ASSERT_NE(made[i], nullptr);
        // Instance ids are compared pair by pair, so four rising steps prove the order of the five
        // managers.
        EXPECT_LT(made[i]->instanceId(), made[i + 1]->instanceId()) << i;
    }
    EXPECT_EQ(launcher->F_主菜单加载(), nullptr) << "the load waits 0.1 s";

    RunUntil([&] { return launcher->F_主菜单加载() != nullptr; });
    const double loadStart = Time::time();
    // At 60 frames a second 0.1 s is six frames; the tolerance is one and a half frames.
    EXPECT_NEAR(loadStart, 0.1, 1.5 / 60);
    Slider& bar = *launcher->_Slider_进度;
    EXPECT_FLOAT_EQ(bar.value(), 0);

    // Progress 0.3 and 0.6 show as 33 % and 67 %; from 0.9 the bar fills and the text stays.
    auto texts = RunUntil([&] { return bar.value() >= 1.0f; });
    // The list has no 100 % entry, because the poll that reaches 0.9 leaves the text alone and the
    // fill moves only the bar.
    const std::vector<std::string> want{"搭建场景中... 33%", "搭建场景中... 67%"};
    EXPECT_EQ(texts, want);
    const double filled = Time::time();
    EXPECT_NEAR(filled - loadStart, 3.0 / 60 + 0.5, 2.0 / 60) << "three polls to 0.9, then a 0.5 s fill";

    UI_MainMenu& menu = Mgr_UI::Instance()->F_GetUIPanel<UI_MainMenu>();
    RunUntil([&] { return menu._可见性(); });
    EXPECT_NEAR(Time::time() - filled, 0.5, 2.0 / 60) << "the second 0.5 s wait";
    EXPECT_FALSE(MenuActive()) << "the menu shows while the boot scene is still there";
    EXPECT_EQ(AudioRecorder::Count("主菜单_BGM", "BGM"), 1);
    EXPECT_FLOAT_EQ(CanvasGroup::StateOf(Mgr_UI::Instance()->object()).alpha, 1) << "panel root visible";
    EXPECT_EQ(Text(), "搭建场景中... 67%") << "the last percentage stays";

    // The limit of three frames makes a late activation fail the next check.
    RunUntil([&] { return MenuActive(); }, 3);
    EXPECT_TRUE(MenuActive());
    EXPECT_FALSE(launcher) << "the launcher goes with the boot scene";
}

TEST_F(StartupTest, WithoutABarTheSequenceTakesTheSameTime) {
    // Clearing the reference before the first frame makes the whole sequence run without a bar.
    launcher->_Slider_进度 = {};
    int frames = 0;
    while (!MenuActive() && frames < 300) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(MenuActive());
    // 0.1 s, three polls, two 0.5 s waits, activation in the next frame.
    EXPECT_NEAR(frames, 6 + 3 + 60 + 2, 2);
}

TEST_F(StartupTest, MenuSceneOutsideTheBuildIsReportedOnScreenAndTheProgramGoesOn) {
    LogCapture log;
    // The name is replaced before any frame has run, ahead of the load that starts after 0.1 s.
    // The 30 frames below last 0.5 s, enough to reach the failure.
    Launcher::_主菜单 = "Nowhere";
    Frames(30);
    ASSERT_NE(launcher->F_主菜单加载(), nullptr);
    EXPECT_TRUE(launcher->F_主菜单加载()->failed());
    EXPECT_EQ(Text(), "无法加载主菜单场景「Nowhere」");
    EXPECT_EQ(log.Count(LogLevel::Error, "无法加载主菜单场景「Nowhere」"), 1);
    // A failed load must not stop the frame loop, so 60 more frames have to advance the counter by
    // exactly 60.
    const int64_t before = Time::frameCount();
    Frames(60);
    EXPECT_EQ(Time::frameCount(), before + 60);
    EXPECT_EQ(Scenes::Active()->name(), "Boot") << "the boot scene stays, with its message";
}
