#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/core/Runner.h"
#include "engine/core/World.h"

namespace eng {
namespace {
AudioSystem& Instance() {
    static AudioSystem s;
    return s;
}
// The comma expression runs both registrations for their side effects and ends in true to
// initialize the constant.
[[maybe_unused]] const bool registered = (World::AddSystem(&Instance()),
                                          // The program opens the audio device when it has a window.
                                          Runner::hooks().started.push_back([](bool headless) {
                                              if (!headless) AudioDevice::Open();
                                          }),
                                          true);
}  // namespace

void AudioSystem::Animate(float, float realDt) {
    auto& m = AudioMixer::Get();
    // Mix moves the positions while a device is active; advancing here as well would count time
    // twice.
    if (!m.deviceActive()) m.Advance(realDt);
    m.Reap();
}

void AudioSystem::Reset() {
    AudioMixer::Get().Reset();
    AudioRecorder::Clear();
}

void AudioSystem::Shutdown() {
    AudioDevice::Close();
    AudioMixer::Get().Reset();
    AudioClip::FinishSyntheses();  // so the next start finds every clip in the cache
}

}  // namespace eng
