/*
 * Static front for the listener state, which the mixer holds under its lock, so changes reach
 * sounds already playing.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioMixer.h"

namespace eng {

void AudioListener::SetPause(bool paused) { AudioMixer::Get().SetListenerPause(paused); }
bool AudioListener::pause() { return AudioMixer::Get().listenerPaused(); }
void AudioListener::SetVolume(float volume) { AudioMixer::Get().SetListenerVolume(volume); }
float AudioListener::volume() { return AudioMixer::Get().listenerVolume(); }

}  // namespace eng
