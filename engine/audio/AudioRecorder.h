#pragma once
// The recording backend: every play request that reaches the mixer, in order, with the
// frame and real time, the source, the clip, the volume and the kind of play. Each one is
// also written to the run trace as a "sound" event. Headless runs and tests read it.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace eng {

struct AudioPlayRecord {
    int64_t frame = 0;
    double time = 0;        // real seconds since start
    std::string source;     // the source's object name
    uint64_t sourceId = 0;  // the source's instance id
    std::string clip;       // the clip's name
    float volume = 1;       // the source's volume, times the scale for a one-shot
    bool oneShot = false;
    bool loop = false;      // the source loops its main clip (false for one-shots)
};

class AudioRecorder {
public:
    static void Record(AudioPlayRecord record);
    // Oldest first; the oldest are dropped beyond kCapacity.
    static const std::deque<AudioPlayRecord>& Plays();
    // Plays matching the clip name and/or source name (empty matches any).
    static int Count(std::string_view clip = {}, std::string_view source = {});
    // Plays recorded since start or the last Clear, dropped ones included.
    static int64_t total();
    static void Clear();

    static constexpr size_t kCapacity = 10000;
};

}  // namespace eng
