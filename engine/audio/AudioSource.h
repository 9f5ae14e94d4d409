#pragma once
// Plays clips on a scene object: one main clip (Play restarts it from the start, also when
// it is already playing) and any number of overlapping one-shots. Volume, mute and loop take
// effect at once, also on what is playing. Disabling the component stops it.
//
// Template fields: {"type": "AudioSource", "clip": {"asset": "Audio/主菜单_BGM"},
//   "volume": 0.5, "loop": true, "mute": false, "playOnAwake": false, "ignoreListenerPause": false}
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace eng {

class AudioClip;

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A different clip stops the main clip; one-shots go on.
    void setClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    void setVolume(float volume);  // clamped to 0..1
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool mute() const { return mute_; }
    void setMute(bool mute);
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool play) { playOnAwake_ = play; }
    // Keep playing while the listener is paused.
    bool ignoreListenerPause() const { return ignoreListenerPause_; }
    void setIgnoreListenerPause(bool ignore);

    // Plays the clip from the start (restarts it when playing; clears a Pause).
    void Play();
    // Plays `clip` once over whatever plays, at volume() * volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
    void Stop();     // the clip and the one-shots
    void Pause();    // keeps the place; UnPause resumes
    void UnPause();
    // Something of this source sounds, or is held only by a listener pause.
    bool isPlaying() const;
    // Position in the main clip, seconds.
    float time() const;
    void setTime(float seconds);

    void Bind(Fields& f) override;

protected:
    void OnRealize() override;
    void OnUnrealize() override;
    void OnLiveChanged(bool live) override;

private:
    bool CanPlay(const char* what) const;
    void Sync();
    AudioMixer::Requester Who() const;

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = false;
    bool ignoreListenerPause_ = false;
    AudioMixer::ChannelId channel_ = 0;  // while realized
};

}  // namespace eng
