/*
 * Places tweens and callbacks on one sorted timeline and plays them by moving from one time to
 * another in either direction. Adding a tween makes this sequence its owner, which then drives it
 * through Goto. Render walks the entries by start time, or in reverse when going back, and returns
 * early once Halted() reports true after a member or callback has run. Ending, kill callbacks and
 * release are passed on to the members.
 */
#include "engine/tween/SequenceCore.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace eng::detail {

bool SequenceCore::Editable(const char* op) const {
    if (info->state == State::Active && !info->begun) return true;
    Log::Warning(std::string("Sequence.") + op + ": the sequence has already started or ended");
    return false;
}

void SequenceCore::Insert(Entry e) {
    // upper_bound lands after entries with an equal time, so callbacks placed at the same moment
    // run forward in the order they were added.
    auto it = std::upper_bound(entries_.begin(), entries_.end(), e.at,
                               [](double at, const Entry& x) { return at < x.at; });
    entries_.insert(it, std::move(e));
}

bool SequenceCore::AddTween(double at, const CoreRef& tween, const char* op) {
    if (!Editable(op)) return false;
    if (!tween) {
        Log::Warning(std::string("Sequence.") + op + ": empty tween");
        return false;
    }
    TweenCore& m = *tween;
    bool cycle = false;
    // Walks from this sequence up through its owners, so a sequence can be placed neither inside
    // itself nor inside one of its own descendants.
    for (TweenCore* c = this; c; c = c->info->owner) cycle = cycle || c == &m;
    if (cycle || m.info->owner || m.info->begun || m.pos > 0 || m.info->state != State::Active) {
        Log::Warning(std::string("Sequence.") + op +
                     ": the tween has already started, ended or been placed in a sequence");
        return false;
    }
    if (m.info->loops < 0) {
        Log::Warning(std::string("Sequence.") + op + ": endless loops inside a sequence play once");
        m.info->loops = 1;
    }
    at = std::max(0.0, at);
    m.info->owner = this;
    m.StopFast();
    g_tweenListDirty = true;
    Insert({at, tween, {}});
    lastStart = at;
    // A member may lie inside the existing span, so the end only ever grows: one spanning 1 second
    // at 0.5 leaves a 3-second sequence at 3.
    info->duration = std::max(info->duration, at + m.Span());
    return true;
}

void SequenceCore::AddCallback(double at, std::function<void()> fn) {
    at = std::max(0.0, at);
    Insert({at, nullptr, std::move(fn)});
    info->duration = std::max(info->duration, at);
}

void SequenceCore::Shift(double seconds) {
    for (auto& e : entries_) e.at += seconds;
    // Moves along so that a later Join still lines up with the member placed last.
    lastStart += seconds;
    info->duration += seconds;
}

void SequenceCore::Render(double from, double to, bool includeFrom, bool silent) {
    if (TargetGone()) {
        info->lost = true;
        return;
    }
    const double L = info->duration;
    double f = from, t = to;
    // An ease bends the sequence's own time before the members see it, and the clamp holds
    // overshooting eases inside the timeline. With L = 4 and InQuad, time 2 becomes 4 * 0.25 = 1.
    if (!linear() && L > 0) {
        f = std::clamp(L * EaseAt(static_cast<float>(from / L)), 0.0, L);
        t = std::clamp(L * EaseAt(static_cast<float>(to / L)), 0.0, L);
    }
    if (t >= f) {
        // Forward: members in order of their start, callbacks in (f, t] ([f, t] on a fresh pass).
        for (size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            // Entries are sorted by start, so no later one has been reached either.
            if (e.at > t) break;
            if (e.tween) {
                TweenCore& m = *e.tween;
                const double s = m.Span();
                const double lt = std::min(t - e.at, s);
                const bool entered = f < e.at && m.info->begun;  // again, from before its start
                if (entered) m.info->inclusive = true;
                // A begun member already resting at its local time is skipped, so finished members
                // are not rendered again; one entered afresh runs even if its position matches.
                if (entered || !(m.info->begun && m.pos == lt)) {
                    m.Goto(lt, silent);
                    if (m.info->lost) info->lost = true;
                    if (Halted()) return;
                }
                // reachedEnd stops OnComplete from running again while the member stays at its
                // end. A silent pass sets the flag without the callback.
                if (m.info->begun && !m.info->reachedEnd && lt >= s) {
                    m.info->reachedEnd = true;
                    if (!silent) {
                        RunCallback(m.info->onComplete, "OnComplete");
                        if (Halted()) return;
                    }
                }
            } else if (!silent && (e.at > f || (includeFrom && e.at == f))) {
                // Steps 0 to 1 and 1 to 2 run a callback at 1 in the first step only, unless
                // includeFrom admits the starting time.
                RunCallback(e.callback, "sequence");
                if (Halted()) return;
            }
        }
    } else {
        // Backward: in reverse order, callbacks in [t, f) ([t, f] when entered from beyond).
        for (size_t i = entries_.size(); i-- > 0;) {
            Entry& e = entries_[i];
            if (e.tween) {
                TweenCore& m = *e.tween;
                if (!m.info->begun) continue;
                const double s = m.Span();
                // Going back past the start leaves the member at 0: with a start of 2 and t = 1.5,
                // -0.5 is clamped to 0.
                const double lt = std::clamp(t - e.at, 0.0, s);
                const bool entered = f > e.at + s && t < e.at + s;  // from beyond its end
                if (entered) m.info->inclusive = true;
                if (entered || m.pos != lt) {
                    m.Goto(lt, silent);
                    if (m.info->lost) info->lost = true;
                    if (Halted()) return;
                }
                // The second test covers a member of zero length, where t - e.at < s is false at
                // its own start.
                if (t - e.at < s || t <= e.at) m.info->reachedEnd = false;
            } else if (!silent && e.at >= t && (e.at < f || (includeFrom && e.at == f))) {
                RunCallback(e.callback, "sequence");
                if (Halted()) return;
            }
        }
    }
}

void SequenceCore::MarkEnded(State s) {
    SetState(s);
    // Members that ended earlier keep the state they ended with.
    for (auto& e : entries_)
        if (e.tween && e.tween->info->state == State::Active) e.tween->MarkEnded(s);
}

void SequenceCore::RunKillCallbacks() {
    for (auto& e : entries_)
        if (e.tween) e.tween->RunKillCallbacks();
    TweenCore::RunKillCallbacks();
}

void SequenceCore::Release() {
    // Members are released before clear() drops this sequence's references to them.
    for (auto& e : entries_)
        if (e.tween) e.tween->Release();
    entries_.clear();
    TweenCore::Release();
}

}  // namespace eng::detail
