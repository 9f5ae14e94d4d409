// The game's panels on their own designs: main menu, pause and settings (with the stored
// volumes), in-game display and game-over buttons. Their sounds, selection clearing and the
// flows they start.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "_02_Scripts/Event/Event_Player_生命_Change.h"
#include "_02_Scripts/Event/Event_请求LoadingMask.h"
#include "_02_Scripts/Manager/Launcher.h"
#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Manager/Mgr_Input.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/UI/UIItem_资源条_通用资源条.h"
#include "_02_Scripts/UI/UI_InGame.h"
#include "_02_Scripts/UI/UI_MainMenu.h"
#include "_02_Scripts/UI/UI_Pause.h"
#include "_02_Scripts/UI/UI_游戏结束.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/core/App.h"
#include "engine/core/Preferences.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "support/WorldFixture.h"

using namespace eng;

// Runs the real panels with the game's assets, recording sounds and counting loading mask
// requests. Building the registry is left to Start and not done in SetUp, because stored volumes
// are read at startup and a test must be able to write them first.
class PanelsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        prefs = OpenFreshPreferences("panels_prefs.json");
        AudioRecorder::Clear();
        Mgr_Game::_暂停游戏(true);
        // Set after the pause flag, so the panels run at normal speed whatever pausing did to the
        // time scale.
        Time::setTimeScale(1);
        Mgr_Game::_CanPlay(false);
    }
    void TearDown() override {
        WorldTest::TearDown();
        // The time scale and the launcher's flag are global and would otherwise carry over into
        // the next test.
        Time::setTimeScale(1);
        Launcher::_是PCUI = false;
    }
    // The registry with its panels, started.
    void Start() {
        // F_Init opens the root group, and the frames at the end let the registry do its
        // first-frame hiding. Panels are shown only after this, or they would be hidden again. The
        // counter is reset here because one test starts twice.
        ui = Mgr_UI::Instance();
        ASSERT_NE(ui, nullptr);
        ui->F_Init();
        masks = 0;
        KRM::KRM_EventManager::Instance()->AddListener<Event_请求LoadingMask>(
            KRM::KRM_Handler<Event_请求LoadingMask>([this](const std::shared_ptr<Event_请求LoadingMask>&) { ++masks; }));
        Frames(2);
    }
    // Plays of `clip` on the interface source.
    static int UISound(const char* clip) { return AudioRecorder::Count(clip, "UISFX"); }
    // Selects a button by hand, as a press alone does not; without it the later check for a
    // cleared selection would prove nothing.
    static void Select(Button& b) { EventSystem::current().SetSelectedGameObject(&b.object()); }
    static bool Selected() { return EventSystem::current().currentSelectedGameObject() != nullptr; }
    Mgr_Audio& Audio() { return *Mgr_Audio::Instance(); }
    UI_MainMenu& Menu() { return ui->F_GetUIPanel<UI_MainMenu>(); }
    UI_Pause& Pause() { return ui->F_GetUIPanel<UI_Pause>(); }
    UI_InGame& Hud() { return ui->F_GetUIPanel<UI_InGame>(); }

    std::string prefs;
    Mgr_UI* ui = nullptr;
    // Loading mask requests seen since Start. A flow that changes the scene or restarts sends one,
    // so this tells how many flows began.
    int masks = 0;
};

TEST_F(PanelsTest, StoredVolumesReachTheThreeSourcesAtStartupEvenAtTheSlidersDesignValue) {
    // The music source's design volume is 0.6 and the sliders' design value is 1: a stored 1
    // changes no slider, yet the music must play at 1.
    Preferences::SetFloat("_Slider_音乐", 1);
    Preferences::SetFloat("_Slider_音效", 0.25f);
    Start();
    EXPECT_FLOAT_EQ(Pause()._Slider_音乐->value(), 1);
    EXPECT_FLOAT_EQ(Audio()._AudioS_BGM->volume(), 1);
    EXPECT_FLOAT_EQ(Pause()._Slider_音效->value(), 0.25f);
    EXPECT_FLOAT_EQ(Audio()._AudioS_UISFX->volume(), 0.25f);
    // The effects slider drives two sources, the interface and the game's effects; the music has
    // its own slider.
    EXPECT_FLOAT_EQ(Audio()._AudioS_SFX->volume(), 0.25f);
}

