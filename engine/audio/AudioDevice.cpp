#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace eng {
namespace {
struct DeviceState {
    SDL_AudioDeviceID id = 0;
    SDL_AudioSpec spec{};
    bool initedSubsystem = false;
};
DeviceState& S() {
    static DeviceState s;
    return s;
}

void SDLCALL Callback(void* userdata, Uint8* stream, int len) {
    auto* spec = static_cast<SDL_AudioSpec*>(userdata);
    const int channels = spec->channels;
    const int frames = len / static_cast<int>(sizeof(float) * channels);
    AudioMixer::Get().Mix(reinterpret_cast<float*>(stream), frames, channels, spec->freq);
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
    want.userdata = &s.spec;
    s.id = SDL_OpenAudioDevice(nullptr, 0, &want, &s.spec, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!s.id) {
        Log::Warning(std::string("no audio device: ") + SDL_GetError());
        if (s.initedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.initedSubsystem = false;
        return false;
    }
    s.spec.userdata = &s.spec;
    AudioMixer::Get().SetDeviceActive(true);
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

int AudioDevice::sampleRate() { return S().id ? S().spec.freq : 0; }

}  // namespace eng
