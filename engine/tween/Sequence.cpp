/*
 * Turns each builder call into an edit of the shared SequenceCore: the methods here choose the
 * time, and the core places the entry. On an empty handle these calls change nothing and still
 * return the handle, so chains keep working. Interval and callback methods ask Editable first,
 * while the tween methods leave that check to AddTween.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
// Negative and non-finite times become 0, so a NaN cannot upset the sorted timeline.
double Seconds(float s) { return std::isfinite(s) ? std::max(0.0, static_cast<double>(s)) : 0.0; }
}  // namespace

Sequence Sequence::Create() {
    Sequence s;
    s.core_ = detail::CoreRef(new detail::SequenceCore());
    detail::Register(s.core_);
    return s;
}

Sequence& Sequence::Append(const Tween& tween) {
    if (auto* s = seq()) s->AddTween(s->info->duration, tween.core_, "Append");
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (auto* s = seq()) s->AddTween(s->lastStart, tween.core_, "Join");
    return *this;
}

Sequence& Sequence::Insert(float time, const Tween& tween) {
    if (auto* s = seq()) s->AddTween(Seconds(time), tween.core_, "Insert");
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // Only the end moves; no entry is stored for the gap.
    if (auto* s = seq(); s && s->Editable("AppendInterval")) s->info->duration += Seconds(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* s = seq(); s && s->Editable("PrependInterval")) s->Shift(Seconds(seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (auto* s = seq(); s && s->Editable("AppendCallback")) s->AddCallback(s->info->duration, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
    if (auto* s = seq(); s && s->Editable("InsertCallback")) s->AddCallback(Seconds(time), std::move(fn));
    return *this;
}

}  // namespace eng
