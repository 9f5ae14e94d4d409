#pragma once
// A small synthesizer: renders a recipe of voices (waveform, notes, envelope, glide,
// vibrato, low-pass sweep, noise) to mono PCM. Used by AudioClip and the sound generator.
//
// Times of notes are in beats (seconds at the default tempo of 60); envelope times are in
// seconds. A note string is a list of tokens "PITCH[:BEATS]" separated by spaces, where
// PITCH is a note name (C4, F#3, Bb5; A4 = 440 Hz), a frequency in Hz (880), a chord of
// either joined by '+' (C4+E4+G4), or '-' for a rest. BEATS defaults to 1.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Fields;

class Synth {
public:
    enum class Wave { Sine, Square, Triangle, Saw, Noise };

    struct Note {
        double start = 0;   // beats from the voice's start
        double length = 1;  // beats
        std::vector<double> freqs;  // Hz; empty for a rest
    };

    struct Voice {
        std::string wave = "square";  // sine, square, triangle, saw, noise
        float volume = 1;
        float duty = 0.5f;            // square: share of the period that is high
        std::string notes;            // see the header comment
        int repeat = 1;               // the note string played this many times
        float start = 0;              // beats before the voice begins
        float transpose = 0;          // semitones (fractions detune)
        float gate = 1;               // share of each note held before the release
        float slide = 0;              // semitones of glide over each held note
        Vec4 adsr{0.005f, 0.1f, 0.7f, 0.05f};  // attack s, decay s, sustain level, release s
        Vec2 vibrato{0, 0};           // rate Hz, depth semitones
        Vec2 lowpass{0, 0};           // cutoff Hz at a note's start and end; 0 = off
        int seed = 1;                 // noise generator seed

        void Bind(Fields& f);
    };

    struct Recipe {
        int sampleRate = 44100;
        float tempo = 60;     // beats per minute
        float duration = 0;   // seconds; 0 = as long as the voices
        bool loop = false;    // seamless loop: tails past the end wrap to the start
        float peak = 0.8f;    // the mix is scaled to this peak; 0 = unscaled (still limited to 1)
        std::vector<Voice> voices;

        void Bind(Fields& f);
    };

    static constexpr double kMaxSeconds = 120;
    // Changes whenever Render gives other samples for the same recipe: kept clips (AudioCache)
    // are keyed by it, so older ones are rendered again.
    static constexpr int kVersion = 1;

    // Parses a note string; false and `error` set on a bad token.
    static bool ParseNotes(std::string_view text, std::vector<Note>& out, std::string* error = nullptr);
    // Frequency of a note name ("A4" = 440), or 0 when it is not one.
    static double NoteFrequency(std::string_view name);
    static bool ParseWave(std::string_view name, Wave& out);

    // Length in seconds that Render will produce (capped at kMaxSeconds).
    static double Length(const Recipe& r);
    // The number of samples Render will produce.
    static size_t Frames(const Recipe& r);
    // Renders the recipe to samples in [-1, 1]. Invalid voices are skipped. The work is shared
    // by up to `threads` threads (0: by the recipe's length, one for a short one, up to four);
    // the samples are the same however many.
    static std::vector<float> Render(const Recipe& r, int threads = 0);
};

}  // namespace eng
