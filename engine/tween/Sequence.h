#pragma once
// Tweens and callbacks placed on one timeline, played as one tween.
//
//   auto s = eng::Sequence::Create();
//   s.Append(arc1).AppendCallback([&] { Bounce(); }).Append(arc2).OnComplete([&] { Skid(); });
//
// Members are placed when they are added, from their delay, duration and loops at that time
// (endless loops play once); they are then driven by the sequence only (their own Kill,
// SetUpdate and Pause do nothing). Each member reads its start value when the sequence first
// reaches it. Build a sequence before its first update: once it has begun it is fixed. A
// sequence plays linearly in time unless SetEase is used.
#include <functional>

#include "engine/tween/SequenceCore.h"
#include "engine/tween/Tween.h"

namespace eng {

class Sequence : public Tween {
public:
    Sequence() = default;  // empty handle
    static Sequence Create();

    // At the current end.
    Sequence& Append(const Tween& tween);
    // At the start of the member placed last (0 when there is none).
    Sequence& Join(const Tween& tween);
    // At `time` seconds from the start of the sequence.
    Sequence& Insert(float time, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    // Moves everything placed so far later by `seconds`.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float time, std::function<void()> fn);

    // Tween settings, chainable on the sequence.
    Sequence& SetDelay(float seconds) { return Self(Tween::SetDelay(seconds)); }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) { return Self(Tween::SetLoops(loops, type)); }
    Sequence& SetEase(Ease ease) { return Self(Tween::SetEase(ease)); }
    Sequence& SetEase(const Curve& curve) { return Self(Tween::SetEase(curve)); }
    Sequence& SetUpdate(bool realTime) { return Self(Tween::SetUpdate(realTime)); }
    template <class T> Sequence& SetTarget(const T* target) { return Self(Tween::SetTarget(target)); }
    Sequence& SetId(std::string id) { return Self(Tween::SetId(std::move(id))); }
    Sequence& BindTo(const Object& object) { return Self(Tween::BindTo(object)); }
    Sequence& OnComplete(std::function<void()> fn) { return Self(Tween::OnComplete(std::move(fn))); }
    Sequence& OnKill(std::function<void()> fn) { return Self(Tween::OnKill(std::move(fn))); }
    Sequence& Pause() { return Self(Tween::Pause()); }
    Sequence& Play() { return Self(Tween::Play()); }

private:
    Sequence& Self(Tween&) { return *this; }
    detail::SequenceCore* seq() const { return static_cast<detail::SequenceCore*>(core_.get()); }
};

}  // namespace eng
