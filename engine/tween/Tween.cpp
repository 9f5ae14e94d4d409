/*
 * Implements the tween handle: setters check the state of the shared core, write the setting and
 * return the handle for chaining. Unstarted guards delay and loops, which must stay fixed once the
 * tween has begun or a sequence has placed it by its span; the other setters use Live, which asks
 * only for an active core. Make registers a new core with TweenManager, and the static kill and
 * count calls go to that manager. Setters on an empty or ended handle do nothing.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <string>

#include "engine/core/Curve.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace eng {
namespace {
using detail::TweenCore;

// The core when the tween's timing may still change, else nullptr (with a warning).
TweenCore* Unstarted(const detail::CoreRef& c, const char* op) {
    // An empty or ended handle returns quietly; the warning is for an active tween changed too
    // late.
    if (!c || c->info->state != TweenCore::State::Active) return nullptr;
    if (c->info->begun || c->info->owner) {
        Log::Warning(std::string("Tween.") + op + ": only before the tween begins and outside a sequence");
        return nullptr;
    }
    return c.get();
}

TweenCore* Live(const detail::CoreRef& c) {
    return (c && c->info->state == TweenCore::State::Active) ? c.get() : nullptr;
}
}  // namespace

namespace detail {
void Register(const CoreRef& core) { TweenManager::Get().Add(core); }
}  // namespace detail

Tween Tween::Make(detail::CoreRef core, float duration) {
    // Negative and non-finite durations become 0.
    core->SetDuration(std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f);
    detail::Register(core);
    return Tween(std::move(core));
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* c = Unstarted(core_, "SetDelay"))
        c->info->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* c = Unstarted(core_, "SetLoops")) {
        // Any negative count is stored as -1, meaning endless, and 0 is raised to 1, so the tween
        // plays at least once.
        c->info->loops = loops < 0 ? -1 : std::max(1, loops);
        c->info->loopType = type;
    }
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* c = Live(core_)) c->SetEase(ease);
    return *this;
}

Tween& Tween::SetEase(const Curve& curve) {
    // The tween gets its own copy, so the caller's curve need not outlive this call.
    if (auto* c = Live(core_)) c->SetEase(std::make_shared<const Curve>(curve));
    return *this;
}

Tween& Tween::SetUpdate(bool realTime) {
    if (auto* c = Live(core_)) c->realTime = realTime;
    return *this;
}

Tween& Tween::SetTargetKey(const void* key) {
    if (auto* c = Live(core_)) c->info->target = key;
    return *this;
}

Tween& Tween::SetId(std::string id) {
    if (auto* c = Live(core_)) c->info->id = std::move(id);
    return *this;
}

Tween& Tween::BindTo(const Object& object) {
    if (auto* c = Live(core_)) {
        c->Bind(object.handle());
        // A target set earlier is kept; otherwise the bound object becomes the target key.
        if (!c->info->target) c->info->target = &object;
    }
    return *this;
}

Tween& Tween::BindTo(const ObjectHandle& handle) {
    if (auto* c = Live(core_)) {
        // A handle that resolves to nothing leaves the target unset but is still bound.
        if (!c->info->target && handle.get()) c->info->target = handle.get();
        c->Bind(handle);
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    // Replaces the callback set before; the core keeps just one.
    if (auto* c = Live(core_)) c->info->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> fn) {
    if (auto* c = Live(core_)) c->info->onKill = std::move(fn);
    return *this;
}

Tween& Tween::Pause() {
    if (auto* c = Live(core_)) {
        c->info->paused = true;
        c->StopFast();
    }
    return *this;
}

Tween& Tween::Play() {
    if (auto* c = Live(core_)) c->info->paused = false;
    return *this;
}

void Tween::Kill(bool complete) {
    if (core_) core_->Kill(complete);
}

bool Tween::IsActive() const { return core_ && core_->info->state == TweenCore::State::Active; }

bool Tween::IsPlaying() const {
    if (!IsActive()) return false;
    // A sequence member cannot be paused on its own, so the flag is read from Root() rather than
    // from this core.
    return !core_->Root()->info->paused;
}

bool Tween::IsComplete() const { return core_ && core_->info->state == TweenCore::State::Completed; }

float Tween::Duration(bool includeLoops) const {
    if (!core_) return 0;
    if (!includeLoops) return static_cast<float>(core_->info->duration);
    // -1 reports an endless total. Otherwise loops multiply the duration, so 2 seconds played 3
    // times gives 6; the delay is not counted.
    if (core_->info->loops < 0 && core_->info->duration > 0) return -1;
    return static_cast<float>(core_->info->duration * core_->info->loops);
}

float Tween::Elapsed() const { return core_ ? static_cast<float>(core_->pos) : 0.0f; }

int Tween::KillTargetKey(const void* key, bool complete) {
    // Null means that no target is set, so it is refused here instead of being used as a key.
    if (!key) return 0;
    return TweenManager::Get().KillTarget(key, complete);
}

int Tween::KillById(std::string_view id, bool complete) { return TweenManager::Get().KillId(id, complete); }

int Tween::CountTargetKey(const void* key) { return key ? TweenManager::Get().CountTarget(key) : 0; }

}  // namespace eng
