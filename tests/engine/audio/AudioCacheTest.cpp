// The cache of synthesised clips: kept clips equal fresh ones, bad entries are rebuilt, the game
// runs without a cache, racing writers are safe, and the key covers the whole recipe.
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/audio/AudioCache.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/Resources.h"
#include "support/Files.h"
#include "support/WorldFixture.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Every clip asset: the game's and the example set's.
std::vector<std::string> AllClipPaths() {
    std::vector<std::string> out;
    const std::string assets = testing_support::SourceDir() + "/assets";
    // Each folder on disk is paired with the prefix its clips are loaded by; the file name without
    // .json completes the asset path.
    const std::pair<std::string, std::string> folders[] = {{assets + "/Resources/Audio", "Audio/"},
                                                           {assets + "/ResourceRoots/KRM_Example/Audio", "@KRM_Example/Audio/"}};
    for (auto& [dir, prefix] : folders)
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".json") out.push_back(prefix + e.path().stem().string());
    // Directory iteration has no fixed order; sorting makes each run visit the clips in the same
    // sequence.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Gives each test an empty cache folder of its own and puts the default folder back afterwards.
// The cache folder is a process-wide setting, so a test that changes it relies on TearDown to undo
// that.
class AudioCacheTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name is part of the path, so different tests of this fixture do not share
        // entries even when run at the same time.
        folder_ = fs::path(::testing::TempDir()) / (std::string("audio-cache-") + info->name());
        // An aborted earlier run may have left entries here, which would turn expected misses into
        // hits.
        fs::remove_all(folder_);
        AudioCache::SetFolder(folder_.string());
    }
    void TearDown() override {
        // Background syntheses have to end before the folder is removed, or a late write could
        // bring files back or land in the next test's cache.
        AudioClip::FinishSyntheses();
        AudioCache::UseDefaultFolder();
        fs::remove_all(folder_);
        WorldTest::TearDown();
    }
    // Follows the same path from recipe to key text to file name that the tests use for direct
    // Load and Store calls.
    static std::string EntryOf(const AudioClip& clip) { return AudioCache::EntryPath(AudioCache::KeyText(clip.recipe())); }

    fs::path folder_;
};

// The first pass fills the empty cache and records a direct rendering of each clip; the second
// loads everything again and must get the same samples from disk. Floats are compared exactly, so
// the cache may not round them.
TEST_F(AudioCacheTest, EveryClipFromTheCacheEqualsAFreshRendering) {
    const auto paths = AllClipPaths();
    // Without a lower bound, a wrong folder would give an empty list and both loops would pass
    // without checking anything.
    ASSERT_GE(paths.size(), 36u);
    std::map<std::string, std::vector<float>> fresh;
    for (auto& p : paths) {
        auto clip = Resources::LoadAsset<AudioClip>(p);
        ASSERT_TRUE(clip) << p;
        fresh[p] = Synth::Render(clip->recipe(), 1);
        // The length is checked before samples() is called, as asking for the samples would make
        // the clip complete.
        EXPECT_EQ(clip->frames(), fresh[p].size()) << p << ": the length is known before the samples";
        EXPECT_EQ(clip->samples(), fresh[p]) << p << ": rendered on its own threads";
    }
    // Waits until the entries are on disk, then drops the loaded clips so that the second pass
    // cannot be served from memory.
    AudioClip::FinishSyntheses();
    Resources::Clear();
    for (auto& p : paths) {
        auto clip = Resources::LoadAsset<AudioClip>(p);
        ASSERT_TRUE(clip) << p;
        EXPECT_TRUE(fs::is_regular_file(EntryOf(*clip))) << p;
        // Has to come before samples(), which would otherwise hide a clip that was still being
        // rendered.
        EXPECT_TRUE(clip->ready()) << p << ": read from the cache while loading";
        EXPECT_EQ(clip->samples(), fresh[p]) << p << ": from the cache";
    }
}

