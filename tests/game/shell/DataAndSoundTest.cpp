// The data manager (tuning and sound assets, the stored preference) and the sound manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "_02_Scripts/Manager/Mgr_Camera.h"
#include "_02_Scripts/Manager/Mgr_Data.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "support/WorldFixture.h"

using namespace eng;

// Checks what the data and sound managers load, store and play, and how start-up ends when their
// assets are unusable. Each test begins in a new world with fresh preferences and an empty sound
// record. Asking for a manager's instance is what loads it, so tests that need other assets or
// stored values reset the world and initialise it again before asking. Failures are read from the
// exit code and the captured log, sounds from the recorder.
class ShellTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        prefs = OpenFreshPreferences("shell_prefs.json");
        // The recorder is static, so plays left from an earlier test would upset the exact counts
        // below.
        AudioRecorder::Clear();
    }
    std::string prefs;
};

TEST_F(ShellTest, DataManagerLoadsBothAssetsWithTheirShippedValues) {
    Mgr_Data* d = Mgr_Data::Instance();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->_SOData_数值);
    ASSERT_TRUE(d->_SOData_Audio);
    EXPECT_FLOAT_EQ(d->_SOData_数值->_玩家生命, 300);
    EXPECT_EQ(d->_SOData_数值->_更新追击点间隔帧, 10);
    EXPECT_FLOAT_EQ(d->_SOData_数值->_远程小怪攻击间隔.y, 2.22f);
    EXPECT_EQ(d->_SOData_Audio->_Dict_Audio.size(), 33u) << "a row for every id 1001-1033";
    // Together with the size check, finding all 33 ids also rules out rows outside the range.
    for (int id = 1001; id <= 1033; ++id) {
        auto it = d->_SOData_Audio->_Dict_Audio.find(id);
        ASSERT_NE(it, d->_SOData_Audio->_Dict_Audio.end()) << id;
        EXPECT_TRUE(it->second._音效) << id;
    }
}

TEST_F(ShellTest, StoredPreferenceIsClampedOnReadAndWrittenAsGiven) {
    Mgr_Data* d = Mgr_Data::Instance();
    EXPECT_FLOAT_EQ(d->Get已三连(), 1) << "no stored value";
    struct Case {
        float stored, read;
    };
    // Reads are held between 1 and 999: 0 becomes 1, 5000 becomes 999 and 12 passes unchanged.
    for (Case c : {Case{0, 1}, Case{5000, 999}, Case{12, 12}}) {
        // The manager caches the value, so each case needs a new one that has not read the
        // preference yet.
        World::Get().Reset();
        World::Get().Init(AssetsDir());
        Preferences::SetFloat("已三连", c.stored);
        EXPECT_FLOAT_EQ(Mgr_Data::Instance()->Get已三连(), c.read) << c.stored;
    }
    Mgr_Data* m = Mgr_Data::Instance();
    // Writing does not clamp: 0.5 reaches the store as it is, and only the next read turns it into
    // 1.
    m->Set已三连(0.5f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("已三连"), 0.5f);
    EXPECT_FLOAT_EQ(m->Get已三连(), 1) << "cache below 1: read back and clamped";
}

TEST_F(ShellTest, MissingTuningAssetStopsStartUpNamingTheFile) {
    World::Get().Reset();
    World::Get().Init(::testing::TempDir() + "no-assets-here");
    LogCapture log;
    Mgr_Data::Instance();
    // Quitting is only a request, so the call returns and both missing assets can be reported in
    // one start.
    EXPECT_TRUE(App::quitRequested());
    EXPECT_EQ(App::exitCode(), 3);
    EXPECT_TRUE(log.Contains("SOData/SOData_数值"));
    EXPECT_TRUE(log.Contains("SOData/SOData_Audio"));
}

