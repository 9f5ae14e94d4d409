// Writes the game's sounds as synthesis recipes to assets/Resources/Audio/<name>.json:
// three music loops and the interface and effect sounds. Everything is composed here.
//
//   gen_audio [ASSETS_DIR] [--wav DIR] [--check]
//     --wav DIR   also renders each sound to a 16-bit WAV file there, to listen to
//     --check     writes nothing; fails when a file differs from what would be written
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/core/SceneObject.h"  // completes the types Fields.h uses
#include "engine/core/Fields.h"

using eng::Json;
using eng::Synth;
namespace fs = std::filesystem;

namespace {

// ---- building blocks ------------------------------------------------------------------

struct V {
    // The voice being built up. The setters below change it in place and return the same V, so a
    // chain such as V("sine", "C3").vol(1).rep(8) works on one temporary until it is converted to
    // a Synth::Voice.
    Synth::Voice v;
    V(const char* wave, std::string notes) {
        v.wave = wave;
        v.notes = std::move(notes);
    }
    // The comma operator does the assignment first and then yields *this, which keeps each setter
    // to a single return statement.
    V& vol(float x) { return v.volume = x, *this; }
    // Attack, decay, sustain and release. A sustain of 0, as in the drums, lets the sound die away
    // in the decay however long the note is.
    V& adsr(float a, float d, float s, float r) { return v.adsr = {a, d, s, r}, *this; }
    // The filter moves between the two values: lp(7000, 2500) darkens a sound as it goes on,
    // lp(700, 4000) brightens it.
    V& lp(float from, float to) { return v.lowpass = {from, to}, *this; }
    // In semitones, so -12 is an octave down and 36 is three octaves up.
    V& slide(float semis) { return v.slide = semis, *this; }
    V& vib(float rate, float depth) { return v.vibrato = {rate, depth}, *this; }
    // Delays the whole voice, which lets one recipe place sounds one after another. Sfx sets no
    // tempo, so there the length of a beat comes from the recipe's default.
    V& at(float beats) { return v.start = beats, *this; }
    // Lets the drums be written as one bar and played for the whole tune: 8 repeats of four beats
    // match the 32 beats of the melodies.
    V& rep(int n) { return v.repeat = n, *this; }
    V& duty(float d) { return v.duty = d, *this; }
    V& gate(float g) { return v.gate = g, *this; }
    // Fractions detune: tr(12.05f) is an octave and a twentieth of a semitone up, so a doubled
    // melody does not lie exactly on the first one.
    V& tr(float semis) { return v.transpose = semis, *this; }
    // The noise voices inside one recipe are given different numbers. The number is fixed in the
    // source, so the generated text does not change from run to run.
    V& seed(int s) { return v.seed = s, *this; }
    // The implicit conversion lets a braced list of V chains fill a std::vector of Synth::Voice;
    // the voice is copied out of the temporary.
    operator Synth::Voice() const { return v; }
};

// For one-shot sounds: tempo and loop stay at the recipe's defaults. Callers pass a peak only
// where a sound should be softer or louder than 0.8, for example 0.6 for the small selection
// click.
Synth::Recipe Sfx(std::vector<Synth::Voice> voices, float peak = 0.8f) {
    Synth::Recipe r;
    r.voices = std::move(voices);
    r.peak = peak;
    return r;
}

Synth::Recipe Music(float tempo, std::vector<Synth::Voice> voices) {
    Synth::Recipe r;
    r.tempo = tempo;
    r.loop = true;
    r.peak = 0.7f;
    r.voices = std::move(voices);
    return r;
}

std::string Join(const std::vector<std::string>& parts) {
    std::string s;
    // The space goes in front of a part and only once something has been written, so the result
    // has no leading or trailing space. An empty list gives an empty string.
    for (auto& p : parts) s += (s.empty() ? "" : " ") + p;
    return s;
}

// `pattern` over each bar: digits index the chord's tones (0 = root), '-' rests; every
// step lasts `step` beats.
std::string Arpeggio(const std::vector<std::vector<std::string>>& chords, const std::string& pattern, double step) {
    std::vector<std::string> out;
    char len[32];
    // %g drops trailing zeros, so a step of 0.5 becomes ":0.5" and a step of 1 becomes ":1".
    std::snprintf(len, sizeof len, ":%g", step);
    // The chord {C4, E4, G4} with the pattern "0121" and step 0.5 gives "C4:0.5 E4:0.5 G4:0.5
    // E4:0.5". A digit beyond the chord wraps round, so 3 on a triad is the root again. Chords
    // must not be empty, because their size is the divisor, and the pattern may hold only digits
    // and '-'.
    for (auto& chord : chords)
        for (char c : pattern) out.push_back((c == '-' ? std::string("-") : chord[(c - '0') % chord.size()]) + len);
    return Join(out);
}

std::string Chords(const std::vector<std::vector<std::string>>& chords, const std::string& rhythm) {
    std::vector<std::string> out;
    // The rhythm is played once for each chord, so it should last exactly as long as the chord
    // does. With {A3, C4, E4} the rhythm "-:0.5 x:0.5" gives "-:0.5 A3+C4+E4:0.5".
    for (auto& chord : chords) {
        std::string all;
        for (auto& n : chord) all += (all.empty() ? "" : "+") + n;
        // rhythm: tokens "x:BEATS" (the chord) or "-:BEATS"
        size_t i = 0;
        while (i < rhythm.size()) {
            size_t e = rhythm.find(' ', i);
            // The last token has no space after it and runs to the end of the string.
            if (e == std::string::npos) e = rhythm.size();
            std::string tok = rhythm.substr(i, e - i);
            // Two spaces in a row give an empty token, which is skipped. For an 'x' token only the
            // letter is replaced; the rest, such as ":0.5", is kept as the length.
            if (!tok.empty()) out.push_back(tok[0] == 'x' ? all + tok.substr(1) : tok);
            // Steps over the space. After the last token this lies past the end, which finishes
            // the loop.
            i = e + 1;
        }
    }
    return Join(out);
}

// Drum voices over `bars` bars of four beats; patterns are 16 steps of a sixteenth.
std::string Steps(const std::string& pattern, const char* hit) {
    std::vector<std::string> out;
    char len[32];
    for (size_t i = 0; i < pattern.size();) {
        // A hit takes exactly one step, while a run of rests is gathered into one long rest to
        // keep the recipe short. Any character other than 'x' counts as a rest.
        size_t n = 1;
        if (pattern[i] != 'x')
            while (i + n < pattern.size() && pattern[i + n] != 'x') ++n;
        // A step is a quarter of a beat. The pattern "----x-------x---" with the hit 4000 becomes
        // "-:1 4000:0.25 -:1.75 4000:0.25 -:0.75", which adds up to four beats.
        std::snprintf(len, sizeof len, ":%g", 0.25 * n);
        out.push_back(std::string(pattern[i] == 'x' ? hit : "-") + len);
        i += n;
    }
    return Join(out);
}
// The drum thump comes from the pitch: a sine starting at C3 drops by 30 semitones, two and a half
// octaves, while the decay to zero sustain cuts it short. Like the other drums it returns a V, so
// a caller can go on chaining setters.
V Kick(const std::string& p, int bars) { return V("sine", Steps(p, "C3")).slide(-30).adsr(0.001f, 0.16f, 0, 0.04f).vol(1).rep(bars); }
V Snare(const std::string& p, int bars) {
    // Noise with a falling filter gives a bright crack that dulls as it fades. Its seed differs
    // from the hat's, as both play in the same tune.
    return V("noise", Steps(p, "4000")).adsr(0.001f, 0.13f, 0, 0.05f).lp(7000, 2500).vol(0.45f).rep(bars).seed(3);
}
V Hat(const std::string& p, int bars, float vol = 0.16f) {
    // No filter is set here, so the hat stays bright unless the caller adds one, as Indoor does.
    // The decay of 0.035 is much shorter than the snare's 0.13, which makes it a tick.
    return V("noise", Steps(p, "22000")).adsr(0.001f, 0.035f, 0, 0.02f).vol(vol).rep(bars).seed(5);
}

// ---- music ----------------------------------------------------------------------------

// Main menu: bright and light, C major.
Synth::Recipe MainMenu() {
    // One triad for each of the eight bars: C, G, A minor, F, C, G, F, G. They are written with
    // the notes close together, so from C to G the G4 stays and the other two move down a little.
    // The order must agree with the bass line below.
    std::vector<std::vector<std::string>> chords = {
        {"C4", "E4", "G4"}, {"B3", "D4", "G4"}, {"A3", "C4", "E4"}, {"A3", "C4", "F4"},
        {"C4", "E4", "G4"}, {"B3", "D4", "G4"}, {"A3", "C4", "F4"}, {"B3", "D4", "G4"}};
    // Each bar adds up to four beats, and double spaces mark bar lines. The closing rest of one
    // beat leaves a breath before the loop starts again.
    std::string melody =
        "E5:1 G5:0.5 E5:0.5 C5:1 D5:1  D5:1.5 B4:0.5 G4:2  C5:1 E5:0.5 C5:0.5 A4:1 B4:1  C5:1 A4:1 F4:2 "
        "E5:1 G5:0.5 A5:0.5 G5:1 E5:1  D5:1 G5:1 B4:2  A4:0.5 C5:0.5 F5:1 E5:1 D5:1  D5:1 B4:1 G4:1 -:1";
    // Root and fifth of each bar's chord. The last bar ends on B2 instead of the fifth, leading
    // back up to the C3 at the start of the loop.
    std::string bass = "C3 C3:0.5 G2:0.5 C3 G2  G2 G2:0.5 D3:0.5 G2 D3  A2 A2:0.5 E3:0.5 A2 E3  F2 F2:0.5 C3:0.5 F2 C3 "
                       "C3 C3:0.5 G2:0.5 C3 G2  G2 G2:0.5 D3:0.5 G2 D3  F2 F2:0.5 C3:0.5 F2 C3  G2 G2:0.5 D3:0.5 G2 B2";
    // The melody plays twice: once in front, and once an octave higher at volume 0.12 to add
    // sparkle. The arpeggio's eight half-beat steps fill a bar, so eight chords give the same 32
    // beats as the melody and the drums.
    return Music(112, {
        V("square", melody).duty(0.25f).vol(0.42f).adsr(0.005f, 0.12f, 0.55f, 0.12f).gate(0.9f).vib(5.5f, 0.08f),
        V("square", melody).duty(0.5f).vol(0.12f).tr(12.05f).adsr(0.005f, 0.1f, 0.3f, 0.1f).gate(0.8f),
        V("triangle", bass).vol(0.75f).adsr(0.004f, 0.1f, 0.8f, 0.06f).gate(0.85f),
        V("saw", Arpeggio(chords, "01210121", 0.5)).vol(0.16f).adsr(0.003f, 0.15f, 0.2f, 0.1f).lp(2600, 900).gate(0.7f),
        Kick("x-------x-------", 8),
        Snare("----x-------x---", 8),
        Hat("x-x-x-x-x-x-x-x-", 8),
    });
}

// Indoors: calm, F major seventh chords, soft bells.
Synth::Recipe Indoor() {
    // Four notes to a chord, which the arpeggio pattern below needs: its digit 3 picks the
    // seventh. With triads it would wrap back to the root.
    std::vector<std::vector<std::string>> chords = {
        {"F3", "A3", "C4", "E4"}, {"E3", "G3", "B3", "D4"}, {"D3", "F3", "A3", "C4"}, {"C3", "E3", "G3", "B3"},
        {"F3", "A3", "C4", "E4"}, {"E3", "G3", "B3", "D4"}, {"D3", "F3", "A3", "C4"}, {"G3", "B3", "D4", "F4"}};
    std::string melody = "A5:2 G5:1 F5:1  E5:3 D5:1  F5:1 E5:1 D5:1 C5:1  E5:4  "
                         "A5:1 C6:1 A5:1 G5:1  G5:2 E5:2  F5:1 A5:1 D5:2  D5:2 B4:2";
    // Each bar holds the root for three beats and takes the fifth on the fourth, for example F2,
    // F2, C3.
    std::string bass = "F2:2 F2:1 C3:1  E2:2 E2:1 B2:1  D2:2 D2:1 A2:1  C2:2 C2:1 G2:1  "
                       "F2:2 F2:1 C3:1  E2:2 E2:1 B2:1  D2:2 D2:1 A2:1  G2:2 G2:1 D3:1";
    // The bell sound is the second voice: the melody an octave up with zero sustain, so each note
    // is struck and fades under the longer sine. There is no kick or snare, and the filtered hat
    // at 0.07 only marks time.
    return Music(84, {
        V("sine", melody).vol(0.5f).adsr(0.01f, 0.6f, 0.35f, 0.4f).vib(4.5f, 0.1f),
        V("triangle", melody).vol(0.12f).tr(12).adsr(0.002f, 0.25f, 0, 0.1f),
        V("triangle", Arpeggio(chords, "01231321", 0.5)).vol(0.3f).adsr(0.004f, 0.4f, 0.15f, 0.3f),
        V("sine", bass).vol(0.7f).adsr(0.01f, 0.3f, 0.6f, 0.2f).gate(0.9f),
        Hat("--x---x---x---x-", 8, 0.07f).lp(6000, 3000),
    });
}

// The city, in play: driving, A minor.
Synth::Recipe City() {
    // The last chord is E major with G# at the bottom. That G# pulls up to the A of the first bar,
    // which ties the end of the loop to its beginning.
    std::vector<std::vector<std::string>> chords = {
        {"A3", "C4", "E4"}, {"A3", "C4", "F4"}, {"G3", "C4", "E4"}, {"G3", "B3", "D4"},
        {"A3", "C4", "E4"}, {"A3", "C4", "F4"}, {"G3", "B3", "D4"}, {"G#3", "B3", "E4"}};
    std::string melody =
        "A4:0.5 C5:0.5 E5:0.5 A5:0.5 G5:1 E5:1  F5:0.5 E5:0.5 C5:1 A4:1 C5:1  "
        "G5:0.5 E5:0.5 G5:0.5 C6:0.5 B5:1 G5:1  D5:1 G5:1 B5:1.5 -:0.5  "
        "A5:0.5 G5:0.5 E5:0.5 A5:0.5 C6:1 B5:1  A5:1 F5:1 C5:1 F5:1  "
        "G5:0.5 A5:0.5 B5:1 D6:1 B5:1  G#5:1 E5:1 B4:1 E5:1";
    // One bass root for each chord above, in the same order; changing a chord means changing its
    // root here as well.
    std::vector<std::string> roots = {"A2", "F2", "C3", "G2", "A2", "F2", "G2", "E2"};
    std::vector<std::string> bass;
    for (auto& r : roots) {
        // Raises the octave by one: "A2" becomes "A3". Only the last character is changed, so a
        // sharp in the name would be kept, but the name must end in a single octave digit.
        std::string up = r.substr(0, r.size() - 1) + std::to_string(r.back() - '0' + 1);
        // Four pairs of root and octave, each pair one beat long, fill the bar.
        for (int i = 0; i < 4; ++i) bass.push_back(r + ":0.5 " + up + ":0.5");
    }
    // The kick and the bass roots fall on the beats, while the chord rhythm begins with a
    // half-beat rest and so falls between them, at 0.5, 1.5, 2.5 and 3.5. That alternation gives
    // the drive. The saw doubles the melody slightly more than an octave below.
    return Music(140, {
        V("square", melody).duty(0.5f).vol(0.36f).adsr(0.003f, 0.08f, 0.6f, 0.08f).gate(0.85f).vib(6, 0.06f),
        V("saw", melody).vol(0.12f).tr(-12.1f).adsr(0.003f, 0.1f, 0.5f, 0.08f).gate(0.85f).lp(3000, 1500),
        V("saw", Join(bass)).vol(0.55f).adsr(0.002f, 0.08f, 0.5f, 0.04f).gate(0.7f).lp(1400, 500),
        V("square", Chords(chords, "-:0.5 x:0.5 -:0.5 x:0.5 -:0.5 x:0.5 -:0.5 x:0.5"))
            .duty(0.3f).vol(0.2f).adsr(0.002f, 0.1f, 0.3f, 0.05f).gate(0.5f).lp(2200, 1200),
        Kick("x---x---x---x---", 8),
        Snare("----x-------x--x", 8),
        Hat("xxxxxxxxxxxxxxxx", 8, 0.11f),
    });
}

// ---- interface and effect sounds ------------------------------------------------------

struct Sound {
    // Becomes the name of the JSON and WAV files without the extension, so renaming a sound here
    // writes a new file and leaves the old one in place. The pointer refers to a string literal
    // and needs no owner.
    const char* name;
    Synth::Recipe recipe;
};

std::vector<Sound> AllSounds() {
    // Peak shared by the three big blasts: the exploding obstacle, the bomb and the boss's death.
    // It puts them above the default of 0.8.
    const float boom = 0.9f;
    // Voices that follow each other are timed by hand. In daru_死亡_SFX the sine starts at 0.45, the
    // sum of three notes of 0.15, and so enters with the final long note. In BOSS_召唤_SFX the low
    // note lasts 0.76, as long as the three notes of 0.12 and one of 0.4 above it. Changing a note
    // length means changing these numbers too.
    return {
        {"主菜单_BGM", MainMenu()},
        {"室内_BGM", Indoor()},
        {"都市_BGM", City()},
        // interface
        {"UI_大按钮通用_SFX", Sfx({V("square", "C5:0.06 G5:0.12").duty(0.25f).adsr(0.002f, 0.05f, 0.6f, 0.06f),
                                   V("sine", "C6:0.06 G6:0.12").vol(0.3f).adsr(0.002f, 0.05f, 0.4f, 0.06f)})},
        {"UI_返回关闭按钮_SFX", Sfx({V("triangle", "G5:0.06 C5:0.12").adsr(0.002f, 0.06f, 0.5f, 0.06f),
                                     V("square", "G4:0.06 C4:0.12").duty(0.5f).vol(0.25f).adsr(0.002f, 0.05f, 0.3f, 0.05f)})},
        {"UI_小选择通用_SFX", Sfx({V("sine", "1500:0.03").adsr(0.001f, 0.03f, 0, 0.02f).slide(4)}, 0.6f)},
        {"UI_暂停按钮_SFX", Sfx({V("square", "A5:0.07 E5:0.11").duty(0.125f).adsr(0.002f, 0.05f, 0.5f, 0.06f),
                                 V("triangle", "A4:0.07 E4:0.11").vol(0.5f)})},
        {"UI_阻止按钮_SFX", Sfx({V("saw", "C3:0.08 -:0.03 C3:0.12").adsr(0.002f, 0.02f, 0.8f, 0.03f).lp(1800, 900),
                                 V("square", "C#3:0.08 -:0.03 C#3:0.12").vol(0.5f).adsr(0.002f, 0.02f, 0.8f, 0.03f)},
                                0.7f)},
        // pick-ups and obstacles
        {"拾取曝光美化_SFX", Sfx({V("sine", "C6:0.05 E6:0.05 G6:0.05 C7:0.2").adsr(0.002f, 0.08f, 0.5f, 0.25f).vib(12, 0.15f),
                                  V("triangle", "G6:0.05 C7:0.05 E7:0.05 G7:0.2").vol(0.35f).adsr(0.002f, 0.05f, 0.3f, 0.25f).at(0.02f)})},
        {"拾取道具_SFX", Sfx({V("square", "B5:0.07 E6:0.25").duty(0.5f).adsr(0.002f, 0.05f, 0.6f, 0.15f)})},
        {"障碍物破坏_木_SFX", Sfx({V("noise", "3000:0.12").adsr(0.001f, 0.09f, 0, 0.04f).lp(2500, 700).seed(11),
                                   V("triangle", "220:0.12").slide(-7).adsr(0.001f, 0.1f, 0, 0.04f).vol(0.9f),
                                   V("noise", "1800:0.05").adsr(0.001f, 0.05f, 0, 0.03f).lp(1800, 900).at(0.07f).vol(0.6f).seed(12)})},
        {"障碍物破坏_石_SFX", Sfx({V("noise", "2500:0.25").adsr(0.001f, 0.2f, 0, 0.08f).lp(1600, 250).seed(21),
                                   V("sine", "120:0.2").slide(-12).adsr(0.001f, 0.18f, 0, 0.05f),
                                   V("noise", "6000:0.05").adsr(0.001f, 0.04f, 0, 0.02f).lp(5000, 3000).vol(0.4f).at(0.09f).seed(22)})},
        {"障碍物破坏_杂_SFX", Sfx({V("noise", "5000:0.15").adsr(0.001f, 0.12f, 0, 0.05f).lp(4000, 800).seed(31),
                                   V("square", "600:0.1").slide(-12).duty(0.3f).adsr(0.001f, 0.08f, 0, 0.03f).vol(0.5f)})},
        {"障碍物破坏_爆炸_SFX", Sfx({V("noise", "1200:0.7").adsr(0.002f, 0.5f, 0.1f, 0.3f).lp(3500, 120).seed(41),
                                     V("sine", "110:0.5").slide(-20).adsr(0.001f, 0.4f, 0, 0.1f),
                                     V("noise", "9000:0.1").adsr(0.001f, 0.1f, 0, 0.05f).lp(8000, 2000).vol(0.5f).seed(42)},
                                    boom)},
        {"障碍物破坏_宝箱_SFX", Sfx({V("square", "700:0.2").duty(0.5f).adsr(0.001f, 0.2f, 0, 0.1f),
                                     V("square", "1047:0.2").duty(0.35f).vol(0.6f).adsr(0.001f, 0.15f, 0, 0.08f),
                                     V("noise", "8000:0.03").adsr(0.001f, 0.03f, 0, 0.01f).vol(0.5f).seed(51)})},
        {"道具掉落_SFX", Sfx({V("sine", "1400:0.25").slide(-17).adsr(0.002f, 0.05f, 0.8f, 0.04f).vib(20, 0.3f),
                              V("triangle", "E6:0.04 B6:0.2").adsr(0.001f, 0.05f, 0.4f, 0.15f).at(0.25f).vol(0.7f)})},
        // the player
        {"daru_王的洗礼_SFX", Sfx({V("noise", "44100:0.6").adsr(0.05f, 0.1f, 0.7f, 0.2f).lp(7000, 4000).seed(61),
                                   V("noise", "3000:0.6").adsr(0.08f, 0.1f, 0.5f, 0.2f).lp(2500, 1500).vol(0.4f).seed(62)},
                                  0.6f)},
        {"daru_普攻_SFX", Sfx({V("noise", "44100:0.14").adsr(0.02f, 0.08f, 0.2f, 0.05f).lp(700, 4000).seed(71),
                               V("square", "500:0.08").slide(7).duty(0.25f).adsr(0.001f, 0.06f, 0, 0.03f).vol(0.5f)},
                              0.7f)},
        {"daru炸弹爆炸_SFX", Sfx({V("noise", "1500:0.45").adsr(0.001f, 0.35f, 0.05f, 0.2f).lp(5000, 150).seed(81),
                                  V("sine", "140:0.3").slide(-24).adsr(0.001f, 0.28f, 0, 0.06f),
                                  V("noise", "300:0.3").adsr(0.001f, 0.3f, 0, 0.1f).lp(900, 200).vol(0.6f).seed(82)},
                                 boom)},
        {"daru_受伤_SFX", Sfx({V("square", "620:0.22").slide(-14).duty(0.4f).adsr(0.001f, 0.05f, 0.7f, 0.05f).vib(30, 0.6f),
                               V("noise", "2500:0.06").adsr(0.001f, 0.05f, 0, 0.02f).vol(0.4f).lp(3000, 1500).seed(91)})},
        {"daru_死亡_SFX", Sfx({V("triangle", "E5:0.15 C5:0.15 A4:0.15 F4:0.6").adsr(0.003f, 0.1f, 0.7f, 0.2f).vib(6, 0.12f),
                               V("square", "E4:0.15 C4:0.15 A3:0.15 F3:0.6").duty(0.25f).vol(0.3f).adsr(0.003f, 0.1f, 0.6f, 0.2f),
                               V("sine", "F4:0.4").at(0.45f).slide(-12).vol(0.4f).adsr(0.01f, 0.1f, 0.7f, 0.2f)})},
        // the boss
        {"BOSS_受伤_SFX", Sfx({V("saw", "220:0.2").slide(-12).adsr(0.001f, 0.1f, 0.5f, 0.06f).lp(2500, 600),
                               V("noise", "2000:0.08").adsr(0.001f, 0.06f, 0, 0.03f).lp(2500, 800).vol(0.6f).seed(101)})},
        {"BOSS_转场_SFX", Sfx({V("saw", "110:1.2").slide(36).adsr(0.3f, 0.2f, 0.8f, 0.3f).lp(400, 5000).vib(5, 0.2f),
                               V("saw", "110:1.2").tr(0.15f).slide(36).vol(0.6f).adsr(0.3f, 0.2f, 0.8f, 0.3f).lp(400, 5000),
                               V("noise", "44100:1.2").adsr(0.8f, 0.2f, 0.6f, 0.3f).lp(500, 6000).vol(0.3f).seed(111)},
                              0.75f)},
        {"BOSS_冲刺_SFX", Sfx({V("noise", "44100:0.4").adsr(0.05f, 0.2f, 0.4f, 0.1f).lp(500, 4500).seed(121),
                               V("saw", "200:0.35").slide(-14).adsr(0.01f, 0.2f, 0.3f, 0.08f).lp(1500, 400).vol(0.7f)})},
        {"BOSS_子弹_SFX", Sfx({V("square", "1000:0.1").slide(-12).duty(0.25f).adsr(0.001f, 0.08f, 0, 0.03f)}, 0.6f)},
        {"BOSS_激光_SFX", Sfx({V("saw", "1500:0.6").vib(35, 0.5f).adsr(0.01f, 0.1f, 0.7f, 0.15f).lp(4500, 2000),
                               V("square", "1507:0.6").tr(-12).vib(35, 0.5f).vol(0.5f).adsr(0.01f, 0.1f, 0.7f, 0.15f),
                               V("noise", "44100:0.6").adsr(0.01f, 0.1f, 0.4f, 0.15f).lp(9000, 5000).vol(0.2f).seed(131)},
                              0.7f)},
        {"BOSS_召唤_SFX", Sfx({V("saw", "A3:0.12 C4:0.12 E4:0.12 A4:0.4").vib(7, 0.25f).adsr(0.02f, 0.1f, 0.7f, 0.25f).lp(1200, 3000),
                               V("sine", "A2:0.76").vol(0.7f).adsr(0.05f, 0.2f, 0.7f, 0.3f).vib(3, 0.3f),
                               V("triangle", "E5:0.12 A5:0.12 C6:0.12 E6:0.4").vol(0.3f).adsr(0.02f, 0.1f, 0.5f, 0.25f)})},
        {"BOSS_钱堆落地_SFX", Sfx({V("noise", "7000:0.05 -:0.03 7000:0.05 -:0.02 7000:0.08").adsr(0.001f, 0.04f, 0.1f, 0.03f).lp(6000, 2500).seed(141),
                                   V("sine", "180:0.1").slide(-10).adsr(0.001f, 0.09f, 0, 0.03f).vol(0.6f),
                                   V("square", "B6:0.05 E7:0.15").duty(0.5f).vol(0.25f).adsr(0.001f, 0.04f, 0.3f, 0.1f).at(0.1f)})},
        {"BOSS_死亡_SFX", Sfx({V("noise", "1000:1.4").adsr(0.002f, 1.0f, 0.1f, 0.4f).lp(4000, 100).seed(151),
                               V("sine", "90:1.0").slide(-24).adsr(0.001f, 0.8f, 0.2f, 0.3f),
                               V("saw", "440:1.2").slide(-30).adsr(0.01f, 0.5f, 0.5f, 0.3f).lp(3000, 300).vol(0.5f),
                               V("noise", "1500:0.5").at(0.35f).adsr(0.001f, 0.4f, 0, 0.2f).lp(3000, 200).vol(0.7f).seed(152)},
                              boom)},
        // minions
        {"小怪_出场_SFX", Sfx({V("triangle", "C4:0.05 G4:0.05 C5:0.12").adsr(0.002f, 0.05f, 0.6f, 0.08f),
                               V("sine", "400:0.06").at(0.2f).slide(12).adsr(0.001f, 0.05f, 0, 0.02f).vol(0.6f)})},
        {"小怪_死亡_SFX", Sfx({V("square", "800:0.2").slide(-36).duty(0.5f).adsr(0.001f, 0.05f, 0.6f, 0.05f),
                               V("noise", "5000:0.04").adsr(0.001f, 0.04f, 0, 0.02f).vol(0.5f).seed(161)})},
        {"远程小怪_攻击_SFX", Sfx({V("square", "1400:0.15").slide(-26).duty(0.25f).adsr(0.001f, 0.03f, 0.5f, 0.04f)}, 0.65f)},
        {"近战小怪_攻击_SFX", Sfx({V("noise", "44100:0.15").adsr(0.01f, 0.1f, 0.1f, 0.04f).lp(2000, 600).seed(171),
                                   V("triangle", "150:0.1").slide(-8).adsr(0.001f, 0.08f, 0, 0.03f).vol(0.8f).at(0.03f)})},
    };
}

// ---- output ---------------------------------------------------------------------------

void RoundFloats(Json& j) {
    // A float widened to double shows its error: 0.16f would be written as 0.1599999964. Rounding
    // to four decimals gives 0.16 again. Integers are not touched, and anything below 0.00005
    // becomes 0.
    if (j.is_number_float()) j = std::round(j.get<double>() * 1e4) / 1e4;
    else if (j.is_structured())
        for (auto& e : j) RoundFloats(e);
}

// The recipe as JSON, without the fields left at their defaults.
Json ToJson(Synth::Recipe r) {
    eng::FieldContext ctx;
    Json out = Json::object(), defaults = Json::object();
    {
        auto f = eng::Fields::Writer(out, ctx);
        r.Bind(f);
        Synth::Recipe d;
        // A default recipe is given one default voice, so that the voice fields have something to
        // be compared with too.
        d.voices.resize(1);
        auto g = eng::Fields::Writer(defaults, ctx);
        d.Bind(g);
    }
    // Both sides are rounded the same way before the comparison; otherwise a default and an equal
    // setting could differ in form. A setting that rounds to the default is left out as well.
    RoundFloats(out);
    RoundFloats(defaults);
    // The default voice is copied before its list is erased. The erasure keeps the "voices" entry
    // out of the last loop, so that loop cannot remove the recipe's voices, which Format relies
    // on.
    Json dv = defaults["voices"][0];
    defaults.erase("voices");
    // The loop walks the default's keys and erases from the voice, so its iterator stays valid.
    // Values are compared whole: an array with one changed number is kept in full. Changing a
    // default in Synth therefore changes which fields are written, and the files have to be
    // generated again.
    for (auto& v : out["voices"])
        for (auto it = dv.begin(); it != dv.end(); ++it)
            if (v.contains(it.key()) && v[it.key()] == it.value()) v.erase(it.key());
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        if (out.contains(it.key()) && out[it.key()] == it.value()) out.erase(it.key());
    return out;
}

// One voice per line keeps the files small and readable.
std::string Format(const Json& recipe) {
    std::string s = "{\"type\": \"AudioClip\"";
    for (auto it = recipe.begin(); it != recipe.end(); ++it) {
        // The voices are left for the end, where each gets its own line.
        if (it.key() == "voices") continue;
        s += ", \"" + it.key() + "\": " + it.value().dump();
    }
    s += ",\n \"voices\": [\n";
    const Json& voices = recipe["voices"];
    // dump() without an indent gives a single line. The last voice gets no comma, since JSON does
    // not allow one there.
    for (size_t i = 0; i < voices.size(); ++i) s += "  " + voices[i].dump() + (i + 1 < voices.size() ? ",\n" : "\n");
    s += " ]}\n";
    return s;
}

bool WriteWav(const std::string& file, const std::vector<float>& samples, int rate) {
    std::ofstream o(file, std::ios::binary);
    if (!o) return false;
    // The bytes are written as they lie in memory. WAV numbers are little-endian, so this relies
    // on a little-endian machine.
    auto u32 = [&](uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    // 36 is the size of the header after the RIFF length field: 4 for "WAVE", 24 for the format
    // chunk and 8 for the start of the data chunk. The format is PCM with one channel, two bytes a
    // sample and 16 bits. One second at 44100 has 88200 data bytes and a RIFF length of 88236.
    o.write("RIFF", 4), u32(36 + bytes), o.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(rate),
        u32(rate * 2), u16(2), u16(16), o.write("data", 4), u32(bytes);
    // Samples are expected within -1 to 1, which maps to -32767 to 32767. Nothing is clamped here.
    for (float s : samples) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767))));
    // The stream remembers a failed write, so one test at the end covers all the writes above.
    return static_cast<bool>(o);
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = DARU_ASSETS_DIR, wavDir;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the folder and steps over it, so it is not read as the assets
        // folder.
        if (a == "--wav" && i + 1 < argc) wavDir = argv[++i];
        else if (a == "--check") check = true;
        else assets = a;
    }
    fs::path dir = fs::path(assets) / "Resources" / "Audio";
    fs::create_directories(dir);
    if (!wavDir.empty()) fs::create_directories(wavDir);
    int failures = 0;
    for (auto& [name, recipe] : AllSounds()) {
        fs::path file = dir / (std::string(name) + ".json");
        // Both modes build the text in the same way, so the check compares against exactly what a
        // normal run would write.
        std::string text = Format(ToJson(recipe));
        if (check) {
            std::ifstream in(file, std::ios::binary);
            // A missing file reads as an empty string, which differs from the text and so counts
            // as a failure.
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old != text) {
                std::printf("%s differs from the generator's output\n", file.string().c_str());
                ++failures;
            }
            // The check ends here, before anything is rendered.
            continue;
        }
        std::ofstream(file, std::ios::binary) << text;
        auto pcm = Synth::Render(recipe);
        double peak = 0, sum = 0;
        // The squares are summed in double for the loudness figure below.
        for (float s : pcm) peak = std::max(peak, std::fabs(static_cast<double>(s))), sum += double(s) * s;
        // An empty rendering would otherwise divide by zero.
        double rms = pcm.empty() ? 0 : std::sqrt(sum / pcm.size());
        std::printf("%-28s %6.2f s  peak %.2f  rms %.3f  %5zu bytes\n", name, Synth::Length(recipe), peak, rms,
                    text.size());
        // A sound that is empty or almost silent, with an rms below one hundredth of full scale,
        // counts as a failure although its file has already been written. This catches recipes
        // whose notes or envelope produce nothing to hear.
        if (pcm.empty() || rms < 0.01) ++failures;
        if (!wavDir.empty()) WriteWav((fs::path(wavDir) / (std::string(name) + ".wav")).string(), pcm, recipe.sampleRate);
    }
    // The exit code is 1 for one failure or many, so a build step can stop on it.
    return failures ? 1 : 0;
}