TEST_F(AudioCacheTest, AMissingStaleOrDamagedEntryIsRebuilt) {
    const std::string path = "Audio/UI_暂停按钮_SFX";
    auto clip = Resources::LoadAsset<AudioClip>(path);
    ASSERT_TRUE(clip);
    const std::vector<float> fresh = Synth::Render(clip->recipe(), 1);
    const std::string entry = EntryOf(*clip);
    const std::string key = AudioCache::KeyText(clip->recipe());
    ASSERT_EQ(clip->samples(), fresh);
    AudioClip::FinishSyntheses();
    // Taken only after the syntheses have finished, so this is the complete entry that every
    // rebuilt file is compared with.
    const std::string good = ReadBytes(entry);
    // Strictly greater, because the key text takes up room besides the header and the samples.
    ASSERT_GT(good.size(), AudioCache::kHeaderBytes + fresh.size() * sizeof(float));

    // Supplies a well-formed entry for a different recipe. It can be rejected only by comparing
    // what it holds with the key asked for, not by looking for damage.
    auto other = Resources::LoadAsset<AudioClip>("Audio/UI_阻止按钮_SFX");
    ASSERT_TRUE(other);
    other->samples();
    AudioClip::FinishSyntheses();
    const std::string otherEntry = ReadBytes(EntryOf(*other));

    // Returns a copy with one bit toggled; XOR with a nonzero mask changes the byte whatever its
    // value, so the damage is real and the length stays the same.
    auto flip = [&](size_t at) {
        std::string b = good;
        b[at] = static_cast<char>(b[at] ^ 0x40);
        return b;
    };
    std::string otherVersion = good;
    const uint64_t version = Synth::kVersion + 1;
    // Overwrites the eight bytes from offset 8, where the entry keeps the synthesiser version, and
    // leaves the rest intact.
    std::memcpy(otherVersion.data() + 8, &version, sizeof version);
    // The cases damage one part at a time: presence, length, samples, checksum, key text, version.
    // Offset 32 lies inside the header, kHeaderBytes + 3 is the fourth byte of the key text, and
    // size - 3 falls in the last four-byte sample.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"missing", [&] { fs::remove(entry); }},
        {"empty", [&] { WriteBytes(entry, ""); }},
        {"not an entry", [&] { WriteBytes(entry, "RIFF....WAVEfmt "); }},
        {"cut short", [&] { WriteBytes(entry, good.substr(0, good.size() - 100)); }},
        {"with bytes after its end", [&] { WriteBytes(entry, good + "x"); }},
        {"a sample changed", [&] { WriteBytes(entry, flip(good.size() - 3)); }},
        {"its checksum changed", [&] { WriteBytes(entry, flip(32)); }},
        {"its key text changed", [&] { WriteBytes(entry, flip(AudioCache::kHeaderBytes + 3)); }},
        {"of another synthesiser version", [&] { WriteBytes(entry, otherVersion); }},
        {"of another recipe", [&] { WriteBytes(entry, otherEntry); }},
    };
    // Each round ends with the good entry written again, so the next case starts from an undamaged
    // file.
    for (auto& [what, damage] : cases) {
        damage();
        std::vector<float> out;
        EXPECT_FALSE(AudioCache::Load(entry, key, fresh.size(), out)) << what;
        // A refused entry must leave nothing behind in the output, not even samples read before
        // the fault was noticed.
        EXPECT_TRUE(out.empty()) << what;
        // Forces the next load to go back to the damaged file instead of returning the clip
        // already in memory.
        Resources::Clear();
        auto again = Resources::LoadAsset<AudioClip>(path);
        ASSERT_TRUE(again) << what;
        EXPECT_EQ(again->samples(), fresh) << what;
        // The rewrite may still be under way when the samples are available, so wait before
        // reading the file.
        AudioClip::FinishSyntheses();
        EXPECT_EQ(ReadBytes(entry), good) << what << ": written again";
    }
}

