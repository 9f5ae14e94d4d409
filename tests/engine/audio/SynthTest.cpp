// Clip synthesis: note strings, rendering, recipe errors and the game's own sounds.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/Resources.h"
#include "support/WorldFixture.h"

using namespace eng;

namespace {

// Checks synthesis from note string to finished samples. The tests build recipes in memory, parse
// or render them, and measure the floats by sign changes for pitch, largest sample for loudness
// and sample count for timing. OneVoice supplies a recipe with one voice and default settings, and
// the tests change the settings they study. The ClipAssetTest cases go through Resources instead,
// first with a recipe full of errors, then with the clips the game loads by name.
Synth::Recipe OneVoice(const char* wave, const char* notes) {
    Synth::Recipe r;
    Synth::Voice v;
    v.wave = wave;
    v.notes = notes;
    r.voices.push_back(v);
    return r;
}

// Counts sign changes between neighbouring samples in [from, to), taking zero as positive and
// stopping at the end of s. A wave changes sign twice a cycle, so one second of 440 Hz gives about
// 880.
int ZeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to && i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
}

}  // namespace

TEST(SynthTest, NoteStringsParse) {
    struct Case {
        const char* text;
        std::vector<double> starts, lengths, firstFreqs;
        size_t chordSize;
    };
    // A start is the sum of the lengths before it, and a length left out is 1 beat. In the fourth
    // case 0.25 + 1.5 puts C-1 at beat 1.75; the lone minus there is a rest, while the one in C-1
    // belongs to the octave.
    const Case cases[] = {
        {"A4", {0}, {1}, {440}, 1},
        {"C4:2 A5:0.5", {0, 2}, {2, 0.5}, {261.6256, 880}, 1},
        {"F#3 Gb3 Bb5 A#5", {0, 1, 2, 3}, {1, 1, 1, 1}, {184.9972, 184.9972, 932.3275, 932.3275}, 1},
        {"880:.25  -:1.5,C-1", {0, 0.25, 1.75}, {0.25, 1.5, 1}, {880, 0, 8.1758}, 1},
        {"C4+E4+G4:3", {0}, {3}, {261.6256}, 3},
    };
    for (auto& c : cases) {
        std::vector<Synth::Note> notes;
        std::string error;
        ASSERT_TRUE(Synth::ParseNotes(c.text, notes, &error)) << c.text << ": " << error;
        ASSERT_EQ(notes.size(), c.starts.size()) << c.text;
        for (size_t i = 0; i < notes.size(); ++i) {
            EXPECT_DOUBLE_EQ(notes[i].start, c.starts[i]) << c.text;
            EXPECT_DOUBLE_EQ(notes[i].length, c.lengths[i]) << c.text;
            // An expected frequency of 0 marks a rest, which takes up time but holds no
            // frequencies.
            if (c.firstFreqs[i] == 0) EXPECT_TRUE(notes[i].freqs.empty()) << c.text;
            else EXPECT_NEAR(notes[i].freqs.at(0), c.firstFreqs[i], 1e-3) << c.text;
        }
        EXPECT_EQ(notes[0].freqs.size(), c.chordSize) << c.text;
    }
    // Among the refused forms are a letter that is no note, a missing octave, a zero or missing
    // length and a plus with nothing after it. The error has to quote the faulty text.
    for (const char* bad : {"H4", "C", "C44", "C4:0", "C4:x", "C4:", "4x", "C4+", "-5:1"}) {
        std::vector<Synth::Note> notes;
        std::string error;
        EXPECT_FALSE(Synth::ParseNotes(bad, notes, &error)) << bad;
        EXPECT_THAT(error, testing::HasSubstr(bad)) << bad;
    }
}

TEST(SynthTest, EveryWaveSoundsAtItsPitch) {
    for (const char* wave : {"sine", "square", "triangle", "saw"}) {
        auto r = OneVoice(wave, "440:1");
        // With no attack, decay or release and full sustain, the clip is exactly the one-second
        // note: 44100 samples.
        r.voices[0].adsr = {0, 0, 1, 0};
        auto s = Synth::Render(r);
        ASSERT_EQ(s.size(), 44100u) << wave;
        EXPECT_NEAR(ZeroCrossings(s, 0, s.size()), 880, 4) << wave;
        EXPECT_NEAR(Peak(s), 0.8f, 1e-4) << wave << " is scaled to the recipe's peak";
    }
    auto glide = OneVoice("sine", "440:1");
    // 12 semitones double the frequency over the note. The first tenth of a second averages about
    // 2^0.05 = 1.035 times 440 Hz, so 91 crossings; the last tenth averages about 0.965 times 880
    // Hz, so 170.
    glide.voices[0].slide = 12;
    auto s = Synth::Render(glide);
    EXPECT_NEAR(ZeroCrossings(s, 0, 4410), 2 * 44 * 1.035, 3) << "starts near 440 Hz";
    EXPECT_NEAR(ZeroCrossings(s, 39690, 44100), 2 * 88 * 0.965, 3) << "ends near 880 Hz";
}

