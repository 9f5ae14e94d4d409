/*
 * Each track is a current entry with two linked lists hanging off it: next_ leads to the entries
 * waiting to follow, mixingFrom_ to the older ones still fading out. Update moves the entries'
 * clocks, promotes waiting entries and only records Start, Event, Complete and End in queue_;
 * Drain then runs the callbacks, once the tracks are consistent again. Apply is a separate step
 * that reads those clocks and writes a skeleton's pose, so it fires nothing and can be repeated.
 * Callbacks may call back into the state or destroy it, which shapes the order of steps in Drain
 * and the destructor.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"

namespace eng {

namespace {

constexpr int kMaxMixChain = 4;      // entries crossfading out behind a current one
// Whole loops beyond this in one step are skipped, with neither events nor Complete, so a huge
// delta cannot flood the queue.
constexpr int kMaxLoopsPerUpdate = 64;
// Bounds the chain of queued entries that one step may start; those left over start in later
// updates.
constexpr int kMaxStartsPerUpdate = 16;

using Data = SkeletonData;

// Maps the linear fraction of a segment to the eased one. Stepped holds the first key's value
// until the next key is reached; Smooth turns 0.25 into 0.0625 * 2.5 = 0.156.
float CurveFactor(Data::KeyCurve c, float f) {
    switch (c) {
        case Data::KeyCurve::Linear: return f;
        case Data::KeyCurve::Stepped: return 0;
        case Data::KeyCurve::Smooth: return f * f * (3 - 2 * f);
    }
    return f;
}

// Index of the key that starts the segment containing t (-1 before the first key) and the
// fraction into that segment.
template <class K> int Segment(const std::vector<K>& keys, float t, float& f) {
    // Needs a non-empty list sorted by time. upper_bound finds the first key later than t, so
    // among keys with equal times the last one starts the segment: with times 0, 1, 1, 2 and t = 1
    // the result is 2. At or past the last key f stays 0 and the callers hold that key.
    f = 0;
    if (t < keys.front().time) return -1;
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.time; });
    int i = static_cast<int>(it - keys.begin()) - 1;
    if (i + 1 < static_cast<int>(keys.size())) {
        float span = keys[i + 1].time - keys[i].time;
        f = span > 0 ? CurveFactor(keys[i].curve, (t - keys[i].time) / span) : 0;
    }
    return i;
}

Vec2 EvalTranslate(const std::vector<Data::TranslateKey>& k, float t) {
    float f;
    int i = Segment(k, t, f);
    if (i < 0) return {k[0].x, k[0].y};
    if (i + 1 >= static_cast<int>(k.size())) return {k[i].x, k[i].y};
    return {k[i].x + (k[i + 1].x - k[i].x) * f, k[i].y + (k[i + 1].y - k[i].y) * f};
}

// Angles are interpolated as plain numbers, not the shortest way round, so keys 0 and 720 make two
// full turns.
float EvalRotate(const std::vector<Data::RotateKey>& k, float t) {
    float f;
    int i = Segment(k, t, f);
    if (i < 0) return k[0].angle;
    if (i + 1 >= static_cast<int>(k.size())) return k[i].angle;
    return k[i].angle + (k[i + 1].angle - k[i].angle) * f;
}

Vec2 EvalScale(const std::vector<Data::ScaleKey>& k, float t) {
    float f;
    int i = Segment(k, t, f);
    if (i < 0) return {k[0].x, k[0].y};
    if (i + 1 >= static_cast<int>(k.size())) return {k[i].x, k[i].y};
    return {k[i].x + (k[i + 1].x - k[i].x) * f, k[i].y + (k[i + 1].y - k[i].y) * f};
}

Color EvalColor(const std::vector<Data::ColorKey>& k, float t) {
    float f;
    int i = Segment(k, t, f);
    if (i < 0) return k[0].color;
    if (i + 1 >= static_cast<int>(k.size())) return k[i].color;
    return Color::Lerp(k[i].color, k[i + 1].color, f);
}

// Attachment indices cannot be interpolated: the latest key at or before t wins, and the first key
// also covers the time before it.
int EvalAttachment(const std::vector<Data::AttachmentKey>& k, float t) {
    if (t < k.front().time) return k.front().index;
    auto it = std::upper_bound(k.begin(), k.end(), t, [](float v, const Data::AttachmentKey& a) { return v < a.time; });
    return (it - 1)->index;
}

float Lerp(float a, float b, float m) { return a + (b - a) * m; }

// Shortest way round from a to b.
float LerpAngle(float a, float b, float m) {
    // From 350 to 10, fmod gives -340, which becomes +20, so halfway is 360 and not 180. The
    // result is not wrapped back into one turn.
    float d = std::fmod(b - a, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return a + d * m;
}

// The entry's keyed values, written over the pose.
void Pose(const TrackEntry& e, Skeleton& sk) {
    const Data::Animation* an = e.animation();
    if (!an) return;
    float t = e.animationTime();
    const Data& data = sk.data();
    auto& bones = sk.bones();
    // Only keyed properties are written, so whatever lower tracks left in the others shows
    // through. Translation and rotation keys are offsets from the setup pose and scale keys
    // multiply it, while slot keys replace the value.
    for (const auto& tl : an->bones) {
        if (tl.boneIndex < 0) continue;
        const Data::Bone& setup = data.bones[tl.boneIndex];
        Skeleton::BonePose& p = bones[tl.boneIndex];
        if (!tl.translate.empty()) {
            Vec2 v = EvalTranslate(tl.translate, t);
            p.x = setup.x + v.x;
            p.y = setup.y + v.y;
        }
        if (!tl.rotate.empty()) p.rotation = setup.rotation + EvalRotate(tl.rotate, t);
        if (!tl.scale.empty()) {
            Vec2 v = EvalScale(tl.scale, t);
            p.scaleX = setup.scaleX * v.x;
            p.scaleY = setup.scaleY * v.y;
        }
    }
    auto& slots = sk.slots();
    for (const auto& tl : an->slots) {
        if (tl.slotIndex < 0) continue;
        if (!tl.color.empty()) slots[tl.slotIndex].color = EvalColor(tl.color, t);
        if (!tl.attachment.empty()) slots[tl.slotIndex].attachment = EvalAttachment(tl.attachment, t);
    }
}

// Moves every property from what the entries mixed out left (the pose) toward this entry's
// value, or toward `base` (the pose before this track) where the entry keys nothing.
void Blend(const TrackEntry& e, Skeleton& sk, const std::vector<Skeleton::BonePose>& baseBones,
           const std::vector<Skeleton::SlotPose>& baseSlots, float m) {
    const Data::Animation* an = e.animation();
    float t = e.animationTime();
    const Data& data = sk.data();
    auto& bones = sk.bones();
    // Visits every bone, not just the keyed ones as Pose does, because an entry fading out may
    // have moved bones that this one never touches, and those have to travel back to the base.
    for (size_t b = 0; b < bones.size(); ++b) {
        Skeleton::BonePose target = baseBones[b];
        // boneTimeline is indexed by bone and gives a position in an->bones, negative when the
        // animation has no timeline for that bone.
        int ti = an ? an->boneTimeline[b] : -1;
        if (ti >= 0) {
            const auto& tl = an->bones[ti];
            const Data::Bone& setup = data.bones[b];
            if (!tl.translate.empty()) {
                Vec2 v = EvalTranslate(tl.translate, t);
                target.x = setup.x + v.x;
                target.y = setup.y + v.y;
            }
            if (!tl.rotate.empty()) target.rotation = setup.rotation + EvalRotate(tl.rotate, t);
            if (!tl.scale.empty()) {
                Vec2 v = EvalScale(tl.scale, t);
                target.scaleX = setup.scaleX * v.x;
                target.scaleY = setup.scaleY * v.y;
            }
        }
        Skeleton::BonePose& p = bones[b];
        p.x = Lerp(p.x, target.x, m);
        p.y = Lerp(p.y, target.y, m);
        p.rotation = LerpAngle(p.rotation, target.rotation, m);
        p.scaleX = Lerp(p.scaleX, target.scaleX, m);
        p.scaleY = Lerp(p.scaleY, target.scaleY, m);
    }
    auto& slots = sk.slots();
    for (size_t s = 0; s < slots.size(); ++s) {
        Skeleton::SlotPose target = baseSlots[s];
        int ti = an ? an->slotTimeline[s] : -1;
        if (ti >= 0) {
            const auto& tl = an->slots[ti];
            if (!tl.color.empty()) target.color = EvalColor(tl.color, t);
            if (!tl.attachment.empty()) target.attachment = EvalAttachment(tl.attachment, t);
        }
        slots[s].color = Color::Lerp(slots[s].color, target.color, m);
        // An attachment cannot be half shown, so it switches once the mix reaches the middle.
        if (m >= 0.5f) slots[s].attachment = target.attachment;
    }
}

// Tells Apply whether ApplyEntry could reach Blend for this track, and so whether the base pose
// has to be copied.
bool Mixing(const TrackEntry& e) {
    for (const TrackEntry* x = &e; x; x = x->mixingFrom().get())
        if (x->mixingFrom() && x->mixAlpha() < 1) return true;
    return false;
}

// Negative, infinite and NaN values all become 0, so a bad delta or time scale stops time and
// cannot spoil the clocks for good.
float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.f; }

}  // namespace

AnimationState::AnimationState(std::shared_ptr<SkeletonData> data)
    : data_(std::move(data)), alive_(std::make_shared<bool>(true)) {
    // Keeps data_ non-null for the whole life of the state, so the other methods use it without a
    // check.
    if (!data_) data_ = std::make_shared<SkeletonData>();
    if (!data_->built())
        for (auto& e : data_->Build()) Log::Error("skeleton data '" + data_->displayName() + "': " + e);
}

// Clearing the shared flag tells a Drain still on the call stack, when a callback destroys the
// state, not to touch members again.
AnimationState::~AnimationState() {
    *alive_ = false;
    // Entries may outlive the state through handles; drop their callbacks so nothing they
    // captured is kept or called.
    for (auto& t : tracks_) {
        for (TrackEntry* e = t.get(); e; e = e->mixingFrom_.get()) e->ClearCallbacks();
        for (TrackEntry* e = t ? t->next_.get() : nullptr; e; e = e->next_.get()) e->ClearCallbacks();
    }
}

std::string AnimationState::Describe() const {
    std::string s = "skeleton '" + data_->displayName() + "'";
    if (!owner_.empty()) s += " on '" + owner_ + "'";
    return s;
}

bool AnimationState::CheckTrack(int track, std::string_view animation) const {
    if (track >= 0 && track < kMaxTracks) return true;
    Log::Error("track " + std::to_string(track) + " is out of range (0-" + std::to_string(kMaxTracks - 1) +
               ") for animation '" + std::string(animation) + "' of " + Describe());
    return false;
}

// Always returns an entry, with a null animation for an unknown name; callers test that before
// touching a track. reported_ limits the log to one message per name for this state.
TrackEntryPtr AnimationState::NewEntry(int track, std::string_view animation, bool loop) {
    const Data::Animation* an = data_->FindAnimation(animation);
    if (!an && !reported_.count(animation)) {
        reported_.emplace(animation);
        Log::Error("animation '" + std::string(animation) + "' not found in " + Describe());
    }
    return std::make_shared<TrackEntry>(data_, an, std::string(animation), track, loop);
}

TrackEntryPtr AnimationState::SetAnimation(int track, std::string_view animation, bool loop) {
    if (!CheckTrack(track, animation)) return std::make_shared<TrackEntry>(data_, nullptr, std::string(animation), track, loop);
    TrackEntryPtr entry = NewEntry(track, animation, loop);
    // Leaves before the tracks are resized or the queue dropped, so a misspelt name does not
    // disturb what is playing.
    if (!entry->animation()) return entry;
    if (track >= static_cast<int>(tracks_.size())) tracks_.resize(track + 1);
    TrackEntryPtr from = tracks_[track];
    if (from) {
        DisposeQueue(*from);
        // A current entry still has a delay when AddAnimation put it on an empty track and its
        // wait is not over.
        if (from->delay_ > 0) {
            // Never played: replaced outright, its own crossfade carries on.
            TrackEntryPtr older = std::move(from->mixingFrom_);
            QueueEnd(from);
            from = std::move(older);
        }
    }
    entry->mixDuration_ = from ? data_->MixDuration(from->animation_, entry->animation_) : 0.f;
    SetCurrent(track, entry, std::move(from));
    // Start has normally fired by the time the entry is returned, so a handler the caller then
    // adds to it misses Start, while the state's onStart sees it. Inside a callback this Drain
    // returns at once and Start follows later.
    Drain();
    return entry;
}

TrackEntryPtr AnimationState::AddAnimation(int track, std::string_view animation, bool loop, float delay) {
    if (!CheckTrack(track, animation)) return std::make_shared<TrackEntry>(data_, nullptr, std::string(animation), track, loop);
    TrackEntryPtr entry = NewEntry(track, animation, loop);
    if (!entry->animation()) return entry;
    if (track >= static_cast<int>(tracks_.size())) tracks_.resize(track + 1);
    TrackEntry* last = tracks_[track].get();
    if (!std::isfinite(delay)) delay = 0;
    if (!last) {
        SetCurrent(track, entry, nullptr);
        // For a current entry delay_ is a countdown; for a queued one it is a point on the clock
        // of the entry before it.
        entry->delay_ = std::max(0.f, delay);
    } else {
        while (last->next_) last = last->next_.get();
        last->next_ = entry;
        entry->mixDuration_ = data_->MixDuration(last->animation_, entry->animation_);
        if (delay <= 0) {
            // With a 2 s animation, a 0.2 s mix and delay 0: a non-looping entry at 0.5 ends at 2,
            // so the new one starts at 1.8; a looping one at 5 is in its third loop, which ends at
            // 6, giving 5.8. A non-looping entry already past its end counts from its present
            // time. The point is fixed here and is not recomputed if the earlier entry changes
            // later.
            float d = last->animationDuration(), end = last->trackTime_;
            if (d > 0) end = last->loop_ ? d * (1 + std::floor(last->trackTime_ / d)) : std::max(d, last->trackTime_);
            delay += end - entry->mixDuration_;
        }
        entry->delay_ = delay;
    }
    Drain();
    return entry;
}

TrackEntryPtr AnimationState::GetCurrent(int track) const {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
    return tracks_[track];
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || track >= static_cast<int>(tracks_.size()) || !tracks_[track]) return;
    // The slot is emptied before any callback runs, so an End handler finds the track free and may
    // set a new animation on it.
    TrackEntryPtr e = std::move(tracks_[track]);
    DisposeQueue(*e);
    QueueEndChain(e);
    Drain();
}

void AnimationState::ClearTracks() {
    for (auto& t : tracks_) {
        if (!t) continue;
        TrackEntryPtr e = std::move(t);
        DisposeQueue(*e);
        QueueEndChain(e);
    }
    // Callbacks wait until the loop is over, as one that adds a track could resize tracks_ during
    // the walk.
    Drain();
}

// Makes the entry current, with tracks_ already large enough and mixDuration_ already set by the
// caller. Start is queued before any End of the entries it replaces. Without a mix duration the
// old entry and all it was fading from end now; otherwise they hang behind the new one.
void AnimationState::SetCurrent(int track, const TrackEntryPtr& entry, TrackEntryPtr from) {
    tracks_[track] = entry;
    entry->mixTime_ = 0;
    entry->started_ = true;
    Queue(Kind::Start, entry);
    if (from && entry->mixDuration_ <= 0) {
        QueueEndChain(std::move(from));
        return;
    }
    entry->mixingFrom_ = std::move(from);
    // Keep the crossfade chain short.
    TrackEntry* e = entry.get();
    // At depth 3, e is the third entry behind the new one, and whatever it was fading from ends
    // here. A chain thus holds at most four entries counting the new one, which bounds the
    // blending done for each track in Apply.
    for (int depth = 0; e && e->mixingFrom_; ++depth, e = e->mixingFrom_.get())
        if (depth + 1 >= kMaxMixChain) {
            QueueEndChain(std::move(e->mixingFrom_));
            break;
        }
}

void AnimationState::Update(float delta) {
    delta = NonNegative(delta) * NonNegative(timeScale_);
    // No callback runs inside this loop, so tracks_ cannot change size under it.
    for (size_t i = 0; i < tracks_.size(); ++i)
        if (tracks_[i]) UpdateTrack(static_cast<int>(i), delta);
    Drain();
}

void AnimationState::UpdateTrack(int track, float delta) {
    TrackEntryPtr cur = tracks_[track];
    if (cur->delay_ > 0) {
        cur->delay_ -= delta;
        if (cur->delay_ > 0) return;
        // The part of the step left after the wait is played: a delay of 0.1 and a delta of 0.25
        // leave 0.15.
        delta = -cur->delay_;
        cur->delay_ = 0;
    }
    // Runs before any promotion below, so an entry that becomes a fading one in this step is not
    // advanced twice.
    UpdateMixingFrom(*cur, delta);
    float scale = NonNegative(cur->timeScale_);
    float entryDelta = delta * scale;
    AdvanceCurrent(cur, entryDelta);
    // Several short entries can start within one step, each handed the time its predecessor did
    // not use.
    for (int n = 0; n < kMaxStartsPerUpdate && cur->next_ && cur->trackTime_ >= cur->next_->delay_; ++n) {
        TrackEntryPtr next = std::move(cur->next_);
        // The overshoot is measured on the old entry's clock and divided by its time scale to get
        // real seconds. At scale 2 with a delta of 0.5, a clock at 3 and a start point of 2.4
        // overshoot by 0.6, which is 0.3 real seconds. The clamp stops an entry queued long after
        // its start point from getting more time than this step had.
        float over = std::clamp(cur->trackTime_ - next->delay_, 0.f, entryDelta);
        float real = scale > 0 ? over / scale : 0.f;
        next->delay_ = 0;
        SetCurrent(track, next, cur);
        // Set after SetCurrent, which zeroes it. The crossfade may already be over within the
        // leftover time, hence the check that follows.
        next->mixTime_ = real;
        if (next->mixingFrom_ && next->mixTime_ >= next->mixDuration_) QueueEndChain(std::move(next->mixingFrom_));
        AdvanceCurrent(next, real * NonNegative(next->timeScale_));
        cur = std::move(next);
        // The next pass needs the new entry's own step and scale to convert its overshoot.
        entryDelta = real * NonNegative(cur->timeScale_);
        scale = NonNegative(cur->timeScale_);
    }
}

// Works from the oldest link forward. A fading entry's clock follows its own time scale, but the
// crossfade runs on the track's delta, so a paused entry still fades out. Fading entries only move
// their clocks here and queue no events or Complete. When a mix finishes, everything older ends
// with it.
void AnimationState::UpdateMixingFrom(TrackEntry& to, float delta) {
    TrackEntry* from = to.mixingFrom_.get();
    if (!from) return;
    UpdateMixingFrom(*from, delta);
    from->trackTime_ += delta * NonNegative(from->timeScale_);
    to.mixTime_ += delta;
    if (to.mixTime_ >= to.mixDuration_) QueueEndChain(std::move(to.mixingFrom_));
}

// Moves the clock and queues what lay in the interval passed. Intervals leave out their end, so an
// event exactly at the new time waits for the next update and fires once; at the end of the
// animation the end is included, as no later interval of that pass would cover it.
void AnimationState::AdvanceCurrent(const TrackEntryPtr& e, float entryDelta) {
    double prev = e->trackTime_;
    e->trackTime_ += entryDelta;
    double cur = e->trackTime_;
    double d = e->animationDuration();
    if (!e->loop_) {
        if (d <= 0 || cur >= d) {
            // A finished entry stays current and its clock keeps running, so this flag keeps
            // Complete from firing on every update.
            if (e->completed_) return;
            QueueEvents(e, static_cast<float>(std::min(prev, d)), static_cast<float>(d), true);
            e->completed_ = true;
            Queue(Kind::Complete, e);
        } else {
            QueueEvents(e, static_cast<float>(prev), static_cast<float>(cur), false);
        }
        return;
    }
    // A looping animation of no length completes once per update in which time moves, and must not
    // reach the division below.
    if (d <= 0) {
        if (entryDelta <= 0) return;
        QueueEvents(e, 0, 0, true);
        Queue(Kind::Complete, e);
        return;
    }
    // Splits the step into the rest of the old loop, the whole loops and the start of the new one.
    // For d = 2, going from 1.5 to 6.5 gives loops 0 and 3: 1.5 to 2, two full passes, then 0 to
    // 0.5, with three Completes.
    double k0 = std::floor(prev / d), k1 = std::floor(cur / d);
    if (k0 == k1) {
        QueueEvents(e, static_cast<float>(prev - k0 * d), static_cast<float>(cur - k1 * d), false);
        return;
    }
    QueueEvents(e, static_cast<float>(prev - k0 * d), static_cast<float>(d), true);
    Queue(Kind::Complete, e);
    double whole = std::min(k1 - k0 - 1, static_cast<double>(kMaxLoopsPerUpdate));
    for (int i = 0; i < static_cast<int>(whole); ++i) {
        QueueEvents(e, 0, static_cast<float>(d), true);
        Queue(Kind::Complete, e);
    }
    QueueEvents(e, 0, static_cast<float>(cur - k1 * d), false);
}

void AnimationState::QueueEvents(const TrackEntryPtr& e, float from, float to, bool includeEnd) {
    const Data::Animation* an = e->animation_;
    if (!an) return;
    // Relies on events sorted by time, since the first one past the interval stops the search.
    for (const auto& ev : an->events) {
        if (ev.time < from) continue;
        if (ev.time < to || (includeEnd && ev.time <= to)) Queue(Kind::Event, e, &ev);
        else break;
    }
}

// ended_ makes a second call harmless. An entry that never started gets no End, only its callbacks
// dropped.
void AnimationState::QueueEnd(const TrackEntryPtr& e) {
    if (e->ended_) return;
    e->ended_ = true;
    if (e->started_) Queue(Kind::End, e);
    else e->ClearCallbacks();
}

// Ends the newest first and unlinks each from the older one. The queue holds its own reference, so
// an entry lives until its End callbacks have run.
void AnimationState::QueueEndChain(TrackEntryPtr e) {
    while (e) {
        QueueEnd(e);
        TrackEntryPtr older = std::move(e->mixingFrom_);
        e = std::move(older);
    }
}

// Drops the entries waiting behind e, not e itself. They never started, so they go without End,
// and their callbacks are released at once.
void AnimationState::DisposeQueue(TrackEntry& e) {
    TrackEntryPtr n = std::move(e.next_);
    while (n) {
        n->ended_ = true;
        n->ClearCallbacks();
        TrackEntryPtr after = std::move(n->next_);
        n = std::move(after);
    }
}

void AnimationState::Queue(Kind kind, const TrackEntryPtr& e, const SkeletonData::Event* ev) {
    // The event is copied, so callbacks get their own value and not a pointer into the data.
    queue_.push_back({kind, e, ev ? *ev : SkeletonData::Event{}});
}

void AnimationState::Drain() {
    // A callback that changes animations lands here again; the nested call returns and the outer
    // loop handles the new items in order, as it reads the queue's size on each pass.
    if (draining_ || queue_.empty()) return;
    draining_ = true;
    // A local copy of the pointer, so the flag can still be read after the state is gone.
    std::shared_ptr<bool> alive = alive_;
    std::string where = Describe();  // the state may be gone when a callback fails
    for (size_t i = 0; i < queue_.size(); ++i) {
        // Moved out first, because a callback may queue more and make the vector reallocate. The
        // local also keeps the entry alive during its callbacks.
        Queued q = std::move(queue_[i]);
        TrackEntry& e = *q.entry;
        const char* what = q.kind == Kind::Start      ? "Start"
                           : q.kind == Kind::Complete ? "Complete"
                           : q.kind == Kind::End      ? "End"
                                                      : "Event";
        auto guard = [&](auto&& call) {
            try {
                call();
            } catch (const std::exception& ex) {
                Log::Error(std::string(what) + " callback of animation '" + e.animationName() + "' of " + where +
                           " failed: " + ex.what());
            } catch (...) {
                Log::Error(std::string(what) + " callback of animation '" + e.animationName() + "' of " + where +
                           " failed: unknown exception");
            }
        };
        switch (q.kind) {
            case Kind::Start:
                e.onStart.Invoke(guard, e);
                if (*alive) onStart.Invoke(guard, e);
                break;
            case Kind::Complete:
                e.onComplete.Invoke(guard, e);
                if (*alive) onComplete.Invoke(guard, e);
                break;
            case Kind::End:
                e.onEnd.Invoke(guard, e);
                if (*alive) onEnd.Invoke(guard, e);
                // End is the last call an entry makes, so whatever its callbacks captured is let
                // go even if someone keeps the handle.
                e.ClearCallbacks();
                break;
            case Kind::Event:
                e.onEvent.Invoke(guard, e, q.event);
                if (*alive) onEvent.Invoke(guard, e, q.event);
                break;
        }
        if (!*alive) return;  // a callback destroyed the state
    }
    queue_.clear();
    draining_ = false;
}

bool AnimationState::Apply(Skeleton& skeleton) {
    // It must be the same data object, not just equal content, since bone and slot indices are
    // used on the skeleton unchecked.
    if (&skeleton.data() != data_.get()) {
        Log::Error("animation state of " + Describe() + " cannot pose a skeleton of '" +
                   skeleton.data().displayName() + "'");
        return false;
    }
    // Overwrites any pose set by hand, such as one from SetAttachment, so such changes have to be
    // made after Apply.
    skeleton.SetToSetupPose();
    for (auto& t : tracks_) {
        if (!t || t->delay_ > 0) continue;
        if (Mixing(*t)) {
            // The pose left by the lower tracks, taken once per track and shared by every link of
            // its crossfade chain.
            baseBones_ = skeleton.bones();
            baseSlots_ = skeleton.slots();
        }
        ApplyEntry(*t, skeleton);
    }
    skeleton.UpdateWorldTransform();
    return true;
}

// Recurses to the oldest entry still needed, writes it in full, then blends each newer one over
// the result. With 10 from the old entry, 20 from the new and a mix of 0.25, the pose gets 12.5.
// An entry whose own mix is complete hides all behind it.
void AnimationState::ApplyEntry(const TrackEntry& e, Skeleton& sk) {
    float m = e.mixAlpha();
    if (e.mixingFrom_ && m < 1) {
        ApplyEntry(*e.mixingFrom_, sk);
        Blend(e, sk, baseBones_, baseSlots_, m);
    } else {
        Pose(e, sk);
    }
}

}  // namespace eng
