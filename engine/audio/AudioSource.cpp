/*
 * Drives one mixer channel from a scene object's component. The channel exists from OnRealize to
 * OnUnrealize; outside that span channel_ is 0, the setters only store their value, and the
 * playback calls do nothing. The stored fields are the lasting copy of the settings: Sync pushes
 * them to the channel on realize, after a field read and before each play.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace eng {

ENG_REGISTER(eng::AudioSource);

// Covers a source destroyed while it still holds a channel; after OnUnrealize channel_ is 0 and
// nothing is left to do.
AudioSource::~AudioSource() {
    if (channel_) AudioMixer::Get().DestroyChannel(channel_);
}

void AudioSource::Bind(Fields& f) {
    Component::Bind(f);
    f("clip", clip_)("volume", volume_)("loop", loop_)("mute", mute_)("playOnAwake", playOnAwake_);
    f("ignoreListenerPause", ignoreListenerPause_);
    if (f.reading()) {
        // Bind writes volume_ directly and so bypasses the clamp in setVolume. An already realized
        // source then passes the new values on to its playing voices.
        volume_ = std::clamp(volume_, 0.0f, 1.0f);
        if (channel_) Sync();
    }
}

void AudioSource::Sync() {
    auto& m = AudioMixer::Get();
    m.SetVolume(channel_, volume_);
    m.SetMute(channel_, mute_);
    m.SetLoop(channel_, loop_);
    m.SetIgnoreListenerPause(channel_, ignoreListenerPause_);
}

AudioMixer::Requester AudioSource::Who() const { return {name(), instanceId()}; }

void AudioSource::OnRealize() {
    // A channel already held is kept, so realizing again neither leaks it nor cuts off its voices.
    if (!channel_) channel_ = AudioMixer::Get().CreateChannel();
    Sync();
}

void AudioSource::OnUnrealize() {
    if (channel_) AudioMixer::Get().DestroyChannel(channel_);
    // Clearing the id makes later calls skip the mixer and keeps the destructor from destroying
    // the channel a second time.
    channel_ = 0;
}

// Runs on each change, not just the first: a source with playOnAwake_ starts its clip from the
// beginning whenever it becomes live again.
void AudioSource::OnLiveChanged(bool live) {
    if (!live) Stop();
    else if (playOnAwake_ && clip_) Play();
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    // Setting the clip already in use returns early, so it does not interrupt the main voice.
    if (clip == clip_) return;
    clip_ = std::move(clip);
    if (channel_) AudioMixer::Get().StopMain(channel_);
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (channel_) AudioMixer::Get().SetVolume(channel_, volume_);
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (channel_) AudioMixer::Get().SetLoop(channel_, loop_);
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    if (channel_) AudioMixer::Get().SetMute(channel_, mute_);
}

void AudioSource::setIgnoreListenerPause(bool ignore) {
    ignoreListenerPause_ = ignore;
    if (channel_) AudioMixer::Get().SetIgnoreListenerPause(channel_, ignore);
}

// Awake of a sibling may play before this component is marked live, so the test is the
// object's active state and the enabled flag rather than isActiveAndEnabled.
bool AudioSource::CanPlay(const char* what) const {
    // Having no channel fails silently, while a disabled or inactive source logs a warning.
    if (!channel_) return false;  // a template, or removed
    if (doomed() || !enabled() || !object().activeInHierarchy()) {
        Log::Warning(std::string("AudioSource.") + what + " on \"" + name() + "\": the source is disabled or inactive");
        return false;
    }
    return true;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (!clip_) {
        Log::Warning("AudioSource.Play on \"" + name() + "\": no clip");
        return;
    }
    Sync();
    AudioMixer::Get().Play(channel_, clip_, Who());
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!clip) {
        Log::Warning("AudioSource.PlayOneShot on \"" + name() + "\": no clip");
        return;
    }
    Sync();
    // The clip goes straight to the mixer and clip_ stays as it is, so a later Play still uses the
    // main clip.
    AudioMixer::Get().PlayOneShot(channel_, clip, volumeScale, Who());
}

void AudioSource::Stop() {
    if (channel_) AudioMixer::Get().Stop(channel_);
}

void AudioSource::Pause() {
    if (channel_) AudioMixer::Get().Pause(channel_);
}

void AudioSource::UnPause() {
    if (channel_) AudioMixer::Get().UnPause(channel_);
}

bool AudioSource::isPlaying() const { return channel_ && AudioMixer::Get().IsPlaying(channel_); }

float AudioSource::time() const { return channel_ ? static_cast<float>(AudioMixer::Get().MainTime(channel_)) : 0.0f; }

void AudioSource::setTime(float seconds) {
    if (channel_) AudioMixer::Get().SetMainTime(channel_, seconds);
}

}  // namespace eng
