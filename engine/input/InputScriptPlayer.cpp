/*
 * Feeds the entries of a script to the input devices as their time comes. Start sorts them into a
 * frame list and a seconds list, and Update moves one head index through each, so nothing is
 * applied twice. Taps leave a release behind that the next Update applies first. Commands run in
 * the middle of an Update and may stop the player, which is why it tests active_ again and works
 * on copies.
 */
#include "engine/input/InputScriptPlayer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/InputDevices.h"

namespace eng {

void InputScriptPlayer::Start(InputScript script) {
    Stop();
    active_ = true;
    for (const auto& e : script.entries()) {
        if (e.event.type == InputEvent::Type::FrameDelta) {
            // Deltas are looked up by frame and not played, so one stamped in seconds is left out.
            // For a repeated frame the last one counts.
            if (e.byFrame) deltas_[e.frame] = e.event.value.x;
            continue;
        }
        (e.byFrame ? byFrame_ : bySeconds_).push_back(e);
    }
    // The sort must be stable so that events with equal stamps keep their file order.
    std::stable_sort(byFrame_.begin(), byFrame_.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    std::stable_sort(bySeconds_.begin(), bySeconds_.end(),
                     [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
}

// The command handler stays set, so it also serves the next script.
void InputScriptPlayer::Stop() {
    active_ = false;
    byFrame_.clear();
    bySeconds_.clear();
    frameHead_ = secondsHead_ = 0;
    releases_.clear();
    deltas_.clear();
}

bool InputScriptPlayer::finished() const {
    return frameHead_ >= byFrame_.size() && secondsHead_ >= bySeconds_.size() && releases_.empty();
}

std::optional<float> InputScriptPlayer::RecordedDelta(int64_t frame) const {
    auto it = deltas_.find(frame);
    if (it == deltas_.end()) return std::nullopt;
    return it->second;
}

void InputScriptPlayer::Apply(const InputScript::Entry& e, InputDevices& devices) {
    using T = InputEvent::Type;
    const InputEvent& ev = e.event;
    if (Trace::IsOpen()) Trace::Emit("input", {{"line", e.line}, {"event", ev.ToString()}});
    if (ev.type == T::Command) {
        if (!handler_ || !handler_(ev.text))
            Log::Warning("input script line " + std::to_string(e.line) + ": unknown command \"" + ev.text + "\"");
        return;
    }
    // A size change goes to the handler as a command and then to the devices as well; the
    // handler's answer is ignored.
    if (ev.type == T::Screen && handler_) handler_(ev.ToString());
    if (!ev.isTap()) {
        devices.Apply(ev);
        return;
    }
    // A tap: press now, release one frame later.
    InputScript::Entry release = e;
    // The release is a copy of the tap, so it keeps the device, code and position; only its type
    // changes.
    switch (ev.type) {
        case T::KeyTap:
            devices.InjectKey(static_cast<Key>(ev.code), true);
            release.event.type = T::KeyUp;
            break;
        case T::PadTap:
            devices.InjectGamepadButton(ev.device, static_cast<GamepadButton>(ev.code), true);
            release.event.type = T::PadUp;
            break;
        default:
            devices.InjectTouchDown(ev.device, ev.value);
            release.event.type = T::TouchUp;
            break;
    }
    releases_.push_back(std::move(release));
}

void InputScriptPlayer::Update(int64_t frame, double seconds, InputDevices& devices) {
    if (!active_) return;
    // Taken out first, so that taps applied below queue their releases in an empty list and wait
    // for the next call.
    auto releases = std::move(releases_);
    releases_.clear();
    for (const auto& r : releases) Apply(r, devices);
    if (!active_) return;

    constexpr double kSlack = 1e-6;  // frame times are sums of float deltas
    std::vector<InputScript::Entry> due;  // copies: a command may stop the player
    while (frameHead_ < byFrame_.size() && byFrame_[frameHead_].frame <= frame) due.push_back(byFrame_[frameHead_++]);
    while (secondsHead_ < bySeconds_.size() && bySeconds_[secondsHead_].seconds <= seconds + kSlack)
        due.push_back(bySeconds_[secondsHead_++]);
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.line < b.line; });
    for (const auto& e : due) {
        if (!active_) return;
        Apply(e, devices);
    }
}

}  // namespace eng
