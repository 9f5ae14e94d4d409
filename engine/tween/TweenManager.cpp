/*
 * Keeps the list of running tweens and advances it once per frame. Update hands each run of
 * entries to its batch function; tweens that end meanwhile stay listed and only set a dirty flag,
 * so indices hold during the walk. Compact removes them afterwards, and kills and counts skip them
 * until then.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace eng {
using detail::TweenCore;

TweenManager& TweenManager::Get() {
    static TweenManager instance;
    return instance;
}

TweenManager::~TweenManager() { Reset(); }

void TweenManager::Add(const detail::CoreRef& core) { tweens_.push_back(core); }

// Takes the ended tweens (or all) out of the list; they are freed when the result goes.
std::vector<detail::CoreRef> TweenManager::Compact(bool all) {
    // Removed references are collected here, so the cores they free are destroyed only after the
    // list is consistent again.
    std::vector<detail::CoreRef> gone;
    size_t w = 0;
    for (auto& c : tweens_) {
        if (all || c->info->state != TweenCore::State::Active || c->info->owner)
            gone.push_back(std::move(c));
        else
            tweens_[w++] = std::move(c);
    }
    tweens_.resize(w);
    return gone;
}

void TweenManager::Update(float scaledDt, float realDt) {
    if (updating_) {
        Log::Warning("TweenManager.Update: called from inside a tween update; ignored");
        return;
    }
    updating_ = true;
    const double scaled = std::max(0.0f, scaledDt);
    const double real = std::max(0.0f, realDt);
    // In list order, a run of tweens of one kind at a time. Callbacks may add tweens: they
    // wait for the next update.
    for (size_t i = 0, n = tweens_.size(); i < n;) i = tweens_[i]->batch(tweens_, i, n, scaled, real);
    updating_ = false;
    if (resetPending_) {
        resetPending_ = false;
        Compact(true);
    } else if (detail::g_tweenListDirty) {
        // Cleared before compacting, so that a tween ended by a destructor running there sets it
        // again for the next update.
        detail::g_tweenListDirty = false;
        Compact(false);
    }
}

template <class Pred> int TweenManager::KillWhere(Pred pred, bool complete) {
    // Matches are collected before the first Kill, because its callbacks may add tweens and
    // reallocate the list. One that an earlier callback has already ended still counts in the
    // result.
    std::vector<detail::CoreRef> hit;
    for (auto& c : tweens_)
        if (c->info->state == TweenCore::State::Active && !c->info->owner && pred(*c)) hit.push_back(c);
    for (auto& c : hit) c->Kill(complete);
    return static_cast<int>(hit.size());
}

// Tweens without a target hold nullptr, so passing nullptr selects those.
int TweenManager::KillTarget(const void* target, bool complete) {
    return KillWhere([target](const TweenCore& c) { return c.info->target == target; }, complete);
}

int TweenManager::KillId(std::string_view id, bool complete) {
    return KillWhere([id](const TweenCore& c) { return c.info->id == id; }, complete);
}

int TweenManager::KillAll(bool complete) {
    return KillWhere([](const TweenCore&) { return true; }, complete);
}

int TweenManager::CountTarget(const void* target) const {
    int n = 0;
    for (auto& c : tweens_)
        if (c->info->state == TweenCore::State::Active && !c->info->owner && c->info->target == target) ++n;
    return n;
}

size_t TweenManager::activeCount() const {
    size_t n = 0;
    for (auto& c : tweens_)
        if (c->info->state == TweenCore::State::Active && !c->info->owner) ++n;
    return n;
}

// Dropped tweens are marked ended at once, so a walk in progress passes over them until Update
// empties the list.
void TweenManager::Reset() {
    for (auto& c : tweens_)
        if (!c->info->owner) c->Drop();  // members go with their sequence
    if (updating_)
        resetPending_ = true;  // the running update still walks the list
    else
        Compact(true);
}

}  // namespace eng