TEST(SynthTest, LengthsEnvelopesLoopsAndLoudness) {
    auto r = OneVoice("square", "C5:0.1 -:0.1 G5:0.2");
    r.voices[0].adsr = {0.005f, 0.05f, 0.5f, 0.02f};
    // Start 0.05, notes 0.4 and release 0.02 make 0.47 s, or 20727 samples. The first note's
    // release ends at 0.17 s (sample 7497) and the next note begins at 0.25 s (sample 11025), so
    // samples 8000 to 11000 lie wholly in the rest.
    r.voices[0].start = 0.05f;
    auto s = Synth::Render(r);
    EXPECT_EQ(s.size(), static_cast<size_t>(std::lround((0.05 + 0.4 + 0.02) * 44100))) << "ends after the release";
    EXPECT_FLOAT_EQ(Peak({s.begin(), s.begin() + 2205}), 0.0f) << "silent before its start";
    EXPECT_FLOAT_EQ(Peak({s.begin() + 8000, s.begin() + 11000}), 0.0f) << "the rest is silent";
    EXPECT_EQ(Synth::Render(r), s) << "deterministic";

    // The voice's start is counted in beats and shrinks with the notes, but the release stays in
    // seconds: 0.5 * 0.45 + 0.02 = 0.245 s.
    r.tempo = 120;  // beats are half a second
    EXPECT_NEAR(Synth::Length(r), 0.5 * (0.05 + 0.4) + 0.02, 1e-6);
    r.duration = 0.15f;
    EXPECT_EQ(Synth::Render(r).size(), static_cast<size_t>(std::lround(0.15 * 44100))) << "an explicit duration cuts";

    // A loop is as long as its notes; a release past the end sounds at the start.
    auto loop = OneVoice("sine", "-:0.5 A4:0.5");
    loop.loop = true;
    // The 0.2 s release of A4 begins at the loop's end, so it covers the first 8820 samples and is
    // over before sample 13230. The note itself starts at 22050.
    loop.voices[0].adsr = {0, 0, 1, 0.2f};
    auto l = Synth::Render(loop);
    ASSERT_EQ(l.size(), 44100u);
    EXPECT_GT(Peak({l.begin(), l.begin() + 4410}), 0.1f) << "the tail wrapped to the start";
    EXPECT_FLOAT_EQ(Peak({l.begin() + 13230, l.begin() + 22050}), 0.0f);

    // Loud voices are brought to the peak; peak 0 leaves the level but never exceeds full scale.
    auto loud = OneVoice("saw", "A3 E4");
    loud.voices.push_back(loud.voices[0]);
    loud.voices[0].volume = loud.voices[1].volume = 4;
    loud.peak = 0.5f;
    EXPECT_NEAR(Peak(Synth::Render(loud)), 0.5f, 1e-5);
    loud.peak = 0;
    EXPECT_FLOAT_EQ(Peak(Synth::Render(loud)), 1.0f);

    EXPECT_TRUE(Synth::Render(OneVoice("sine", "-:1")).empty()) << "only rests: nothing";
}

// However the work is shared between threads, every sample is the same: noise voices (whose
// generator runs on from note to note), chords, repeats, glides, filters and a loop's tails.
TEST(SynthTest, SharingTheWorkBetweenThreadsKeepsEverySample) {
    Synth::Recipe r;
    r.loop = true;
    r.tempo = 150;
    // The returned reference points into r.voices and may dangle after the next push_back, so each
    // call sets its extra field in the same statement.
    auto voice = [&](const char* wave, const char* notes, int repeat) -> Synth::Voice& {
        Synth::Voice v;
        v.wave = wave;
        v.notes = notes;
        v.repeat = repeat;
        v.adsr = {0.01f, 0.05f, 0.6f, 0.3f};
        r.voices.push_back(v);
        return r.voices.back();
    };
    voice("sine", "C4+E4+G4:2 A4:1 -:1", 2).vibrato = {5, 0.3f};
    voice("noise", "4000:0.5 -:0.5 9000:0.25 -:0.75", 4).lowpass = {6000, 1500};
    voice("square", "E5 G5:0.5 C6:1.5 B5+D6", 2).slide = -2;
    voice("saw", "A2:0.5 A2:0.5 E2:1", 4).lowpass = {800, 3000};
    voice("noise", "200:0.25 -:0.25", 12).seed = 9;
    voice("triangle", "C3:4 G3+C4:4", 1).start = 1;
    const auto one = Synth::Render(r, 1);
    // Without this, equal but empty renders would pass the comparisons below.
    ASSERT_FALSE(one.empty());
    for (int threads : {2, 3, 5, 64}) EXPECT_EQ(Synth::Render(r, threads), one) << threads << " threads";
    EXPECT_EQ(Synth::Render(r), one) << "as many threads as its length asks for";
}