TEST_F(PanelsTest, FirstRunStoresOneAndOneAndStoredMusicPlaysAtItsVolumeBeforeTheMenuMusic) {
    Start();
    EXPECT_FLOAT_EQ(Pause()._Slider_音乐->value(), 1);
    // Showing and hiding without touching a slider is enough to store both values. The fallback of
    // -1 lies outside the volume range, so reading 1 means it was really written.
    Pause().F_显示();
    Pause().F_隐藏();
    EXPECT_FLOAT_EQ(Preferences::GetFloat("_Slider_音乐", -1), 1);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("_Slider_音效", -1), 1);

    // Stands in for a second run of the game: the world is built anew and finds a stored volume at
    // startup.
    World::Get().Reset();
    World::Get().Init(AssetsDir());
    Preferences::SetFloat("_Slider_音乐", 0.3f);
    // Removes the plays of the first run, so the last recorded play below belongs to the second.
    AudioRecorder::Clear();
    Start();
    EXPECT_FLOAT_EQ(Pause()._Slider_音乐->value(), 0.3f);
    Menu().F_显示();
    ASSERT_EQ(AudioRecorder::Count("主菜单_BGM", "BGM"), 1);
    // The recorder keeps the volume at the moment of playing, so this fails if the stored value is
    // applied only after the menu music has begun.
    EXPECT_FLOAT_EQ(AudioRecorder::Plays().back().volume, 0.3f);
}

TEST_F(PanelsTest, SettingsFromTheMenuShowOnlyBackMoveBothEffectSourcesAndReopenTheMenu) {
    Start();
    Menu().F_显示();
    // A quarter second, enough for the menu's 0.2 s fade to end.
    Frames(15);
    Select(*Menu()._Btn_游戏设置);
    Menu()._Btn_游戏设置->Press();
    EXPECT_EQ(UISound("UI_大按钮通用_SFX"), 1);
    EXPECT_FALSE(Selected());
    // The menu stays open beneath the settings but must not react until they close.
    EXPECT_FALSE(Menu()._CG().interactable);
    ASSERT_TRUE(Pause()._可见性());
    // The pause panel serves two roles. Opened from the menu there is no game to continue or
    // leave, so only the back button for settings is active.
    EXPECT_FALSE(Pause()._Btn_继续游戏->object().activeSelf());
    EXPECT_FALSE(Pause()._Btn_返回主页->object().activeSelf());
    EXPECT_TRUE(Pause()._Btn_返回主页_设置->object().activeSelf());

    // Changing the slider moves the sources at once, while the preferences wait until the panel
    // hides.
    Pause()._Slider_音效->setValue(0.4f);
    EXPECT_FLOAT_EQ(Audio()._AudioS_UISFX->volume(), 0.4f);
    EXPECT_FLOAT_EQ(Audio()._AudioS_SFX->volume(), 0.4f);
    EXPECT_FLOAT_EQ(Audio()._AudioS_BGM->volume(), 1) << "only the music slider moves the music";
    Pause()._Slider_音乐->setValue(0.7f);
    EXPECT_FLOAT_EQ(Audio()._AudioS_BGM->volume(), 0.7f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("_Slider_音效", -1), -1) << "stored only when the panel hides";

    AudioRecorder::Clear();
    Pause()._Btn_返回主页_设置->Press();
    // Nothing at all was played, which also shows that the menu music does not start over when the
    // menu becomes usable again.
    EXPECT_EQ(AudioRecorder::total(), 0) << "back plays no sound";
    EXPECT_FALSE(Pause()._可见性());
    EXPECT_FLOAT_EQ(Preferences::GetFloat("_Slider_音乐", -1), 0.7f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("_Slider_音效", -1), 0.4f);
    EXPECT_TRUE(Menu()._CG().interactable);
}

