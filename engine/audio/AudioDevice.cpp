/*
 * Connects SDL's audio thread to the mixer. Open asks SDL for float stereo output, keeps the
 * format it got in a single shared state and starts playback; from then on Callback pulls each
 * block from AudioMixer. Close undoes this in reverse and may be called when nothing is open.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace eng {
namespace {
struct DeviceState {
    SDL_AudioDeviceID id = 0;
    SDL_AudioSpec format{};
    bool initedSubsystem = false;
};
DeviceState& S() {
    static DeviceState s;
    return s;
}

// Runs on SDL's audio thread. `len` is in bytes: 8192 bytes of stereo float is 8192 / (4 * 2) =
// 1024 frames.
void SDLCALL Callback(void* userdata, Uint8* stream, int len) {
    auto* format = static_cast<SDL_AudioSpec*>(userdata);
    const int channels = format->channels;
    const int frames = len / static_cast<int>(sizeof(float) * channels);
    AudioMixer::Get().Mix(reinterpret_cast<float*>(stream), frames, channels, format->freq);
}
}  // namespace

bool AudioDevice::Open() {
    auto& s = S();
    if (s.id) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("no audio: ") + SDL_GetError());
            return false;
        }
        s.initedSubsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    want.userdata = &s.format;
    // Only the frequency may differ from the request; SDL converts the rest, which is why Callback
    // can treat the stream as float.
    s.id = SDL_OpenAudioDevice(nullptr, 0, &want, &s.format, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!s.id) {
        Log::Warning(std::string("no audio device: ") + SDL_GetError());
        if (s.initedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.initedSubsystem = false;
        return false;
    }
    s.format.userdata = &s.format;
    AudioMixer::Get().SetDeviceActive(true);
    // SDL opens devices paused, so Callback starts only after the format is filled in.
    SDL_PauseAudioDevice(s.id, 0);
    return true;
}

void AudioDevice::Close() {
    auto& s = S();
    if (!s.id) return;
    SDL_CloseAudioDevice(s.id);  // waits for the callback to return
    s.id = 0;
    AudioMixer::Get().SetDeviceActive(false);
    if (s.initedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.initedSubsystem = false;
}

bool AudioDevice::isOpen() { return S().id != 0; }

int AudioDevice::sampleRate() { return S().id ? S().format.freq : 0; }

}  // namespace eng
