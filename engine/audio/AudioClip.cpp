/*
 * Makes clips either from finished samples or by rendering a Synth recipe. A loaded clip has its
 * recipe filled by Bind before OnAfterLoad renders it; FromRecipe calls the same OnAfterLoad
 * itself, so both routes share one render step.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace eng {

ENG_REGISTER(eng::AudioClip);

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int sampleRate) {
    auto c = std::make_shared<AudioClip>();
    c->name_ = std::move(name);
    c->samples_ = std::move(samples);
    c->sampleRate_ = sampleRate;
    return c;
}

std::shared_ptr<AudioClip> AudioClip::FromRecipe(std::string name, const Synth::Recipe& recipe) {
    auto c = std::make_shared<AudioClip>();
    c->name_ = std::move(name);
    c->recipe_ = recipe;
    c->OnAfterLoad();
    return c;
}

std::string AudioClip::name() const {
    if (!name_.empty()) return name_;
    auto slash = path().rfind('/');
    return slash == std::string::npos ? path() : path().substr(slash + 1);
}

void AudioClip::Bind(Fields& f) {
    Asset::Bind(f);
    recipe_.Bind(f);
}

// Overwrites the rate and samples from the recipe, so a clip made by FromSamples would lose its
// sound here.
void AudioClip::OnAfterLoad() {
    sampleRate_ = recipe_.sampleRate;
    samples_ = Synth::Render(recipe_);
    if (samples_.empty())
        Log::Warning("audio clip " + (path().empty() ? name_ : path()) + " renders no sound");
}

}  // namespace eng
