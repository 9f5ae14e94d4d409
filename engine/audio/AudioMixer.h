#pragma once
// Mixes the sounds of every audio source. Each source owns one channel (its volume, mute,
// ignore-listener-pause) with any number of voices: the source's main clip and its
// overlapping one-shots. The device's thread calls Mix; without a device the frame hook
// calls Advance, so playback positions follow real time headless too.
//
// All public calls are thread-safe; only the device thread calls Mix while a device is open.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class AudioClip;

class AudioMixer {
public:
    using ChannelId = uint64_t;  // never reused; 0 is no channel

    static AudioMixer& Get();

    ChannelId CreateChannel();
    // Stops the channel's voices and forgets it; unknown ids are ignored.
    void DestroyChannel(ChannelId ch);

    // Channel settings, applied to its playing voices at once.
    void SetVolume(ChannelId ch, float volume);
    void SetMute(ChannelId ch, bool mute);
    void SetIgnoreListenerPause(ChannelId ch, bool ignore);
    void SetLoop(ChannelId ch, bool loop);  // the main voice's loop

    // Who asks for a play, for the recording.
    struct Requester {
        std::string name;   // the source's object name
        uint64_t id = 0;    // the source's instance id
    };
    // Restarts the main voice from the start with `clip` (one-shots go on). Recorded.
    void Play(ChannelId ch, std::shared_ptr<const AudioClip> clip, const Requester& who);
    // Adds a voice that plays `clip` once at the channel's volume times `volumeScale`. Recorded.
    void PlayOneShot(ChannelId ch, std::shared_ptr<const AudioClip> clip, float volumeScale, const Requester& who);
    void StopMain(ChannelId ch);  // the main voice only
    void Stop(ChannelId ch);      // every voice
    void Pause(ChannelId ch);     // every voice sounding now; later plays start unpaused
    void UnPause(ChannelId ch);

    // A voice of the channel is sounding or held by a listener pause (not by Pause).
    bool IsPlaying(ChannelId ch) const;
    bool IsMainPlaying(ChannelId ch) const;
    // Playback position of the main voice in seconds (0 when none).
    double MainTime(ChannelId ch) const;
    void SetMainTime(ChannelId ch, double seconds);
    int VoiceCount(ChannelId ch) const;  // voices not yet finished, paused ones included
    int VoiceCount() const;              // all channels

    // The listener: a global pause (channels that ignore it go on) and a master volume.
    void SetListenerPause(bool paused);
    bool listenerPaused() const;
    void SetListenerVolume(float volume);
    float listenerVolume() const;

    // Writes `frames` interleaved frames of `channels` (1 or 2) at `rate` Hz into `out`,
    // advancing every voice. Output is limited to [-1, 1].
    void Mix(float* out, int frames, int channels, int rate);
    // Advances every voice by `seconds` without producing sound (no device).
    void Advance(double seconds);
    // Drops finished voices (main thread; frees clips outside the device thread).
    void Reap();

    // Set while a device calls Mix; then Advance is not used.
    void SetDeviceActive(bool active);
    bool deviceActive() const;

    // Drops every channel and voice, unpauses the listener and resets its volume.
    void Reset();

private:
    AudioMixer() = default;
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double pos = 0;  // in clip frames
        float scale = 1;
        bool main = false;
        bool loop = false;
        bool paused = false;
        bool done = false;
    };
    struct Channel {
        ChannelId id = 0;
        float volume = 1;
        bool mute = false;
        bool ignoreListenerPause = false;
        bool mainLoop = false;
        std::vector<Voice> voices;
    };
    Channel* Find(ChannelId ch);
    const Channel* Find(ChannelId ch) const;
    Voice* MainVoice(Channel& c);
    const Voice* MainVoice(const Channel& c) const;
    bool Runs(const Channel& c, const Voice& v) const;
    static void Step(Voice& v, double frames);

    mutable std::mutex mu_;
    std::vector<Channel> channels_;
    ChannelId nextId_ = 1;
    bool listenerPaused_ = false;
    float listenerVolume_ = 1;
    bool deviceActive_ = false;
};

}  // namespace eng
