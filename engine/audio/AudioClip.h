#pragma once
// A sound: mono PCM samples in [-1, 1] at its own sample rate. Loaded by path from
// assets/Resources as a synthesis recipe ({"type": "AudioClip", "voices": [...]}, see
// Synth.h and docs/audio.md), rendered once when loaded. Immutable after loading, so the
// mixer's thread may read it while the game holds it.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/core/Asset.h"

namespace eng {

class AudioClip : public Asset {
public:
    AudioClip() = default;

    // A clip from samples made in code (tests, generated sounds).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int sampleRate);
    // A clip rendered from a recipe made in code.
    static std::shared_ptr<AudioClip> FromRecipe(std::string name, const Synth::Recipe& recipe);

    // The last part of the asset path ("Audio/UI_暂停按钮_SFX" -> "UI_暂停按钮_SFX"),
    // or the name given to FromSamples/FromRecipe.
    std::string name() const;
    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }
    size_t frames() const { return samples_.size(); }
    float length() const { return sampleRate_ > 0 ? static_cast<float>(samples_.size()) / sampleRate_ : 0.0f; }
    const Synth::Recipe& recipe() const { return recipe_; }

    void Bind(Fields& f) override;
    void OnAfterLoad() override;

private:
    Synth::Recipe recipe_;
    std::string name_;
    int sampleRate_ = 0;
    std::vector<float> samples_;
};

}  // namespace eng
