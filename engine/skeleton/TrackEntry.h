#pragma once
// One animation placed on a track of an AnimationState: its loop flag, times, mixing and
// callbacks. Handles are shared, so an entry stays readable after it left its track.
#include <memory>
#include <string>

#include "engine/skeleton/CallbackList.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng {

class TrackEntry {
public:
    TrackEntry(std::shared_ptr<SkeletonData> data, const SkeletonData::Animation* animation, std::string name,
               int track, bool loop);
    TrackEntry(const TrackEntry&) = delete;
    TrackEntry& operator=(const TrackEntry&) = delete;

    const std::string& animationName() const { return name_; }
    // nullptr for an entry made for an unknown animation (it is on no track).
    const SkeletonData::Animation* animation() const { return animation_; }
    float animationDuration() const { return animation_ ? animation_->duration : 0.f; }
    int trackIndex() const { return track_; }

    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }

    // Seconds played since the entry started (not wrapped by loops). Setting it seeks:
    // events before the new time are skipped, events at it fire on the next update.
    float trackTime() const { return trackTime_; }
    void setTrackTime(float seconds);
    // The time inside the animation: wrapped for a loop, held at the end otherwise.
    float animationTime() const;

    // Multiplies the state's delta for this entry (values below 0 count as 0).
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale; }

    // Crossfade from the previous entry of the track (0: cut at once).
    float mixDuration() const { return mixDuration_; }
    void setMixDuration(float seconds) { mixDuration_ = seconds < 0 ? 0 : seconds; }
    float mixTime() const { return mixTime_; }
    // Weight of this entry against the one it mixes from, 0..1.
    float mixAlpha() const;

    // Queued entries: start time on the previous entry's track time. Current entries:
    // seconds to wait before playing.
    float delay() const { return delay_; }
    void setDelay(float seconds) { delay_ = seconds; }

    // Reached the end of the animation at least once.
    bool isComplete() const { return animation_ && trackTime_ >= animation_->duration; }
    // The entry this one crossfades from, and the entry queued after it.
    std::shared_ptr<TrackEntry> mixingFrom() const { return mixingFrom_; }
    std::shared_ptr<TrackEntry> next() const { return next_; }

    // Start: became the track's current entry. Complete: reached the end of the animation
    // (every loop). End: will never be applied again. Event: a keyed event was passed.
    // Callbacks are dropped after End.
    CallbackList<TrackEntry&> onStart, onComplete, onEnd;
    CallbackList<TrackEntry&, const SkeletonData::Event&> onEvent;

private:
    friend class AnimationState;
    void ClearCallbacks();

    std::shared_ptr<SkeletonData> data_;  // keeps the animation alive
    const SkeletonData::Animation* animation_;
    std::string name_;
    int track_;
    bool loop_;
    float trackTime_ = 0;
    float timeScale_ = 1;
    float mixDuration_ = 0;
    float mixTime_ = 0;
    float delay_ = 0;
    bool started_ = false;    // Start queued
    bool ended_ = false;      // End queued
    bool completed_ = false;  // non-looping: Complete fired
    std::shared_ptr<TrackEntry> mixingFrom_;
    std::shared_ptr<TrackEntry> next_;
};

using TrackEntryPtr = std::shared_ptr<TrackEntry>;

}  // namespace eng
