/*
 * Plays clips as voices grouped in channels and mixes them into output samples. Callers create a
 * channel, then start and change its voices by id; time moves through Mix, which also writes
 * sound, or through Advance, which only moves positions. A voice that ends or is stopped is just
 * marked done, and Reap later takes it out and drops its clip. Calls from outside lock mu_
 * themselves, while Find, MainVoice, Runs and Step rely on the caller holding it.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/core/Time.h"

namespace eng {

AudioMixer& AudioMixer::Get() {
    // Never destroyed: the device thread may still call Mix while the program exits.
    static AudioMixer* mixer = new AudioMixer();
    return *mixer;
}

// Null for an unknown id, which callers treat as nothing to do. The pointer leads into channels_,
// so it must not be used once mu_ is released.
AudioMixer::Channel* AudioMixer::Find(ChannelId ch) {
    for (auto& c : channels_)
        if (c.id == ch) return &c;
    return nullptr;
}

const AudioMixer::Channel* AudioMixer::Find(ChannelId ch) const {
    for (auto& c : channels_)
        if (c.id == ch) return &c;
    return nullptr;
}

// Done voices are skipped because a main voice replaced by Play stays in the list until Reap; at
// most one live match remains.
AudioMixer::Voice* AudioMixer::MainVoice(Channel& c) {
    for (auto& v : c.voices)
        if (v.main && !v.done) return &v;
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::MainVoice(const Channel& c) const {
    for (auto& v : c.voices)
        if (v.main && !v.done) return &v;
    return nullptr;
}

bool AudioMixer::Runs(const Channel& c, const Voice& v) const {
    return !v.done && !v.paused && (!listenerPaused_ || c.ignoreListenerPause);
}

// Positions count the clip's own frames, with fractions. On a looping clip of 100 frames, 98 plus
// 5 gives 103, which wraps to 3; fmod also copes with a step longer than the whole clip. Without a
// loop the voice is done. Afterwards a voice that is not done has a position below the frame
// count, which Mix needs for indexing.
void AudioMixer::Step(Voice& v, double frames) {
    const double n = static_cast<double>(v.clip->frames());
    v.pos += frames;
    if (v.pos < n) return;
    if (v.loop && n > 0) v.pos = std::fmod(v.pos, n);
    else v.done = true;
}

AudioMixer::ChannelId AudioMixer::CreateChannel() {
    std::lock_guard lock(mu_);
    Channel c;
    c.id = nextId_++;
    channels_.push_back(std::move(c));
    return channels_.back().id;
}

void AudioMixer::DestroyChannel(ChannelId ch) {
    std::vector<Voice> dropped;  // clips are released outside the lock
    {
        std::lock_guard lock(mu_);
        auto it = std::find_if(channels_.begin(), channels_.end(), [&](const Channel& c) { return c.id == ch; });
        if (it == channels_.end()) return;
        dropped = std::move(it->voices);
        channels_.erase(it);
    }
}

void AudioMixer::SetVolume(ChannelId ch, float volume) {
    std::lock_guard lock(mu_);
    if (auto* c = Find(ch)) c->volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::SetMute(ChannelId ch, bool mute) {
    std::lock_guard lock(mu_);
    if (auto* c = Find(ch)) c->mute = mute;
}

void AudioMixer::SetIgnoreListenerPause(ChannelId ch, bool ignore) {
    std::lock_guard lock(mu_);
    if (auto* c = Find(ch)) c->ignoreListenerPause = ignore;
}

void AudioMixer::SetLoop(ChannelId ch, bool loop) {
    std::lock_guard lock(mu_);
    if (auto* c = Find(ch)) {
        // Kept on the channel too, so that the next Play starts with it even if no main voice is
        // live now.
        c->mainLoop = loop;
        if (auto* v = MainVoice(*c)) v->loop = loop;
    }
}

void AudioMixer::Play(ChannelId ch, std::shared_ptr<const AudioClip> clip, const Requester& who) {
    if (!clip) return;
    if (deviceActive()) clip->samples();  // a clip still being synthesised is waited for here, not in Mix
    AudioPlayRecord rec;
    {
        std::lock_guard lock(mu_);
        Channel* c = Find(ch);
        if (!c) return;
        // A voice keeps its slot so the clip it held is released by Reap, not here.
        for (auto& v : c->voices)
            if (v.main) v.done = true;
        Voice v;
        v.clip = clip;
        v.main = true;
        v.loop = c->mainLoop;
        // An empty clip makes a voice that is done from the start, so Mix never reads its samples;
        // the play is still recorded.
        v.done = clip->frames() == 0;
        c->voices.push_back(std::move(v));
        // Copied under the lock, so the record holds the values the voice started with; the
        // recorder itself is called after the lock is released.
        rec.volume = c->volume;
        rec.loop = c->mainLoop;
    }
    rec.frame = Time::frameCount();
    rec.time = Time::unscaledTime();
    rec.source = who.name;
    rec.sourceId = who.id;
    rec.clip = clip->name();
    rec.oneShot = false;
    AudioRecorder::Record(std::move(rec));
}

void AudioMixer::PlayOneShot(ChannelId ch, std::shared_ptr<const AudioClip> clip, float volumeScale,
                             const Requester& who) {
    if (!clip) return;
    if (deviceActive()) clip->samples();
    AudioPlayRecord rec;
    {
        std::lock_guard lock(mu_);
        Channel* c = Find(ch);
        if (!c) return;
        Voice v;
        v.clip = clip;
        // Only negative scales are cut off. A scale of 1.5 on a channel at volume 0.5 is recorded
        // as 0.75.
        v.scale = std::max(0.0f, volumeScale);
        v.done = clip->frames() == 0;
        rec.volume = c->volume * v.scale;
        c->voices.push_back(std::move(v));
    }
    rec.frame = Time::frameCount();
    rec.time = Time::unscaledTime();
    rec.source = who.name;
    rec.sourceId = who.id;
    rec.clip = clip->name();
    rec.oneShot = true;
    AudioRecorder::Record(std::move(rec));
}

void AudioMixer::StopMain(ChannelId ch) {
    std::lock_guard lock(mu_);
    if (auto* c = Find(ch))
        for (auto& v : c->voices)
            if (v.main) v.done = true;
}

void AudioMixer::Stop(ChannelId ch) {
    std::lock_guard lock(mu_);
    if (auto* c = Find(ch))
        for (auto& v : c->voices) v.done = true;
}

void AudioMixer::Pause(ChannelId ch) {
    std::lock_guard lock(mu_);
    if (auto* c = Find(ch))
        for (auto& v : c->voices) v.paused = true;
}

void AudioMixer::UnPause(ChannelId ch) {
    std::lock_guard lock(mu_);
    if (auto* c = Find(ch))
        for (auto& v : c->voices) v.paused = false;
}

// The listener's pause is not looked at, so a source silenced by it still counts as playing; a
// voice paused through its channel does not.
bool AudioMixer::IsPlaying(ChannelId ch) const {
    std::lock_guard lock(mu_);
    const Channel* c = Find(ch);
    if (!c) return false;
    for (auto& v : c->voices)
        if (!v.done && !v.paused) return true;
    return false;
}

bool AudioMixer::IsMainPlaying(ChannelId ch) const {
    std::lock_guard lock(mu_);
    const Channel* c = Find(ch);
    const Voice* v = c ? MainVoice(*c) : nullptr;
    return v && !v->paused;
}

double AudioMixer::MainTime(ChannelId ch) const {
    std::lock_guard lock(mu_);
    const Channel* c = Find(ch);
    const Voice* v = c ? MainVoice(*c) : nullptr;
    // Frames over the clip's rate: position 22050 at 44100 Hz is 0.5 seconds. With no live main
    // voice the time reads 0.
    return v ? v->pos / v->clip->sampleRate() : 0.0;
}

void AudioMixer::SetMainTime(ChannelId ch, double seconds) {
    std::lock_guard lock(mu_);
    Channel* c = Find(ch);
    Voice* v = c ? MainVoice(*c) : nullptr;
    if (!v) return;
    const double n = static_cast<double>(v->clip->frames());
    // Stops at the last frame, so seeking past the end does not finish the voice: 2 seconds into a
    // one-second clip at 48000 Hz lands on frame 47999.
    v->pos = std::clamp(seconds * v->clip->sampleRate(), 0.0, std::max(0.0, n - 1));
}

int AudioMixer::VoiceCount(ChannelId ch) const {
    std::lock_guard lock(mu_);
    const Channel* c = Find(ch);
    if (!c) return 0;
    return static_cast<int>(std::count_if(c->voices.begin(), c->voices.end(), [](const Voice& v) { return !v.done; }));
}

int AudioMixer::VoiceCount() const {
    std::lock_guard lock(mu_);
    int n = 0;
    for (auto& c : channels_)
        n += static_cast<int>(std::count_if(c.voices.begin(), c.voices.end(), [](const Voice& v) { return !v.done; }));
    return n;
}

void AudioMixer::SetListenerPause(bool paused) {
    std::lock_guard lock(mu_);
    listenerPaused_ = paused;
}

bool AudioMixer::listenerPaused() const {
    std::lock_guard lock(mu_);
    return listenerPaused_;
}

void AudioMixer::SetListenerVolume(float volume) {
    std::lock_guard lock(mu_);
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::listenerVolume() const {
    std::lock_guard lock(mu_);
    return listenerVolume_;
}

void AudioMixer::Mix(float* out, int frames, int channels, int rate) {
    if (!out || frames <= 0 || channels <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
    std::lock_guard lock(mu_);
    for (auto& c : channels_) {
        for (auto& v : c.voices) {
            if (!Runs(c, v)) continue;
            if (!v.clip->ready()) {  // played before the device opened: silent until synthesised
                // Moves on in one step to stay in time: 480 output frames at 48000 Hz are 441
                // frames of a 44100 Hz clip. Calling samples() here would block the mixing thread
                // with mu_ held.
                Step(v, static_cast<double>(frames) * v.clip->sampleRate() / rate);
                continue;
            }
            const auto& s = v.clip->samples();
            const size_t n = s.size();
            const double step = static_cast<double>(v.clip->sampleRate()) / rate;
            // Mute only zeroes the gain; the voice still advances and is further on when unmuted.
            const float gain = c.mute ? 0.0f : listenerVolume_ * c.volume * v.scale;
            for (int i = 0; i < frames && !v.done; ++i) {
                const size_t k = static_cast<size_t>(v.pos);
                const float frac = static_cast<float>(v.pos - static_cast<double>(k));
                const float a = s[k];
                // The frame after the last is the first one for a loop, which joins the ends, and
                // silence otherwise.
                const float b = k + 1 < n ? s[k + 1] : (v.loop ? s[0] : 0.0f);
                const float x = (a + (b - a) * frac) * gain;
                float* o = out + static_cast<size_t>(i) * channels;
                // The mono sample goes to the first two output channels at most; further ones stay
                // at zero.
                for (int ch = 0; ch < channels && ch < 2; ++ch) o[ch] += x;
                Step(v, step);
            }
        }
    }
    // Clamped after all voices are summed, as two at 0.7 would give 1.4.
    for (size_t i = 0, e = static_cast<size_t>(frames) * channels; i < e; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Uses the same Runs and Step rules as Mix, so voices loop and end alike without output. Using
// both for the same stretch of time would move voices twice.
void AudioMixer::Advance(double seconds) {
    if (seconds <= 0) return;
    std::lock_guard lock(mu_);
    for (auto& c : channels_)
        for (auto& v : c.voices)
            if (Runs(c, v)) Step(v, seconds * v.clip->sampleRate());
}

void AudioMixer::Reap() {
    // Declared before the lock and so destroyed after it: clips are freed with mu_ released, and
    // Mix does not wait for that.
    std::vector<Voice> dropped;
    std::lock_guard lock(mu_);
    for (auto& c : channels_) {
        // Live voices move to the front in their old order; the done tail is handed to dropped.
        auto mid = std::stable_partition(c.voices.begin(), c.voices.end(), [](const Voice& v) { return !v.done; });
        std::move(mid, c.voices.end(), std::back_inserter(dropped));
        c.voices.erase(mid, c.voices.end());
    }
}

void AudioMixer::SetDeviceActive(bool active) {
    std::lock_guard lock(mu_);
    deviceActive_ = active;
}

bool AudioMixer::deviceActive() const {
    std::lock_guard lock(mu_);
    return deviceActive_;
}

// nextId_ is left alone, so an id from before the reset cannot match a channel created later.
void AudioMixer::Reset() {
    std::vector<Channel> dropped;
    {
        std::lock_guard lock(mu_);
        dropped = std::move(channels_);
        channels_.clear();
        listenerPaused_ = false;
        listenerVolume_ = 1;
    }
}

}  // namespace eng
