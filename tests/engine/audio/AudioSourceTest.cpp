// Audio sources, the mixer, the listener and the recording of plays.
#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Resources.h"
#include "support/WorldFixture.h"

using namespace eng;

namespace {

// Clips made by Level default to the rate MixLevel asks for, so one output frame uses up one clip
// frame.
constexpr int kRate = 48000;

// A clip of constant level: the mixer's output is then exactly the applied gain times it.
std::shared_ptr<AudioClip> Level(const char* name, float seconds, float level = 0.5f, int rate = kRate) {
    // The sample count is seconds times rate, cut to a whole number: 0.5 s at 48000 is 24000
    // samples.
    return AudioClip::FromSamples(name, std::vector<float>(static_cast<size_t>(seconds * rate), level), rate);
}

// The first output sample of a short mix (advances every voice by `frames`).
float MixLevel(int frames = 64) {
    // Two interleaved channels, so buf[0] and buf[1] are left and right of the first frame.
    std::vector<float> buf(static_cast<size_t>(frames) * 2);
    AudioMixer::Get().Mix(buf.data(), frames, 2, kRate);
    EXPECT_EQ(buf[0], buf[1]) << "mono clips sound on both channels";
    return buf[0];
}

}  // namespace

// Tests run against the world's own clock: with no audio device open, stepping frames moves
// playback on, 60 frames to the second. MixLevel moves it too, by 64 samples a call, which is far
// below the time tolerances used here.
class AudioTest : public testing_support::WorldTest {
protected:
    // The object's name matters: the recorder and the trace report it as the source of a play.
    static AudioSource& Source(const char* name) { return CreateObject(name).AddComponent<AudioSource>(); }
};

TEST_F(AudioTest, PlayIsRecordedAndRestartsFromTheStartWhenAlreadyPlaying) {
    auto& bgm = Source("BGM");
    bgm.setVolume(0.6f);
    bgm.setLoop(true);
    bgm.setClip(Level("menu", 2.0f));
    bgm.Play();
    Frames(30);
    // 30 frames are 0.5 s; the tolerance is a little over one frame of 1/60 s.
    EXPECT_NEAR(bgm.time(), 0.5f, 0.02f);

    bgm.Play();
    EXPECT_FLOAT_EQ(bgm.time(), 0.0f);
    EXPECT_TRUE(bgm.isPlaying());
    EXPECT_EQ(AudioMixer::Get().VoiceCount(), 1) << "the restart replaces the main voice";
    Frames(6);
    EXPECT_NEAR(bgm.time(), 0.1f, 0.02f);

    const auto& plays = AudioRecorder::Plays();
    // Both calls to Play are kept as separate entries, even though the second replaced the voice
    // of the first.
    ASSERT_EQ(plays.size(), 2u);
    for (auto& p : plays) {
        EXPECT_EQ(p.source, "BGM");
        EXPECT_EQ(p.sourceId, bgm.instanceId());
        EXPECT_EQ(p.clip, "menu");
        EXPECT_FLOAT_EQ(p.volume, 0.6f);
        EXPECT_TRUE(p.loop);
        EXPECT_FALSE(p.oneShot);
    }
    // Entries carry the frame and time of the call, so they lie 30 frames apart and the 6 frames
    // run after the restart do not count.
    EXPECT_EQ(plays[1].frame - plays[0].frame, 30);
    EXPECT_NEAR(plays[1].time - plays[0].time, 0.5, 1e-3);
    EXPECT_EQ(AudioRecorder::Count("menu", "BGM"), 2);
    EXPECT_EQ(AudioRecorder::Count("other"), 0);
}