TEST_F(ShellTest, MissingOrCorruptManagerTemplateStopsStartUpNamingTheFileOnce) {
    const std::string dir = ::testing::TempDir() + "bad-manager-assets";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/Resources");
    std::ofstream(dir + "/Resources/Mgr_UI.json") << "{ not json";  // corrupt; the other two are missing
    struct Case {
        const char* name;
        // The managers have different types; lambdas without captures convert to this one pointer
        // type and reduce each result to a bool.
        bool (*made)();
    };
    const Case cases[] = {
        {"Mgr_Audio", [] { return Mgr_Audio::Instance() != nullptr; }},
        {"Mgr_Camera", [] { return Mgr_Camera::Instance() != nullptr; }},
        {"Mgr_UI", [] { return Mgr_UI::Instance() != nullptr; }},
    };
    for (const Case& c : cases) {
        // A new world and a new log capture for each manager keep one failure from counting
        // towards the next.
        World::Get().Reset();
        World::Get().Init(dir);
        LogCapture log;
        EXPECT_FALSE(c.made()) << c.name;
        EXPECT_FALSE(c.made()) << c.name << ": asked again";
        EXPECT_EQ(App::exitCode(), 3) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Error, std::string("缺少资源 ") + c.name + " (" + dir + "/Resources/" + c.name +
                                                 ".json 不存在或无法读取)"),
                  1)
            << c.name << ": said once";
    }
    std::filesystem::remove_all(dir);
}

TEST_F(ShellTest, SoundManagerPlaysByIdOnItsThreeSources) {
    Mgr_Data::Instance();
    Mgr_Audio* a = Mgr_Audio::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->object().name(), "Mgr_Audio");
    // Music and interface sounds go on while the listener is paused; the effects source stops with
    // it.
    EXPECT_TRUE(a->_AudioS_BGM->ignoreListenerPause());
    EXPECT_TRUE(a->_AudioS_UISFX->ignoreListenerPause());
    EXPECT_FALSE(a->_AudioS_SFX->ignoreListenerPause());

    a->F_Play_UISFX(Enum_音效::UI_大按钮通用_SFX);
    EXPECT_EQ(AudioRecorder::Count("UI_大按钮通用_SFX", "UISFX"), 1);

    a->F_Play_SFX(Enum_音效::BOSS_受伤_SFX);
    a->F_Play_SFX(Enum_音效::BOSS_受伤_SFX);
    EXPECT_EQ(AudioRecorder::Count("BOSS_受伤_SFX", "SFX"), 2) << "one-shots overlap";

    a->F_Play_BGM(Enum_音效::主菜单_BGM);
    Frames(30);
    a->F_Play_BGM(Enum_音效::主菜单_BGM);
    EXPECT_EQ(AudioRecorder::Count("主菜单_BGM", "BGM"), 2);
    // Half a second has played before the second request, so a track that merely continued would
    // stand near 0.5.
    EXPECT_LT(a->_AudioS_BGM->time(), 0.1f) << "restarted from the beginning";

    LogCapture log;
    // 1234 lies outside the table and has no enumerator name, so the message shows the bare
    // number.
    a->F_Play_SFX(static_cast<Enum_音效>(1234));
    a->F_Play_UISFX(Enum_音效::NULL_);
    a->F_Play_BGM(Enum_音效::NULL_);
    EXPECT_EQ(log.Count(LogLevel::Error, "没有音效>>1234"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "没有音效>>NULL"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "没有BGM>>NULL"), 1);
}

TEST_F(ShellTest, SoundManagerIsRecreatedFromItsTemplateAfterLoss) {
    Mgr_Data::Instance();
    Mgr_Audio* first = Mgr_Audio::Instance();
    Ref<Mgr_Audio> r(first);
    Destroy(first->object());
    // Destruction is deferred until the flush; only then does the Ref test false and the next
    // request build a new manager.
    World::Get().FlushDestroyed();
    EXPECT_FALSE(r);
    Mgr_Audio* second = Mgr_Audio::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->_AudioS_SFX);
}
