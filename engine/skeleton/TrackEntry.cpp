/*
 * Implements seeking, the looped or held animation time and the crossfade weight of a track entry.
 */
#include "engine/skeleton/TrackEntry.h"

#include <algorithm>
#include <cmath>

namespace eng {

TrackEntry::TrackEntry(std::shared_ptr<SkeletonData> data, const SkeletonData::Animation* animation, std::string name,
                       int track, bool loop)
    : data_(std::move(data)), animation_(animation), name_(std::move(name)), track_(track), loop_(loop) {}

void TrackEntry::setTrackTime(float seconds) {
    trackTime_ = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
    float d = animationDuration();
    // With a duration of 2, seeking to 2 sets the flag and seeking back to 1.5 clears it.
    completed_ = d > 0 && trackTime_ >= d;
}

float TrackEntry::animationTime() const {
    float d = animationDuration();
    if (d <= 0) return 0;
    // With a duration of 2, track time 5 gives 1 here and 2 without looping.
    if (loop_) return std::fmod(trackTime_, d);
    return std::min(trackTime_, d);
}

float TrackEntry::mixAlpha() const {
    // This also keeps a zero mix duration out of the division below.
    if (!mixingFrom_ || mixDuration_ <= 0) return 1;
    return std::min(1.f, mixTime_ / mixDuration_);
}

void TrackEntry::ClearCallbacks() {
    onStart.Clear();
    onComplete.Clear();
    onEnd.Clear();
    onEvent.Clear();
}

}  // namespace eng