TEST_F(AudioTest, OneShotsOverlapEachOtherAndTheMainClipAndFollowTheSourceVolume) {
    auto& sfx = Source("SFX");
    sfx.setVolume(0.5f);
    auto hit = Level("hit", 1.0f, 0.25f);
    sfx.PlayOneShot(hit, 0.8f);
    sfx.PlayOneShot(hit);  // same frame: both sound
    EXPECT_EQ(AudioMixer::Get().VoiceCount(), 2);
    EXPECT_TRUE(sfx.isPlaying());
    // 0.25 * 0.5 * 0.8 = 0.1 for the first and 0.125 for the second, 0.225 together.
    EXPECT_NEAR(MixLevel(), 0.25f * 0.5f * 0.8f + 0.25f * 0.5f, 1e-6);
    sfx.setVolume(1.0f);
    // The scale given to PlayOneShot stays with its voice while the source volume is read at mix
    // time: 0.2 + 0.25 = 0.45.
    EXPECT_NEAR(MixLevel(), 0.25f * 0.8f + 0.25f, 1e-6) << "one-shots follow the source's volume while playing";

    sfx.setClip(Level("main", 2.0f));
    sfx.Play();
    EXPECT_EQ(AudioMixer::Get().VoiceCount(), 3) << "Play leaves the one-shots playing";
    // The one-shots last 1 s, or 60 frames, so one frame more is past their end, while the 2 s
    // main clip is only half through.
    Frames(61);
    EXPECT_EQ(AudioMixer::Get().VoiceCount(), 1) << "the one-shots have ended, the main clip goes on";
    EXPECT_TRUE(sfx.isPlaying());

    const auto& plays = AudioRecorder::Plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_TRUE(plays[0].oneShot && plays[1].oneShot);
    EXPECT_FALSE(plays[2].oneShot);
    // The record holds source volume times scale at the moment of the call, 0.5 * 0.8 = 0.4;
    // raising the volume to 1 afterwards does not rewrite it.
    EXPECT_FLOAT_EQ(plays[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.5f);
    EXPECT_FALSE(plays[0].loop);
}

TEST_F(AudioTest, VolumeMuteAndListenerVolumeChangeWhatIsPlaying) {
    auto& src = Source("Src");
    src.setClip(Level("tone", 5.0f, 0.5f));
    src.Play();
    struct Case {
        float volume;
        bool mute;
        float listener;
        float expected;
    };
    // The expected level is 0.5 * clamped volume * listener volume, or 0 when muted; the last row
    // gives 0.5 * 0.8 * 0.5 = 0.2. The rows share one playing voice, and six mixes of 64 samples
    // come nowhere near the end of its 5 s clip.
    const Case cases[] = {
        {1.0f, false, 1.0f, 0.5f},  {0.5f, false, 1.0f, 0.25f}, {0.0f, false, 1.0f, 0.0f},
        {1.5f, false, 1.0f, 0.5f},  // clamped to 1
        {0.8f, true, 1.0f, 0.0f},   {0.8f, false, 0.5f, 0.2f},
    };
    for (auto& c : cases) {
        src.setVolume(c.volume);
        src.setMute(c.mute);
        AudioListener::SetVolume(c.listener);
        EXPECT_NEAR(MixLevel(), c.expected, 1e-6) << "volume " << c.volume << " mute " << c.mute;
    }
    EXPECT_TRUE(src.isPlaying()) << "muted still plays";
}

TEST_F(AudioTest, MixResamplesClipsToTheOutputRateAndLimitsTheSum) {
    std::vector<float> ramp(2400);
    // Sample i has the value i / 4800, so an output value tells the clip position it was read
    // from.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 4800.0f;
    auto& src = Source("Src");
    src.setClip(AudioClip::FromSamples("ramp", ramp, kRate / 2));
    src.Play();
    std::vector<float> out(8);
    // The clip has half the output rate, so each output frame moves half a clip frame: positions
    // 0, 0.5, 1 and 1.5. In stereo, out[2] is the left sample of frame 1 and out[6] that of frame
    // 3.
    AudioMixer::Get().Mix(out.data(), 4, 2, kRate);
    EXPECT_NEAR(out[2], 0.5f / 4800.0f, 1e-7) << "half-way between the first two samples";
    EXPECT_NEAR(out[6], 1.5f / 4800.0f, 1e-7);
    // The second mix goes on at clip position 2, where the first one stopped. With one channel,
    // out[0] is the whole first frame.
    AudioMixer::Get().Mix(out.data(), 4, 1, kRate);
    EXPECT_NEAR(out[0], 2.0f / 4800.0f, 1e-7) << "mono output";
    EXPECT_NEAR(src.time(), 4.0f / (kRate / 2), 1e-7) << "eight output frames, four clip frames";

    auto& loud = Source("Loud");
    // Three voices of 0.9 would add up to 2.7, well over full scale.
    for (int i = 0; i < 3; ++i) loud.PlayOneShot(Level("loud", 1.0f, 0.9f));
    EXPECT_FLOAT_EQ(MixLevel(), 1.0f) << "the sum is limited to full scale";
}

TEST_F(AudioTest, PauseKeepsThePlaceAndTheListenerPauseSparesSourcesThatIgnoreIt) {
    auto& music = Source("BGM");
    music.setIgnoreListenerPause(true);
    auto& sfx = Source("SFX");
    music.setClip(Level("music", 3.0f, 0.5f));
    sfx.setClip(Level("effect", 3.0f, 0.25f));
    music.Play();
    sfx.Play();
    Frames(12);

    sfx.Pause();
    EXPECT_FALSE(sfx.isPlaying());
    // Time is compared with this value rather than a fixed number, since pausing must hold the
    // exact place and resuming must go on from it.
    const float held = sfx.time();
    Frames(12);
    EXPECT_FLOAT_EQ(sfx.time(), held);
    // 0.5 is the music alone; the effect would raise the level to 0.75.
    EXPECT_NEAR(MixLevel(), 0.5f, 1e-6) << "a paused source is silent";
    sfx.UnPause();
    EXPECT_TRUE(sfx.isPlaying());
    Frames(12);
    EXPECT_NEAR(sfx.time(), held + 0.2f, 0.01f);

    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    // Both sources are playing here, so the 12 frames (0.2 s) below separate the one that ignores
    // the pause from the one that is held.
    const float m0 = music.time(), s0 = sfx.time();
    Frames(12);
    EXPECT_NEAR(music.time(), m0 + 0.2f, 0.01f) << "ignores the listener pause";
    EXPECT_FLOAT_EQ(sfx.time(), s0);
    EXPECT_TRUE(sfx.isPlaying()) << "held by the listener, not stopped";
    EXPECT_NEAR(MixLevel(), 0.5f, 1e-6) << "only the music sounds";
    sfx.PlayOneShot(sfx.clip());
    EXPECT_NEAR(MixLevel(), 0.5f, 1e-6) << "a one-shot asked for meanwhile waits too";

    AudioListener::SetPause(false);
    Frames(12);
    EXPECT_NEAR(sfx.time(), s0 + 0.2f, 0.01f);
    // Music, the resumed effect and the one-shot that waited make exactly 1.0, so the limiter has
    // nothing to cut and a lost voice would show.
    EXPECT_NEAR(MixLevel(), 0.5f + 0.25f + 0.25f, 1e-6);
}

TEST_F(AudioTest, LoopingClipWrapsAndOtherClipsEnd) {
    auto& looped = Source("Loop");
    looped.setLoop(true);
    looped.setClip(Level("loop", 0.5f));
    looped.Play();
    auto& once = Source("Once");
    once.setClip(Level("once", 0.5f));
    once.Play();

    // A clip of 0.5 s ends at frame 30. Checking at 29 and 31 leaves a frame on either side, so
    // rounding in the frame time cannot decide the result.
    Frames(29);
    EXPECT_TRUE(once.isPlaying());
    Frames(2);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_FLOAT_EQ(once.time(), 0.0f);
    // 45 frames are 0.75 s, one full pass of 0.5 s plus 0.25 s into the second.
    Frames(14);  // 0.75 s in all
    EXPECT_TRUE(looped.isPlaying());
    EXPECT_NEAR(looped.time(), 0.25f, 0.02f);

    looped.setLoop(false);  // ends at the end of this pass
    // 0.25 s, or 15 frames, are left of this pass: after 14 the clip still plays, after 16 it is
    // over.
    Frames(14);
    EXPECT_TRUE(looped.isPlaying());
    Frames(2);
    EXPECT_FALSE(looped.isPlaying());
    EXPECT_EQ(AudioMixer::Get().VoiceCount(), 0);
}

TEST_F(AudioTest, StopDisableAndDestroyEndTheSound) {
    auto& src = Source("Src");
    auto clip = Level("clip", 2.0f);
    src.setClip(clip);
    src.Play();
    src.PlayOneShot(clip);
    src.Stop();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(AudioMixer::Get().VoiceCount(), 0) << "Stop ends the one-shots too";

    src.Play();
    src.setEnabled(false);
    EXPECT_FALSE(src.isPlaying());
    {
        // Two refusals for two reasons: Play meets a disabled source, and PlayOneShot meets an
        // enabled source on an inactive object. Each logs one warning.
        LogCapture log;
        src.Play();
        src.object().SetActive(false);
        src.setEnabled(true);
        src.PlayOneShot(clip);
        EXPECT_EQ(log.Count(LogLevel::Warning, "disabled or inactive"), 2);
    }
    EXPECT_FALSE(src.isPlaying());
    // The three are Play and PlayOneShot at the start and the Play after Stop.
    EXPECT_EQ(AudioRecorder::Count(), 3) << "refused plays are not recorded";

    // The component was enabled again above, so activating its object is enough to let it play.
    src.object().SetActive(true);
    src.Play();
    src.setClip(Level("other", 1.0f));
    EXPECT_FALSE(src.isPlaying()) << "a new clip stops the old one";
    src.Play();
    Destroy(src.object());
    // The voice count is checked after a frame has run, so the test does not demand that Destroy
    // silences the source at once.
    Frames(1);
    EXPECT_EQ(AudioMixer::Get().VoiceCount(), 0);
}

TEST_F(AudioTest, TemplateFieldsSetTheSourceAndPlayOnAwakePlaysTheLiveCopyOnly) {
    Json j = {{"name", "Speaker"},
              {"components",
               {{{"type", "AudioSource"},
                 {"clip", {{"asset", "Audio/拾取道具_SFX"}}},
                 {"loop", true},
                 {"volume", 0.5},
                 {"ignoreListenerPause", true},
                 {"playOnAwake", true}}}}};
    std::vector<std::string> errors;
    // The template is built in the world's template scene, which keeps playOnAwake from firing
    // until a live copy is made.
    SceneObject* tpl = ObjectBuilder::BuildTemplate(j, "Speaker.json", World::Get().templateScene(), errors);
    ASSERT_TRUE(tpl);
    EXPECT_THAT(errors, testing::IsEmpty());
    EXPECT_EQ(AudioRecorder::Count(), 0) << "a template never plays";

    auto* src = Instantiate(*tpl).GetComponent<AudioSource>();
    ASSERT_TRUE(src);
    ASSERT_TRUE(src->clip());
    // The clip is named by the last part of its asset path, without the folder.
    EXPECT_EQ(src->clip()->name(), "拾取道具_SFX");
    EXPECT_TRUE(src->loop());
    EXPECT_FLOAT_EQ(src->volume(), 0.5f);
    EXPECT_TRUE(src->ignoreListenerPause());
    EXPECT_TRUE(src->isPlaying());
    ASSERT_EQ(AudioRecorder::Count("拾取道具_SFX", "Speaker"), 1);
    EXPECT_TRUE(AudioRecorder::Plays()[0].loop);

    // With the listener paused, time moves on only for a source that ignores the pause, so this
    // tests the copied flag by its effect.
    AudioListener::SetPause(true);
    const float t = src->time();
    Frames(3);
    EXPECT_GT(src->time(), t) << "ignoreListenerPause came from the template";
}

TEST_F(AudioTest, PlaysGoToTheTraceAndResetClearsEverything) {
    std::string file = ::testing::TempDir() + "audio_trace.jsonl";
    ASSERT_TRUE(Trace::Open(file));
    auto& src = Source("UISFX");
    src.setVolume(0.8f);
    src.PlayOneShot(Level("click", 0.1f), 0.5f);
    // Closed before reading, so that the lines written so far are in the file.
    Trace::Close();

    std::ifstream in(file);
    std::string line;
    int sounds = 0;
    while (std::getline(in, line)) {
        Json e = Json::parse(line);
        if (e["ev"] != "sound") continue;
        ++sounds;
        EXPECT_EQ(e["source"], "UISFX");
        EXPECT_EQ(e["clip"], "click");
        // 0.8 * 0.5, compared at double precision: the trace must hold a plain 0.4, as the float
        // 0.4 widened to double is about 0.400000006 and would fail.
        EXPECT_DOUBLE_EQ(e["volume"].get<double>(), 0.4);
        EXPECT_EQ(e["oneShot"], true);
        EXPECT_EQ(e["loop"], false);
        EXPECT_TRUE(e.contains("frame") && e.contains("t"));
    }
    EXPECT_EQ(sounds, 1);

    // The listener's settings are static and outlive a source, so they are moved off their
    // defaults first to show that the reset restores them.
    AudioListener::SetPause(true);
    AudioListener::SetVolume(0.3f);
    World::Get().Reset();
    EXPECT_TRUE(AudioRecorder::Plays().empty());
    EXPECT_EQ(AudioRecorder::total(), 0);
    EXPECT_EQ(AudioMixer::Get().VoiceCount(), 0);
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(AudioTest, AnOpenDeviceDrivesPlaybackInsteadOfTheFrames) {
    // The last argument 0 keeps a driver already chosen in the environment; otherwise SDL's dummy
    // driver needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!AudioDevice::Open()) GTEST_SKIP() << "no audio device";
    EXPECT_TRUE(AudioMixer::Get().deviceActive());
    EXPECT_GT(AudioDevice::sampleRate(), 0);
    auto& src = Source("BGM");
    src.setLoop(true);
    src.setClip(Level("music", 1.0f));
    src.Play();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // No frame is stepped here, so only the device can move the clip. Waiting stops at the first
    // progress, or after 3 s if there is none.
    while (src.time() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(src.time(), 0.0f) << "the device thread advanced the clip";
    AudioDevice::Close();
    EXPECT_FALSE(AudioMixer::Get().deviceActive());
    // Read after Close, so that the device thread no longer moves the value being compared.
    const float t = src.time();
    Frames(6);
    EXPECT_NEAR(src.time(), t + 0.1f, 0.01f) << "frames drive playback again";
}
