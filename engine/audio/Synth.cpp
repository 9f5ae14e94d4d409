#include "engine/audio/Synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <thread>

#include "engine/core/SceneObject.h"  // completes the types Fields.h uses
#include "engine/core/Fields.h"

namespace eng {
namespace {

constexpr double kTwoPi = 6.283185307179586;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

// Correction of a naive step at phase 0 (PolyBLEP), for band-limited saw and square waves.
double Blep(double t, double dt) {
    // Just after the wrap, within one sample: the correction goes from -1 at t = 0 to 0 at t = dt.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    // Just before the wrap: it rises from 0 at 1 - dt towards 1 at the end of the cycle.
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

struct Noise {
    uint32_t state;
    // A zero state would stay zero through the shifts and xors, so seed 0 is replaced by a nonzero
    // constant.
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    float Next() {  // xorshift32, uniform in [-1, 1)
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits fit a float exactly. Divided by 2^23 they cover 0 to just under 2, and
        // subtracting 1 centres them on zero.
        return static_cast<float>(state >> 8) / static_cast<float>(1 << 23) - 1.0f;
    }
};

// Gain at t seconds into a note whose key is down for `held` seconds; adsr holds attack, decay,
// sustain level and release. The release starts from the level reached at `held`, not from the
// sustain level: with attack 0.1 and held 0.05 it falls from 0.5. Zero attack or decay never
// divides, because its branch is then not entered.
double Envelope(const Vec4& adsr, double t, double held) {
    auto level = [&](double x) {
        double a = adsr.x, d = adsr.y, s = adsr.z;
        if (x < a) return x / a;
        if (x < a + d) return 1 - (1 - s) * (x - a) / d;
        return s;
    };
    if (t < held) return level(t);
    double r = adsr.w;
    if (r <= 0) return 0;
    return std::max(0.0, level(held) * (1 - (t - held) / r));
}

// Notes follow each other without gaps, so the end of the last one is the length of the sequence,
// trailing rests included.
double SequenceBeats(const std::vector<Synth::Note>& notes) {
    return notes.empty() ? 0 : notes.back().start + notes.back().length;
}

}  // namespace

// ---- field binding ----

void Synth::Voice::Bind(Fields& f) {
    f("wave", wave)("volume", volume)("duty", duty)("notes", notes)("repeat", repeat)("start", start);
    f("transpose", transpose)("gate", gate)("slide", slide)("adsr", adsr)("vibrato", vibrato);
    f("lowpass", lowpass)("seed", seed);
    if (!f.reading()) return;
    Wave w;
    if (!ParseWave(wave, w)) f.Error("unknown wave \"" + wave + "\" (sine, square, triangle, saw, noise)", "wave");
    std::vector<Note> parsed;
    std::string error;
    if (!ParseNotes(notes, parsed, &error)) f.Error(error, "notes");
    if (repeat < 0 || repeat > 1000) f.Error("repeat must be 0 to 1000", "repeat");
    if (start < 0) f.Error("start must not be negative", "start");
    // The negated form also rejects NaN, which would pass a plain test for being out of range.
    if (!(gate > 0 && gate <= 1)) f.Error("gate must be in (0, 1]", "gate");
    if (!(duty > 0 && duty < 1)) f.Error("duty must be in (0, 1)", "duty");
    if (adsr.x < 0 || adsr.y < 0 || adsr.z < 0 || adsr.z > 1 || adsr.w < 0)
        f.Error("adsr must be [attack >= 0, decay >= 0, sustain 0..1, release >= 0]", "adsr");
}

void Synth::Recipe::Bind(Fields& f) {
    f("sampleRate", sampleRate)("tempo", tempo)("duration", duration)("loop", loop)("peak", peak);
    f("voices", voices);
    if (!f.reading()) return;
    if (sampleRate < 8000 || sampleRate > 96000) f.Error("sampleRate must be 8000 to 96000", "sampleRate");
    if (!(tempo > 0)) f.Error("tempo must be positive", "tempo");
    if (duration < 0 || duration > kMaxSeconds) f.Error("duration must be 0 to 120 seconds", "duration");
    if (peak < 0 || peak > 1) f.Error("peak must be 0 to 1", "peak");
}

bool Synth::ParseWave(std::string_view name, Wave& out) {
    static const std::pair<const char*, Wave> kWaves[] = {
        {"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle},
        {"saw", Wave::Saw},   {"noise", Wave::Noise}};
    for (auto& [n, w] : kWaves)
        if (name == n) {
            out = w;
            return true;
        }
    return false;
}

// Returns the equal-tempered frequency in Hz with A4 = 440, or 0 for a malformed name. Accidentals
// may be stacked and the octave is one digit with an optional minus. For "Bb3", B gives 11, the
// flat makes it 10, and (3 + 1) * 12 + 10 = 58, about 233.08 Hz.
double Synth::NoteFrequency(std::string_view name) {
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2) return 0;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semi = kSemitone[letter - 'A'];
    size_t i = 1;
    while (i < name.size() && (name[i] == '#' || name[i] == 'b')) semi += name[i++] == '#' ? 1 : -1;
    std::string_view oct = name.substr(i);
    if (oct.empty() || oct.size() > 2) return 0;
    bool negative = oct[0] == '-';
    if (negative) oct.remove_prefix(1);
    if (oct.size() != 1 || !std::isdigit(static_cast<unsigned char>(oct[0]))) return 0;
    int octave = (oct[0] - '0') * (negative ? -1 : 1);
    int midi = (octave + 1) * 12 + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Tokens are split by blanks or commas; each is a pitch, optional further pitches joined by '+',
// and an optional ":beats". Start times accumulate, so "C4:1 -:0.5 E4:2" starts its notes at 0, 1
// and 1.5. Empty text succeeds with no notes; a bad token clears `out`, so callers never see a
// partial list.
bool Synth::ParseNotes(std::string_view text, std::vector<Note>& out, std::string* error) {
    out.clear();
    double at = 0;
    size_t i = 0;
    auto fail = [&](std::string_view token, const char* why) {
        if (error) *error = "bad note \"" + std::string(token) + "\": " + why;
        out.clear();
        return false;
    };
    while (i < text.size()) {
        if (IsSpace(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !IsSpace(text[end])) ++end;
        std::string_view token = text.substr(i, end - i);
        i = end;

        Note n;
        n.start = at;
        std::string_view pitch = token;
        auto colon = token.find(':');
        if (colon != std::string_view::npos) {
            pitch = token.substr(0, colon);
            std::string beats(token.substr(colon + 1));
            char* stop = nullptr;
            n.length = std::strtod(beats.c_str(), &stop);
            if (beats.empty() || *stop != '\0' || !(n.length > 0) || n.length > 1000)
                return fail(token, "length must be a positive number of beats");
        }
        // A rest keeps its length but has no frequencies, which is how Length and Render recognize
        // it.
        if (pitch != "-") {
            size_t p = 0;
            // The bound includes pitch.size() so that an empty part is still examined: "C4+" or a
            // missing pitch fails instead of being accepted.
            while (p <= pitch.size()) {
                size_t plus = pitch.find('+', p);
                if (plus == std::string_view::npos) plus = pitch.size();
                std::string part(pitch.substr(p, plus - p));
                double f = 0;
                if (!part.empty() && (std::isdigit(static_cast<unsigned char>(part[0])) || part[0] == '.')) {
                    char* stop = nullptr;
                    f = std::strtod(part.c_str(), &stop);
                    if (*stop != '\0') f = 0;
                } else {
                    f = NoteFrequency(part);
                }
                if (!(f > 0) || f > 100000) return fail(token, "expected a note name, a frequency in Hz or '-'");
                n.freqs.push_back(f);
                p = plus + 1;
            }
        }
        at += n.length;
        out.push_back(std::move(n));
    }
    return true;
}

double Synth::Length(const Recipe& r) {
    if (r.duration > 0) return std::min<double>(r.duration, kMaxSeconds);
    double beat = r.tempo > 0 ? 60.0 / r.tempo : 1.0;
    double len = 0;
    for (auto& v : r.voices) {
        std::vector<Note> notes;
        if (!ParseNotes(v.notes, notes) || notes.empty()) continue;
        double seq = SequenceBeats(notes);
        if (r.loop) {
            len = std::max(len, (v.start + seq * v.repeat) * beat);
        } else if (v.repeat > 0) {  // up to the end of the last sounding note
            auto last = std::find_if(notes.rbegin(), notes.rend(), [](const Note& n) { return !n.freqs.empty(); });
            if (last == notes.rend()) continue;
            double end = v.start + seq * (v.repeat - 1) + last->start + last->length * v.gate;
            len = std::max(len, end * beat + v.adsr.w);
        }
    }
    return std::min(len, kMaxSeconds);
}

size_t Synth::Frames(const Recipe& r) {
    const int fs = std::clamp(r.sampleRate, 8000, 96000);
    return static_cast<size_t>(std::llround(Length(r) * fs));
}

namespace {

// What Render needs of a voice, parsed once.
struct VoicePlan {
    const Synth::Voice* v = nullptr;
    size_t index = 0;
    Synth::Wave wave = Synth::Wave::Sine;
    double transposeRatio = 1, duty = 0.5;
    double cost = 1;  // of a sample, roughly, to share long recipes fairly between threads
};

// One pitch of one note: it sounds from `first` for `count` samples. Rendering goes strand by
// strand, in the order of voices, repeats, notes and pitches; each adds its values to the mix.
struct Strand {
    size_t voice = 0;  // into the plans
    size_t first = 0, count = 0;
    double base = 0, held = 0, total = 0, chordGain = 1;
    bool voiceStart = false;  // the voice's first strand: its noise generator starts here
};

uint32_t NoiseSeed(const VoicePlan& p) {
    return static_cast<uint32_t>(p.v->seed) * 2654435761u + static_cast<uint32_t>(p.index);
}

// The values of one strand, handed to `out(i, value)` in order.
template <class Out>
void RenderStrand(const VoicePlan& p, const Strand& st, int fs, Noise& noise, Out&& out) {
    const Synth::Voice& v = *p.v;
    const Synth::Wave wave = p.wave;
    const double duty = p.duty;
    const double held = st.held, total = st.total, base = st.base;
    double phase = 0, hold = 1, held_value = 0;
    double y1 = 0, y2 = 0, lpCoef = 1;
    const bool filtered = v.lowpass.x > 0 || v.lowpass.y > 0;
    for (size_t i = 0; i < st.count; ++i) {
        const double t = static_cast<double>(i) / fs;
        double semis = 0;
        if (v.slide != 0 && held > 0) semis += v.slide * std::min(t / held, 1.0);
        if (v.vibrato.y != 0) semis += v.vibrato.y * std::sin(kTwoPi * v.vibrato.x * t);
        double f = base * p.transposeRatio;
        if (semis != 0) f *= std::exp2(semis / 12.0);
        const double dt = f / fs;

        double s = 0;
        if (wave == Synth::Wave::Noise) {
            hold += dt;
            if (hold >= 1) {
                hold -= std::floor(hold);
                held_value = noise.Next();
            }
            s = held_value;
        } else if (dt < 0.5) {
            switch (wave) {
                case Synth::Wave::Sine: s = std::sin(kTwoPi * phase); break;
                case Synth::Wave::Triangle: s = 1 - 4 * std::fabs(phase - 0.5); break;
                case Synth::Wave::Saw: s = 2 * phase - 1 - Blep(phase, dt); break;
                case Synth::Wave::Square: {
                    double shifted = phase + (1 - duty);
                    shifted -= std::floor(shifted);
                    s = (phase < duty ? 1 : -1) + Blep(phase, dt) - Blep(shifted, dt);
                    s -= 2 * duty - 1;  // zero mean
                    break;
                }
                case Synth::Wave::Noise: break;
            }
            phase += dt;
            phase -= std::floor(phase);
        }

        if (filtered) {
            if ((i & 31) == 0) {
                double cut = v.lowpass.x + (v.lowpass.y - v.lowpass.x) * std::min(t / total, 1.0);
                cut = std::clamp(cut, 10.0, fs * 0.45);
                lpCoef = 1 - std::exp(-kTwoPi * cut / fs);
            }
            y1 += lpCoef * (s - y1);
            y2 += lpCoef * (y1 - y2);
            s = y2;
        }
        out(i, s * Envelope(v.adsr, t, held) * st.chordGain);
    }
}

// Renders strands [from, to) in order; a noise voice's generator carries from strand to strand.
template <class Out>
void RenderStrands(const std::vector<VoicePlan>& plans, const std::vector<Strand>& strands, size_t from, size_t to,
                   int fs, Out&& out) {
    Noise noise(1);
    for (size_t k = from; k < to; ++k) {
        const Strand& st = strands[k];
        const VoicePlan& p = plans[st.voice];
        if (st.voiceStart || k == from) noise = Noise(NoiseSeed(p));
        RenderStrand(p, st, fs, noise, [&](size_t i, double x) { out(st, i, x); });
    }
}

// Work (samples times their cost) of a thread when a long recipe is shared: about 20 ms.
constexpr double kWorkPerThread = 2'000'000;

}  // namespace

std::vector<float> Synth::Render(const Recipe& r, int threads) {
    const int fs = std::clamp(r.sampleRate, 8000, 96000);
    const double length = Length(r);
    const size_t frames = static_cast<size_t>(std::llround(length * fs));  // as Frames(r)
    if (frames == 0) return {};
    const double beat = r.tempo > 0 ? 60.0 / r.tempo : 1.0;

    // A loop renders its tails past the end and folds them back onto the start.
    size_t bufferFrames = frames;
    if (r.loop) bufferFrames = static_cast<size_t>(std::min<double>(kMaxSeconds * 2, length + 10.0) * fs);
    std::vector<double> mix(bufferFrames, 0.0);
    size_t used = frames;

    std::vector<VoicePlan> plans;
    std::vector<Strand> strands;
    double work = 0;
    for (size_t vi = 0; vi < r.voices.size(); ++vi) {
        const Voice& v = r.voices[vi];
        VoicePlan p;
        std::vector<Note> notes;
        if (!ParseWave(v.wave, p.wave) || !ParseNotes(v.notes, notes) || notes.empty()) continue;
        p.v = &v;
        p.index = vi;
        p.transposeRatio = std::pow(2.0, v.transpose / 12.0);
        p.duty = std::clamp<double>(v.duty, 0.01, 0.99);
        // In the time of the plain steps of a sample: a sine, a vibrato (a sine and a power),
        // a glide (a power), a filter.
        p.cost = 1 + (p.wave == Wave::Sine ? 1 : 0) + (v.vibrato.y != 0 ? 1.5 : 0) +
                 (v.slide != 0 && v.vibrato.y == 0 ? 0.5 : 0) + (v.lowpass.x > 0 || v.lowpass.y > 0 ? 0.3 : 0);
        const double seq = SequenceBeats(notes);
        bool voiceStart = true;
        for (int rep = 0; rep < v.repeat; ++rep) {
            for (const Note& n : notes) {
                if (n.freqs.empty()) continue;
                const double startSec = (v.start + rep * seq + n.start) * beat;
                Strand st;
                st.voice = plans.size();
                st.held = n.length * v.gate * beat;
                st.total = st.held + v.adsr.w;
                st.first = static_cast<size_t>(std::llround(startSec * fs));
                if (st.first >= bufferFrames) continue;
                st.count = std::min(static_cast<size_t>(std::ceil(st.total * fs)), bufferFrames - st.first);
                used = std::max(used, st.first + st.count);
                st.chordGain = v.volume / std::sqrt(static_cast<double>(n.freqs.size()));
                for (double base : n.freqs) {
                    st.base = base;
                    st.voiceStart = voiceStart;
                    voiceStart = false;
                    strands.push_back(st);
                    work += static_cast<double>(st.count) * p.cost;
                }
            }
        }
        plans.push_back(p);
    }

    // A long recipe is cut into runs of strands rendered at once, each on a thread of its own.
    // Values are added to the mix in the strands' order all the same, so the samples do not
    // depend on the cut: the first run adds straight into the mix, the others keep their values
    // until it is their turn. A cut never falls inside a noise voice (its generator runs on).
    const size_t runs = threads > 0 ? static_cast<size_t>(threads)
                                    : std::clamp<size_t>(static_cast<size_t>(work / kWorkPerThread), 1, 4);
    std::vector<size_t> cuts{0};
    double done = 0;
    for (size_t k = 0; k < strands.size() && cuts.size() < runs; ++k) {
        if (done >= work * static_cast<double>(cuts.size()) / static_cast<double>(runs) && k > cuts.back() &&
            (strands[k].voiceStart || plans[strands[k].voice].wave != Wave::Noise))
            cuts.push_back(k);
        done += static_cast<double>(strands[k].count) * plans[strands[k].voice].cost;
    }
    cuts.push_back(strands.size());

    struct Run {
        std::unique_ptr<double[]> values;  // the strands' values, one after another
        std::thread thread;
    };
    std::vector<Run> later(cuts.size() - 2);
    for (size_t b = 0; b < later.size(); ++b) {
        auto renderRun = [&, b] {
            size_t n = 0;
            for (size_t k = cuts[b + 1]; k < cuts[b + 2]; ++k) n += strands[k].count;
            later[b].values.reset(new double[n]);
            double* o = later[b].values.get();
            RenderStrands(plans, strands, cuts[b + 1], cuts[b + 2], fs, [&](const Strand&, size_t, double x) { *o++ = x; });
        };
        try {
            later[b].thread = std::thread(renderRun);
        } catch (const std::system_error&) {  // no thread to be had: render it here
            renderRun();
        }
    }
    RenderStrands(plans, strands, cuts[0], cuts[1], fs,
                  [&](const Strand& st, size_t i, double x) { mix[st.first + i] += x; });
    for (size_t b = 0; b < later.size(); ++b) {
        if (later[b].thread.joinable()) later[b].thread.join();
        const double* o = later[b].values.get();
        for (size_t k = cuts[b + 1]; k < cuts[b + 2]; ++k) {
            double* m = mix.data() + strands[k].first;
            for (size_t i = 0; i < strands[k].count; ++i) m[i] += *o++;
        }
        later[b].values.reset();
    }

    if (r.loop)
        for (size_t i = frames; i < used; ++i) mix[i % frames] += mix[i];
    mix.resize(frames);

    if (!r.loop && r.duration > 0) {  // cut short: a short fade avoids a click
        const size_t fade = std::min<size_t>(frames, static_cast<size_t>(fs / 500));
        for (size_t i = 0; i < fade; ++i) mix[frames - 1 - i] *= static_cast<double>(i) / fade;
    }

    double peak = 0;
    for (double s : mix) peak = std::max(peak, std::fabs(s));
    const double gain = (r.peak > 0 && peak > 0) ? std::min<double>(r.peak, 1.0) / peak : 1.0;
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i) out[i] = static_cast<float>(std::clamp(mix[i] * gain, -1.0, 1.0));
    return out;
}

}  // namespace eng