class ClipAssetTest : public testing_support::WorldTest {};

TEST_F(ClipAssetTest, RecipeErrorsNameTheFieldAndTheClipStillLoads) {
    // Voice 0 is valid and voice 1 is wrong in five fields. With the tempo that makes the six
    // errors counted below, so checking goes on past the first fault.
    Json j = Json::parse(R"({"type": "AudioClip", "tempo": 0, "voices": [
        {"wave": "sine", "notes": "A4"},
        {"wave": "organ", "notes": "A4 Q9", "adsr": [0, 0, 2, 0], "gate": 0, "bogus": 1}]})");
    std::vector<std::string> errors;
    auto clip = std::dynamic_pointer_cast<AudioClip>(Resources::AssetFromJson(j, "Bad.json", errors));
    ASSERT_TRUE(clip);
    for (const char* e : {"/tempo", "/voices/1/wave", "/voices/1/notes", "/voices/1/adsr", "/voices/1/gate",
                          "/voices/1/bogus"})
        EXPECT_THAT(errors, testing::Contains(testing::HasSubstr(e))) << e;
    EXPECT_EQ(errors.size(), 6u);
    EXPECT_GT(clip->frames(), 0u) << "the valid voice still renders";
}

// Every sound the game names has a clip of our own, made by tools/gen_audio.
TEST_F(ClipAssetTest, TheGamesSoundsLoadAndSoundRight) {
    const char* music[] = {"主菜单_BGM", "室内_BGM", "都市_BGM"};
    const char* effects[] = {
        "UI_大按钮通用_SFX", "UI_返回关闭按钮_SFX", "UI_小选择通用_SFX", "UI_暂停按钮_SFX", "UI_阻止按钮_SFX",
        "拾取曝光美化_SFX", "拾取道具_SFX", "障碍物破坏_木_SFX", "障碍物破坏_石_SFX", "障碍物破坏_杂_SFX",
        "障碍物破坏_爆炸_SFX", "障碍物破坏_宝箱_SFX", "道具掉落_SFX", "daru_王的洗礼_SFX", "daru_普攻_SFX",
        "daru炸弹爆炸_SFX", "daru_受伤_SFX", "daru_死亡_SFX", "BOSS_受伤_SFX", "BOSS_转场_SFX",
        "BOSS_冲刺_SFX", "BOSS_子弹_SFX", "BOSS_激光_SFX", "BOSS_召唤_SFX", "BOSS_钱堆落地_SFX",
        "BOSS_死亡_SFX", "小怪_出场_SFX", "小怪_死亡_SFX", "远程小怪_攻击_SFX", "近战小怪_攻击_SFX"};
    // A failed ASSERT returns from this lambda only, so the clips after a broken one are still
    // checked. The log capture is new for each clip and holds just that clip's errors.
    auto check = [](const char* name, bool isMusic) {
        LogCapture log;
        auto clip = Resources::LoadAsset<AudioClip>(std::string("Audio/") + name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << name << ": " << (log.entries().empty() ? "" : log.entries()[0].text);
        EXPECT_EQ(clip->name(), name);
        const auto& s = clip->samples();
        ASSERT_FALSE(s.empty()) << name;
        double sum = 0;
        // Largest step between neighbouring samples inside the clip. For music, the step from the
        // last sample back to the first may not be larger.
        float jump = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            sum += double(s[i]) * s[i];
            if (i) jump = std::max(jump, std::fabs(s[i] - s[i - 1]));
        }
        EXPECT_GT(std::sqrt(sum / s.size()), 0.03) << name << " is not silent";
        EXPECT_LE(Peak(s), 0.95f) << name << " leaves headroom";
        EXPECT_EQ(clip->recipe().loop, isMusic) << name;
        if (isMusic) {
            EXPECT_GE(clip->length(), 10.0f) << name;
            EXPECT_LE(clip->length(), 40.0f) << name;
            EXPECT_LE(std::fabs(s.front() - s.back()), jump) << name << " loops without a click";
        } else {
            EXPECT_LE(clip->length(), 2.0f) << name << " is short";
        }
    };
    for (auto* n : music) check(n, true);
    for (auto* n : effects) check(n, false);
}
