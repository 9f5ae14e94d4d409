#pragma once
// A sound: mono PCM samples in [-1, 1] at its own sample rate. Loaded by path from
// assets/Resources as a synthesis recipe ({"type": "AudioClip", "voices": [...]}, see
// Synth.h and docs/audio.md). A loaded recipe's samples come from the cache of rendered clips
// (AudioCache) or are synthesised on a background thread; its length is known at once, and
// samples() waits for the synthesis (or runs it) when it has not finished. Immutable after
// loading otherwise, so the mixer's thread may read it while the game holds it.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/core/Asset.h"

namespace eng {

class AudioClip : public Asset {
public:
    AudioClip();
    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // A clip from samples made in code (tests, generated sounds).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int sampleRate);
    // A clip rendered from a recipe made in code.
    static std::shared_ptr<AudioClip> FromRecipe(std::string name, const Synth::Recipe& recipe);

    // The last part of the asset path ("Audio/UI_暂停按钮_SFX" -> "UI_暂停按钮_SFX"),
    // or the name given to FromSamples/FromRecipe.
    std::string name() const;
    int sampleRate() const { return sampleRate_; }
    // The samples; waits for the clip's synthesis if it is still running.
    const std::vector<float>& samples() const;
    // Whether samples() has them without waiting.
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    size_t frames() const { return frames_; }
    float length() const { return sampleRate_ > 0 ? static_cast<float>(frames_) / sampleRate_ : 0.0f; }
    const Synth::Recipe& recipe() const { return recipe_; }

    void Bind(Fields& f) override;
    void OnAfterLoad() override;

    // Waits until every synthesis started so far has finished (the program's end: their
    // clips are kept for the next start).
    static void FinishSyntheses();
    // Off: clips are synthesised while they load, on the loading thread alone (fuzzing).
    static void SetBackgroundSynthesis(bool on);

    struct Synthesis;  // one recipe rendered in the background

private:
    void Finish() const;

    Synth::Recipe recipe_;
    std::string name_;
    int sampleRate_ = 0;
    size_t frames_ = 0;
    mutable std::mutex mu_;
    mutable std::shared_ptr<Synthesis> synthesis_;  // while it runs
    mutable std::shared_ptr<const std::vector<float>> samples_;
    mutable std::atomic<bool> ready_{true};
};

}  // namespace eng