TEST_F(AudioCacheTest, ClipsLoadWithoutACacheOrWithOneThatCannotBeWritten) {
    // A path below a regular file cannot be created even by root, which makes this steadier than
    // removing write permission.
    WriteBytes(folder_.string() + "-a-file", "");  // a file where the folder should be made
    const std::pair<const char*, std::string> folders[] = {{"off", ""}, {"unwritable", folder_.string() + "-a-file/audio"}};
    for (auto& [what, dir] : folders) {
        AudioCache::SetFolder(dir);
        Resources::Clear();
        auto clip = Resources::LoadAsset<AudioClip>("Audio/BOSS_子弹_SFX");
        ASSERT_TRUE(clip) << what;
        EXPECT_EQ(clip->samples(), Synth::Render(clip->recipe(), 1)) << what;
        AudioClip::FinishSyntheses();
        // Store has to report the failure by its result, while the clip above still plays from its
        // rendering.
        EXPECT_FALSE(AudioCache::Store(EntryOf(*clip), AudioCache::KeyText(clip->recipe()), clip->samples())) << what;
        if (dir.empty()) {
            EXPECT_TRUE(EntryOf(*clip).empty()) << "no file when the cache is off";
        }
    }
    // Synthesised while loading, on this thread (as the fuzz targets do).
    AudioClip::SetBackgroundSynthesis(false);
    Resources::Clear();
    auto clip = Resources::LoadAsset<AudioClip>("Audio/BOSS_子弹_SFX");
    // Switched back before the assertions, because a failing ASSERT_TRUE leaves the test at once
    // and the setting would carry over to later tests.
    AudioClip::SetBackgroundSynthesis(true);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->ready());
    EXPECT_EQ(clip->samples(), Synth::Render(clip->recipe(), 1));
    // This file sits beside folder_, not in it, so TearDown does not remove it.
    fs::remove(folder_.string() + "-a-file");
}

TEST_F(AudioCacheTest, WritersRacingForOneEntryNeverShowAReaderHalfOfIt) {
    Synth::Recipe r;
    Synth::Voice v;
    v.wave = "noise";
    v.notes = "3000:1";
    r.voices.push_back(v);
    const std::vector<float> samples = Synth::Render(r);
    const std::string key = AudioCache::KeyText(r);
    const std::string entry = AudioCache::EntryPath(key);
    // Counts the writers still running and lets the reader below know when to stop.
    std::atomic<int> writing{4};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&] {
            // Four writers store the same content 20 times each, 80 replacements in all, so any
            // successful read has just one right answer.
            for (int i = 0; i < 20; ++i) EXPECT_TRUE(AudioCache::Store(entry, key, samples));
            --writing;
        });
    int reads = 0, found = 0, lostAfterFound = 0;
    // The second condition guarantees at least one read even if all writers finish before the loop
    // begins.
    while (writing > 0 || reads == 0) {
        std::vector<float> out;
        ++reads;
        if (AudioCache::Load(entry, key, samples.size(), out)) {
            ++found;
            EXPECT_EQ(out, samples);
        } else if (found > 0) {
            // A miss is normal until the first entry appears. After that it would mean a reader
            // met a gap or a partial file during a replacement.
            ++lostAfterFound;
        }
    }
    for (auto& t : writers) t.join();
    EXPECT_EQ(lostAfterFound, 0) << "once written, an entry is always whole";
    std::vector<float> out;
    EXPECT_TRUE(AudioCache::Load(entry, key, samples.size(), out));
    // Counts everything in the folder: the one entry and nothing else.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1) << "no temporary files left";
}

