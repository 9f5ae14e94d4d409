#pragma once
// The listener: a global pause of every audio source that does not ignore it, and a master
// volume. Sources paused this way keep their place and still count as playing.
namespace eng {

class AudioListener {
public:
    static void SetPause(bool paused);
    static bool pause();
    static void SetVolume(float volume);  // 0 to 1
    static float volume();
};

}  // namespace eng
