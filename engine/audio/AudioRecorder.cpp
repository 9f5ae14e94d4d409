/*
 * Keeps the latest play records in a bounded deque, with a separate running total that goes on
 * counting after old records fall out. All of it lives in one function-local static, built on
 * first use.
 */
#include "engine/audio/AudioRecorder.h"

#include <cmath>

#include "engine/core/Trace.h"

namespace eng {
namespace {
struct RecorderState {
    std::deque<AudioPlayRecord> plays;
    int64_t total = 0;
};
RecorderState& S() {
    static RecorderState s;
    return s;
}
}  // namespace

void AudioRecorder::Record(AudioPlayRecord r) {
    // The trace event is written before the move below, which takes the strings out of r. The
    // volume is rounded to four decimals, so a float 0.3 is not written as 0.30000001192.
    Trace::Emit("sound", {{"source", r.source},
                          {"sourceId", r.sourceId},
                          {"clip", r.clip},
                          {"volume", std::round(r.volume * 10000.0) / 10000.0},
                          {"oneShot", r.oneShot},
                          {"loop", r.loop}});
    auto& s = S();
    s.plays.push_back(std::move(r));
    if (s.plays.size() > kCapacity) s.plays.pop_front();
    ++s.total;
}

const std::deque<AudioPlayRecord>& AudioRecorder::Plays() { return S().plays; }

int AudioRecorder::Count(std::string_view clip, std::string_view source) {
    int n = 0;
    for (auto& p : S().plays)
        if ((clip.empty() || p.clip == clip) && (source.empty() || p.source == source)) ++n;
    return n;
}

int64_t AudioRecorder::total() { return S().total; }

void AudioRecorder::Clear() {
    S().plays.clear();
    S().total = 0;
}

}  // namespace eng