TEST_F(AudioCacheTest, TheKeyCoversEveryFieldOfTheRecipe) {
    Synth::Recipe base;
    base.voices.emplace_back();
    base.voices[0].notes = "A4";
    // Each row changes a single field, so a failure names the field that the key leaves out. The
    // table is written by hand: a new recipe field needs its own row here to be covered.
    const std::pair<const char*, std::function<void(Synth::Recipe&)>> changes[] = {
        {"sampleRate", [](Synth::Recipe& r) { r.sampleRate = 22050; }},
        {"tempo", [](Synth::Recipe& r) { r.tempo = 61; }},
        {"duration", [](Synth::Recipe& r) { r.duration = 0.5f; }},
        {"loop", [](Synth::Recipe& r) { r.loop = true; }},
        {"peak", [](Synth::Recipe& r) { r.peak = 0.80001f; }},
        {"another voice", [](Synth::Recipe& r) { r.voices.push_back(r.voices[0]); }},
        {"wave", [](Synth::Recipe& r) { r.voices[0].wave = "saw"; }},
        {"volume", [](Synth::Recipe& r) { r.voices[0].volume = 0.5f; }},
        {"duty", [](Synth::Recipe& r) { r.voices[0].duty = 0.25f; }},
        {"notes", [](Synth::Recipe& r) { r.voices[0].notes = "A4:1"; }},
        {"repeat", [](Synth::Recipe& r) { r.voices[0].repeat = 2; }},
        {"start", [](Synth::Recipe& r) { r.voices[0].start = 0.5f; }},
        {"transpose", [](Synth::Recipe& r) { r.voices[0].transpose = 0.01f; }},
        {"gate", [](Synth::Recipe& r) { r.voices[0].gate = 0.5f; }},
        {"slide", [](Synth::Recipe& r) { r.voices[0].slide = 1; }},
        {"adsr", [](Synth::Recipe& r) { r.voices[0].adsr.w = 0.06f; }},
        {"vibrato", [](Synth::Recipe& r) { r.voices[0].vibrato.x = 5; }},
        {"lowpass", [](Synth::Recipe& r) { r.voices[0].lowpass.y = 100; }},
        {"seed", [](Synth::Recipe& r) { r.voices[0].seed = 2; }},
    };
    const std::string baseKey = AudioCache::KeyText(base);
    // With the version at the front of the key, a new synthesiser version gives every recipe a new
    // key.
    EXPECT_THAT(baseKey, testing::StartsWith("synth " + std::to_string(Synth::kVersion) + " "));
    EXPECT_EQ(AudioCache::KeyText(base), baseKey) << "the same recipe, the same key";
    for (auto& [field, change] : changes) {
        // Starts from a fresh copy each time, so changes do not add up and hide a field that has
        // no effect.
        Synth::Recipe r = base;
        change(r);
        const std::string key = AudioCache::KeyText(r);
        EXPECT_NE(key, baseKey) << field;
        // Different keys must also give different files, or two recipes would keep overwriting
        // each other's entry.
        EXPECT_NE(AudioCache::EntryPath(key), AudioCache::EntryPath(baseKey)) << field;
    }
}

TEST_F(AudioCacheTest, TheFolderFollowsTheEnvironment) {
    // Copies the value, since the pointer from getenv may not survive a later setenv, and keeps an
    // unset variable distinct from an empty one.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_CACHE_HOME"), home = saved("HOME");
    struct Case {
        const char *xdg, *home, *expected;
    };
    // A null pointer stands for an unset variable. In the second row the relative path is passed
    // over and HOME decides, giving /home/u/.cache/daru/audio.
    const Case cases[] = {
        {"/tmp/c", "/home/u", "/tmp/c/daru/audio"},
        {"relative", "/home/u", "/home/u/.cache/daru/audio"},  // not absolute: ignored
        {nullptr, "/home/u", "/home/u/.cache/daru/audio"},
        {nullptr, nullptr, ""},  // nowhere to keep clips: no cache
    };
    // Called once, before the variables change: Folder() has to follow the environment as it is at
    // each call, not as it was here.
    AudioCache::UseDefaultFolder();
    for (auto& c : cases) {
        if (c.xdg) setenv("XDG_CACHE_HOME", c.xdg, 1);
        else unsetenv("XDG_CACHE_HOME");
        if (c.home) setenv("HOME", c.home, 1);
        else unsetenv("HOME");
        // The dash replaces a null pointer, which must not be streamed as a C string.
        EXPECT_EQ(AudioCache::Folder(), c.expected) << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
    }
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) setenv(name, v->c_str(), 1);
        else unsetenv(name);
    };
    // The environment belongs to the whole process, so later tests would see these values. The
    // loop uses EXPECT, not ASSERT, so a mismatch still reaches this point.
    restore("XDG_CACHE_HOME", xdg);
    restore("HOME", home);
    // A folder set by hand wins over the environment, whatever that holds.
    AudioCache::SetFolder("/somewhere");
    EXPECT_EQ(AudioCache::Folder(), "/somewhere");
}
