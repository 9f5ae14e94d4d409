#pragma once
// Plays animations of one skeleton data on numbered tracks. Each track has a current entry
// (crossfading from the previous one for its mix duration) and a queue of entries that
// follow it. Higher tracks are applied over lower ones.
//
// Callbacks (the entry's first, then the state's) run after the state's bookkeeping, in the
// order the things happened; a callback may set, queue or clear animations. An exception
// escaping a callback is logged and the remaining callbacks still run.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/CallbackList.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/TrackEntry.h"

namespace eng {

class AnimationState {
public:
    static constexpr int kMaxTracks = 64;

    // Builds the data when it has not been built yet.
    explicit AnimationState(std::shared_ptr<SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const SkeletonData& data() const { return *data_; }
    // Extra words for messages, e.g. the owner object's path.
    void setOwnerName(std::string name) { owner_ = std::move(name); }

    // Replaces the track's current entry (crossfading from it with the data's mix) and
    // drops its queue. An unknown animation or track logs an error (once per name) and
    // returns an entry that is on no track; the track is left as it was.
    TrackEntryPtr SetAnimation(int track, std::string_view animation, bool loop);
    // Queues an animation after the last entry of the track (or makes it current when the
    // track is empty, after `delay` seconds). For a queued entry, delay > 0 counts from the
    // start of the entry before it; delay <= 0 counts from that entry's end (the end of the
    // loop it is in for a looping one), less the mix duration, so the crossfade ends there.
    TrackEntryPtr AddAnimation(int track, std::string_view animation, bool loop, float delay);
    // The current entry of a track, or nullptr. A finished entry that does not loop stays
    // current, holding its last frame, until it is replaced or cleared.
    TrackEntryPtr GetCurrent(int track) const;
    // Ends the current entries (End callbacks) and drops the queues.
    void ClearTrack(int track);
    void ClearTracks();
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    // Multiplies every delta given to Update (values below 0 count as 0).
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale; }

    // Advances the tracks by `delta` seconds; fires Start, Event, Complete and End.
    void Update(float delta);
    // Poses the skeleton: setup pose, then every track in order, then world transforms.
    // False (and an error) when the skeleton has other data.
    bool Apply(Skeleton& skeleton);

    CallbackList<TrackEntry&> onStart, onComplete, onEnd;
    CallbackList<TrackEntry&, const SkeletonData::Event&> onEvent;

private:
    enum class Kind { Start, Complete, End, Event };
    struct Queued {
        Kind kind;
        TrackEntryPtr entry;
        SkeletonData::Event event;
    };

    bool CheckTrack(int track, std::string_view animation) const;
    TrackEntryPtr NewEntry(int track, std::string_view animation, bool loop);
    void SetCurrent(int track, const TrackEntryPtr& entry, TrackEntryPtr from);
    void UpdateTrack(int track, float delta);
    void UpdateMixingFrom(TrackEntry& to, float delta);
    void AdvanceCurrent(const TrackEntryPtr& e, float entryDelta);
    void QueueEvents(const TrackEntryPtr& e, float from, float to, bool includeEnd);
    void QueueEnd(const TrackEntryPtr& e);
    void QueueEndChain(TrackEntryPtr e);
    void DisposeQueue(TrackEntry& e);
    void Queue(Kind kind, const TrackEntryPtr& e, const SkeletonData::Event* ev = nullptr);
    void Drain();
    void ApplyEntry(const TrackEntry& e, Skeleton& sk);
    std::string Describe() const;

    std::shared_ptr<SkeletonData> data_;
    std::string owner_;
    std::vector<TrackEntryPtr> tracks_;
    float timeScale_ = 1;
    std::vector<Queued> queue_;
    bool draining_ = false;
    std::shared_ptr<bool> alive_;
    mutable std::set<std::string, std::less<>> reported_;
    std::vector<Skeleton::BonePose> baseBones_;
    std::vector<Skeleton::SlotPose> baseSlots_;
};

}  // namespace eng