TEST_F(PanelsTest, MenuStartTwiceOnlyOnceRestartLikeStartQuitSilentFadesInRealTime) {
    Start();
    Time::setTimeScale(0);
    Menu().F_显示();
    // 13 frames are about 0.217 s, just past the fade; on game time the alpha would not have
    // moved.
    Frames(13);
    EXPECT_FLOAT_EQ(Menu()._CG().alpha, 1) << "0.2 s of real time at time scale 0";

    Select(*Menu()._Btn_重新开始);
    Menu()._Btn_重新开始->Press();
    // The first press has already made the menu not interactable, so this one is ignored: one
    // request and one sound for two presses.
    Menu()._Btn_开始游戏->Press();
    EXPECT_EQ(masks, 1);
    EXPECT_EQ(UISound("UI_大按钮通用_SFX"), 1);
    EXPECT_FALSE(Selected());
    EXPECT_TRUE(Menu()._CG().blocksRaycasts) << "not interactable, still blocking the pointer";

    AudioRecorder::Clear();
    // Without being shown again the menu would ignore the next press as well. The music it starts
    // is the single sound counted below.
    Menu().F_显示();  // shown again (a return to the menu): interactable
    Menu()._Btn_退出游戏->Press();
    EXPECT_TRUE(App::quitRequested());
    EXPECT_EQ(AudioRecorder::total(), 1) << "the menu music only";
}

TEST_F(PanelsTest, InGameButtonsRaiseJOncePauseWithTheirSoundAndTheDisplayStaysUnder) {
    Start();
    // SetUp leaves the game paused; the display is tested as in a running game.
    Mgr_Game::_暂停游戏(false);
    Hud().F_显示();
    EXPECT_EQ(AudioRecorder::Count("都市_BGM", "BGM"), 1);
    int j = 0, k = 0;
    // The display's buttons raise events of the input manager, so code listening there needs no
    // knowledge of the buttons. Each press must arrive exactly once.
    Mgr_Input::Instance()->_Key_Down_J += Mgr_Input::KeyHandler([&j] { ++j; });
    Mgr_Input::Instance()->_Key_Down_K += Mgr_Input::KeyHandler([&k] { ++k; });
    Hud()._Btn_J->Press();
    Hud()._Btn_K->Press();
    EXPECT_EQ(j, 1);
    EXPECT_EQ(k, 1);
    EXPECT_EQ(Mgr_Input::Instance()->_Joystick.get(), Hud()._Joystick.get());

    // Current and maximum are all that count.
    Event_Player_生命_Change::Trigger(30, 1, 120);
    auto& life = static_cast<UIItem_资源条_通用资源条&>(*Hud()._资源条_血量);
    // 30 of 120 is 0.25; the middle argument, 1, has no influence on the bar.
    EXPECT_FLOAT_EQ(life._Slider->value(), 0.25f);

    Select(*Hud()._Btn_暂停游戏);
    Hud()._Btn_暂停游戏->Press();
    EXPECT_EQ(UISound("UI_暂停按钮_SFX"), 1);
    EXPECT_FALSE(Selected());
    // Pausing stops game time and puts the pause panel over the display, which stays visible. The
    // buttons are now those of the other role: continue is there, the settings' back button is
    // not.
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(Pause()._可见性());
    EXPECT_TRUE(Pause()._Btn_继续游戏->object().activeSelf());
    EXPECT_FALSE(Pause()._Btn_返回主页_设置->object().activeSelf());
    EXPECT_TRUE(Hud()._可见性());

    Pause()._Btn_继续游戏->Press();
    EXPECT_EQ(UISound("UI_大按钮通用_SFX"), 1);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Pause()._可见性());
    // Continuing hides the panel, and hiding stores the volumes here just as it does in the
    // settings role.
    EXPECT_FLOAT_EQ(Preferences::GetFloat("_Slider_音乐", -1), 1);
}

TEST_F(PanelsTest, GameOverHomePlaysItsSoundAndStartsTheReturnFlow) {
    Start();
    UI_游戏结束& over = ui->F_GetUIPanel<UI_游戏结束>();
    Mgr_Game::Instance()->F_游戏结束();
    ASSERT_TRUE(over._可见性());
    Button* home = nullptr;
    // The panel keeps several home buttons, and only one under the ending now shown is active in
    // the hierarchy. Pressing one of a hidden ending would test nothing a player can reach.
    for (auto& b : over._List_Btn_返回主页)
        if (b->object().activeInHierarchy()) home = b.get();
    ASSERT_NE(home, nullptr);
    Select(*home);
    home->Press();
    EXPECT_EQ(UISound("UI_返回关闭按钮_SFX"), 1);
    EXPECT_FALSE(Selected());
    EXPECT_EQ(masks, 1);
    // About 0.67 s, time for the cover to close; the panel is hidden only then, so the player does
    // not see it vanish.
    Frames(40);
    EXPECT_FALSE(over._可见性()) << "the return flow hides it under its cover";
}
