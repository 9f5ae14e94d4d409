/*
 * Turns device samples into an action's value, phase and callbacks. Compile resolves the map's
 * bindings into sources, each a single binding or a composite with up to four part slots. Evaluate
 * rereads the sources whose devices moved, picks one winning source, and steps the phase through
 * started, performed and canceled. Callbacks run synchronously in the middle of that step and may
 * disable, reset or destroy the action, so after a false result from Fire the caller must return
 * without touching members. Enable, Disable and ResetState bump epoch_, which is how an evaluation
 * further up the stack learns that its state was replaced.
 */
#include "engine/input/InputAction.h"

#include "engine/input/InputNames.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputDevices.h"

namespace eng {
namespace {

// The stamp takes part, so a control that reports the same value again at a new stamp still counts
// as changed. A NaN in a float field never compares equal and so also reads as a change.
bool SameSample(const ControlSample& a, const ControlSample& b) {
    return a.value == b.value && a.magnitude == b.magnitude && a.high == b.high && a.low == b.low &&
           a.stamp == b.stamp;
}

using input_names::SameName;

}  // namespace

const char* ToString(InputActionPhase phase) {
    switch (phase) {
        case InputActionPhase::Disabled: return "disabled";
        case InputActionPhase::Waiting: return "waiting";
        case InputActionPhase::Started: return "started";
        case InputActionPhase::Performed: return "performed";
        case InputActionPhase::Canceled: return "canceled";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "?";
}

// ---- Event -----------------------------------------------------------------------------------

int InputAction::Event::Add(Callback fn, const void* owner) {
    // An empty function would throw when called, so it is refused here and 0 tells the caller that
    // nothing was subscribed.
    if (!fn) return 0;
    int id = nextId_++;
    handlers_.push_back({id, owner, std::move(fn)});
    return id;
}

bool InputAction::Event::Remove(int id) {
    auto it = std::find_if(handlers_.begin(), handlers_.end(), [&](const Handler& h) { return h.id == id; });
    if (it == handlers_.end()) return false;
    handlers_.erase(it);
    return true;
}

// Returns how many handlers were dropped. A null owner matches nothing, so handlers added without
// an owner can't be swept away together by accident.
int InputAction::Event::RemoveOwner(const void* owner) {
    auto before = handlers_.size();
    std::erase_if(handlers_, [&](const Handler& h) { return owner && h.owner == owner; });
    return static_cast<int>(before - handlers_.size());
}

// ---- InputAction -----------------------------------------------------------------------------

InputAction::InputAction(InputActionMap& map, std::string name, InputActionType type)
    : map_(&map), name_(std::move(name)), type_(type) {}

// Splits "name(params)" and returns false for an unknown name or bad parameters. For
// "2DVector(mode=2)" the base is "2DVector" and params is "mode=2", six characters with the digit
// at index 5, which gives Analog. On failure *mode may already hold the default, so the outputs
// count only when the result is true.
bool InputAction::ParseComposite(std::string_view path, SourceKind* kind, VectorMode* mode) {
    std::string_view base = path, params;
    if (size_t open = path.find('('); open != std::string_view::npos) {
        base = path.substr(0, open);
        size_t close = path.rfind(')');
        if (close == std::string_view::npos || close < open) return false;
        params = path.substr(open + 1, close - open - 1);
    }
    *mode = VectorMode::DigitalNormalized;
    if (SameName(base, "2DVector") || SameName(base, "Dpad")) {
        *kind = SourceKind::Vector2D;
        if (!params.empty()) {
            if (params.size() != 6 || !SameName(params.substr(0, 5), "mode=")) return false;
            switch (params[5]) {
                case '0': *mode = VectorMode::DigitalNormalized; break;
                case '1': *mode = VectorMode::Digital; break;
                case '2': *mode = VectorMode::Analog; break;
                default: return false;
            }
        }
        return true;
    }
    // The modifier composites take no parameters; any text between the parentheses makes the path
    // invalid.
    if ((SameName(base, "OneModifier") || SameName(base, "ButtonWithOneModifier")) && params.empty()) {
        *kind = SourceKind::OneModifier;
        return true;
    }
    return false;
}

// Maps a part name to its index in Source::parts. Read relies on these numbers: up, down, left,
// right are 0 to 3 for a vector, and the modifier is 0 and the modified control 1 for OneModifier.
// Unknown names give -1.
int InputAction::PartSlot(SourceKind kind, std::string_view part) {
    if (kind == SourceKind::Vector2D) {
        constexpr const char* names[] = {"up", "down", "left", "right"};
        for (int i = 0; i < 4; ++i)
            if (SameName(part, names[i])) return i;
    } else if (kind == SourceKind::OneModifier) {
        if (SameName(part, "modifier")) return 0;
        if (SameName(part, "binding") || SameName(part, "button")) return 1;
    }
    return -1;
}

// Rebuilds everything derived from the bindings. Old source indices mean nothing afterwards, so
// the winner is dropped, and stale_ forces the next Evaluate to read every source again.
void InputAction::Compile() {
    sources_.clear();
    winner_ = -1;
    stale_ = true;
    const InputActionAsset& asset = *map_->asset_;
    const auto& bs = map_->bindings_;
    const InputDevices& devices = InputDevices::Get();
    // Applies the asset's binding mask and device list; when either is unset it filters nothing.
    // For a composite it is called on the parts, so the mask is tested against each part and not
    // against the composite's own entry.
    auto usable = [&](const InputBinding& b) {
        std::vector<Bound> out;
        if (asset.bindingMask_ && !InputActionAsset::BindingMatches(b, *asset.bindingMask_)) return out;
        for (const InputControl& c : b.controls) {
            bool ok = !asset.devices_ ||
                      std::find(asset.devices_->begin(), asset.devices_->end(), c.device) != asset.devices_->end();
            if (!ok) continue;
            // The all-ones value is the initial `seen`, chosen so that it won't match the counter
            // sum and the first read takes a sample.
            Bound bound{c, c.type(), {}, ~0ull, {nullptr, nullptr}};
            devices.GenerationCounters(c, &bound.generation[0], &bound.generation[1]);
            out.push_back(bound);
        }
        return out;
    };
    for (size_t i = 0; i < bs.size(); ++i) {
        const InputBinding& b = bs[i];
        // Parts are skipped here because the composite in front of them collects them below. They
        // must follow it directly in the binding list: the first entry that isn't a part ends the
        // composite.
        if (b.isPartOfComposite || !SameName(b.action, name_)) continue;
        Source s;
        s.binding = static_cast<int>(i);
        if (b.isComposite) {
            ParseComposite(b.path, &s.kind, &s.mode);  // checked when the asset was read
            for (size_t j = i + 1; j < bs.size() && bs[j].isPartOfComposite; ++j) {
                int slot = PartSlot(s.kind, bs[j].name);
                if (slot < 0) continue;
                auto controls = usable(bs[j]);
                // Several bindings may fill the same slot, for example two "up" parts, so controls
                // are appended and ReadControls later chooses among them.
                s.parts[slot].insert(s.parts[slot].end(), controls.begin(), controls.end());
            }
        } else {
            s.controls = usable(b);
        }
        for (const Bound& x : s.controls) s.deviceMask |= InputDevices::Bit(x.control.device);
        for (const auto& p : s.parts)
            for (const Bound& x : p) s.deviceMask |= InputDevices::Bit(x.control.device);
        // A source is kept even if filtering left it without controls; it then reads as zero.
        sources_.push_back(std::move(s));
    }
    cached_.assign(sources_.size(), Cached{});
    counters_.clear();
    // Controls can share a counter, so each pointer is stored once and Evaluate adds it once to
    // its sum.
    auto count = [&](const uint64_t* p) {
        if (std::find(counters_.begin(), counters_.end(), p) == counters_.end()) counters_.push_back(p);
    };
    for (const Source& s : sources_) {
        for (const Bound& x : s.controls) count(x.generation[0]), count(x.generation[1]);
        for (const auto& p : s.parts)
            for (const Bound& x : p) count(x.generation[0]), count(x.generation[1]);
    }
    deviceMask_ = 0;
    for (const Source& s : sources_) deviceMask_ |= s.deviceMask;
}

// Lists this action's bindings as written in the map, each composite followed by its parts,
// without the mask or device filter. The pointers go into the map's own vector, so they last only
// until that vector is changed.
std::vector<const InputBinding*> InputAction::bindings() const {
    std::vector<const InputBinding*> out;
    const auto& bs = map_->bindings_;
    for (size_t i = 0; i < bs.size(); ++i) {
        if (bs[i].isPartOfComposite || !SameName(bs[i].action, name_)) continue;
        out.push_back(&bs[i]);
        if (bs[i].isComposite)
            for (size_t j = i + 1; j < bs.size() && bs[j].isPartOfComposite; ++j) out.push_back(&bs[j]);
    }
    return out;
}

// Works from the compiled sources, so unlike bindings() it leaves out filtered controls. A control
// bound twice is listed twice.
std::vector<InputControl> InputAction::controls() const {
    std::vector<InputControl> out;
    for (const Source& s : sources_) {
        for (const Bound& b : s.controls) out.push_back(b.control);
        for (const auto& p : s.parts)
            for (const Bound& b : p) out.push_back(b.control);
    }
    return out;
}

// Resamples the controls whose counters moved, then merges all samples into `best`. Pass `kept`
// only if `best` still holds the result of the previous samples, because it is then left untouched
// when nothing changed. Returns whether any sample changed, or true when forced.
bool InputAction::ReadControls(std::vector<Bound>& controls, const InputDevices& d, Reading& best, bool force,
                               bool kept) {
    bool changed = force;
    for (Bound& b : controls) {
        uint64_t generation = *b.generation[0] + *b.generation[1];
        if (!force && b.seen == generation) continue;
        ControlSample s = d.Sample(b.control);
        if (!SameSample(s, b.sample)) changed = true;
        b.sample = s;
        b.seen = generation;
    }
    if (kept && !changed) return false;  // `best` is still what these samples give
    // Field by field: assigning a fresh Reading here costs more than the reading itself.
    best.value = Vec2(0, 0);
    best.magnitude = best.high = best.low = 0;
    best.stamp = 0;
    best.position = best.isVector = best.hasControl = false;
    bool have = false;
    for (const Bound& b : controls) {
        const ControlSample& s = b.sample;
        ControlType type = b.type;
        // The peaks are merged over all controls, apart from the choice of value. If one key stays
        // held with low 1 while another is tapped with low 0, the merged low is 1, so no release
        // is seen.
        best.high = std::max(best.high, s.high);
        best.low = std::max(best.low, s.low);
        bool take;
        // Positions go by the newest stamp, since their size says nothing about use; other
        // controls go by magnitude. Both tests are strict, so the earlier control keeps a tie.
        if (type == ControlType::Position) take = !have || s.stamp > best.stamp;
        else take = !have || s.magnitude > best.magnitude;
        if (!take) continue;
        have = true;
        best.value = s.value;
        best.magnitude = s.magnitude;
        best.stamp = s.stamp;
        best.position = type == ControlType::Position;
        best.isVector = type == ControlType::Vector2 || type == ControlType::Position;
        best.hasControl = true;
        best.control = b.control;
    }
    return changed;
}

// Produces one Reading for a source. With `kept` set, `r` must hold this source's previous result;
// Evaluate clears it when the thresholds change, as a composite can then give a new result from
// the same samples.
bool InputAction::Read(Source& s, const InputDevices& d, Reading& r, bool force, bool kept) {
    if (s.kind == SourceKind::Single) return ReadControls(s.controls, d, r, force, kept);
    std::array<Reading, 4> p;
    bool changed = force;
    for (int i = 0; i < 4; ++i)
        if (!s.parts[i].empty() && ReadControls(s.parts[i], d, p[i], force)) changed = true;
    if (kept && !changed) return false;
    float pp = d.settings().pressPoint;
    r = Reading{};

    if (s.kind == SourceKind::OneModifier) {
        const Reading& mod = p[0];
        const Reading& bound = p[1];
        // Below the press point the modifier leaves the value at zero. With a press point of 0.5
        // and a bound control at 0.8, a modifier at 1 gives 0.8 and a modifier at 0.2 gives 0.
        if (mod.magnitude >= pp) r = bound;
        r.high = mod.high >= pp ? bound.high : 0;
        r.low = mod.low >= pp ? bound.low : 0;
        r.position = false;
        r.hasControl = bound.hasControl;
        r.control = bound.control;
        return changed;
    }

    auto part = [&](float m) { return s.mode == VectorMode::Analog ? m : (m >= pp ? 1.0f : 0.0f); };
    auto vec = [&](float up, float down, float left, float right) {
        Vec2 v(part(right) - part(left), part(up) - part(down));
        // Up and right together give (1, 1), scaled here to about (0.71, 0.71) so that diagonals
        // have length 1; Digital keeps the length of about 1.41. Opposite parts cancel to zero,
        // which must not be normalized.
        if (s.mode == VectorMode::DigitalNormalized && v != Vec2(0, 0)) v = glm::normalize(v);
        return v;
    };
    r.value = vec(p[0].magnitude, p[1].magnitude, p[2].magnitude, p[3].magnitude);
    r.magnitude = glm::length(r.value);
    float anyHigh = 0;
    int strongest = -1;
    for (int i = 0; i < 4; ++i) {
        anyHigh = std::max(anyHigh, part(p[i].high));
        if (p[i].hasControl && (strongest < 0 || p[i].magnitude > p[strongest].magnitude)) strongest = i;
    }
    r.high = std::max(r.magnitude, anyHigh);
    // The minimum matters when parts oppose each other: with up held and down newly pressed, the
    // lows alone give length 1 while the present value is 0, so low must be 0.
    r.low = std::min(r.magnitude, glm::length(vec(p[0].low, p[1].low, p[2].low, p[3].low)));
    r.isVector = true;
    if (strongest >= 0) {
        r.hasControl = true;
        r.control = p[strongest].control;
    }
    return changed;
}

// Calls the handlers with a snapshot of the action's state. Returns false if the asset died or the
// epoch changed meanwhile. An epoch change doesn't stop the remaining handlers; only the asset's
// end does.
bool InputAction::Fire(Event& event, InputActionPhase phase) {
    // Value actions perform on each change of value, so that phase is traced for buttons only.
    if (Trace::IsOpen() && (type_ == InputActionType::Button || phase != InputActionPhase::Performed))
        Trace::Emit("input_action", {{"map", map_->name()}, {"action", name_}, {"phase", ToString(phase)}});
    if (event.handlers_.empty()) return true;
    std::weak_ptr<int> life = map_->asset_->life_;
    uint64_t epoch = epoch_;
    CallbackContext ctx;
    ctx.action = this;
    ctx.phase = phase;
    ctx.value = value_;
    ctx.magnitude = magnitude_;
    ctx.control = control_;
    ctx.hasControl = hasControl_;
    ctx.isVector = isVector_;
    ctx.time = Time::unscaledTime();
    auto handlers = event.handlers_;  // handlers may subscribe and unsubscribe
    const std::string what = "input action " + name_ + " " + ToString(phase) + ": ";  // outlives the asset
    for (auto& h : handlers) {
        // Must come before the next test, since `event` is part of this action and is gone once
        // the asset is.
        if (life.expired()) return false;
        // A handler removed by an earlier one in this round is skipped. One added during the round
        // isn't in the copy and waits for the next event.
        bool still = std::any_of(event.handlers_.begin(), event.handlers_.end(),
                                 [&](const Event::Handler& x) { return x.id == h.id; });
        if (!still) continue;
        try {
            h.fn(ctx);
        } catch (const std::exception& e) {
            Log::Error(what + e.what());
        } catch (...) {
            Log::Error(what + "unknown exception");
        }
    }
    if (life.expired()) return false;
    return epoch == epoch_;
}

// Does nothing unless a device in the mask has moved or the action is stale. `frame` is stored as
// the time of a press, perform or release, for the Was...ThisFrame queries.
void InputAction::Evaluate(const InputDevices& d, uint64_t frame) {
    if (!enabled_) return;
    uint64_t generation = d.generation(deviceMask_);
    if (!stale_ && generation == seenGeneration_) return;  // nothing new to see
    uint64_t counters = 0;
    for (const uint64_t* c : counters_) counters += *c;
    const bool force = stale_;
    stale_ = false;
    seenGeneration_ = generation;
    // A device may have moved through controls this action doesn't use. Skipping is right only
    // when settled, because otherwise the same readings could still cause a transition.
    if (!force && settled_ && counters == seenCounters_) return;  // none of its controls changed
    seenCounters_ = counters;
    const float pp = d.settings().pressPoint, rp = d.settings().releasePoint();
    readings_.resize(sources_.size());
    cached_.resize(sources_.size());
    // Only the sources whose devices changed are read again, and of those only the controls that
    // may have changed. With the same samples and thresholds, a settled evaluation would repeat
    // itself exactly: skip it.
    const bool thresholds = pp != seenPress_ || rp != seenRelease_;  // composites use them
    bool changed = force || !settled_ || thresholds;
    for (size_t i = 0; i < sources_.size(); ++i) {
        Cached& cache = cached_[i];
        uint64_t seen = d.generation(sources_[i].deviceMask);
        if (force || thresholds || cache.seen != seen) {
            if (Read(sources_[i], d, cache.raw, force, !thresholds)) changed = true;
            cache.seen = seen;
        }
    }
    if (!changed) return;
    settled_ = false;
    seenPress_ = pp;
    seenRelease_ = rp;
    bool released = false;  // a suppressed source counts again
    int winIndex = -1, posIndex = -1;
    float high = 0, low = 0;
    for (size_t i = 0; i < sources_.size(); ++i) {
        Source& src = sources_[i];
        Reading& r = readings_[i];
        // Works on a copy: suppression edits the reading below, while the raw one must stay as
        // read so that it can be reused when nothing changes.
        r = cached_[i].raw;
        if (src.suppressed) {
            if (r.low < rp) {  // released since: counts again, from its present state
                src.suppressed = false;
                released = true;
                // The frame's peak may belong to the press that was being ignored, so only the
                // present magnitude counts from here.
                r.high = r.magnitude;
            } else {
                r.magnitude = r.high = r.low = 0;
                r.value = Vec2(0, 0);
            }
        }
        high = std::max(high, r.high);
        low = std::max(low, r.low);
        int index = static_cast<int>(i);
        if (r.position) {
            if (r.stamp > 0 && (posIndex < 0 || r.stamp > readings_[posIndex].stamp)) posIndex = index;
            continue;
        }
        if (winIndex < 0) {
            winIndex = index;
            continue;
        }
        float best = readings_[winIndex].magnitude;
        // On equal magnitudes the previous winner stays, so with two keys both at 1 the reported
        // control doesn't jump to the one listed first.
        if (r.magnitude > best || (r.magnitude == best && r.magnitude > 0 && index == winner_)) winIndex = index;
    }
    // A position source wins only when no other source is actuated.
    if ((winIndex < 0 || readings_[winIndex].magnitude == 0) && posIndex >= 0) winIndex = posIndex;
    winner_ = winIndex;
    static const Reading kNone;
    const Reading& win = winIndex < 0 ? kNone : readings_[winIndex];

    const Vec2 previous = value_;
    value_ = win.value;
    magnitude_ = win.magnitude;
    isVector_ = win.isVector;
    hasControl_ = win.hasControl;
    control_ = win.control;

    // These helpers set phase and frame before firing, so a callback that queries the action sees
    // the new state. Each returns Fire's result, and false means stop at once.
    auto start = [&] {
        phase_ = InputActionPhase::Started;
        pressedFrame_ = frame;
        return Fire(started, InputActionPhase::Started);
    };
    auto perform = [&] {
        phase_ = InputActionPhase::Performed;
        performedFrame_ = frame;
        return Fire(performed, InputActionPhase::Performed);
    };
    auto cancel = [&] {
        phase_ = InputActionPhase::Canceled;
        releasedFrame_ = frame;
        bool ok = Fire(canceled, InputActionPhase::Canceled);
        // After a false result the phase may belong to a new state, or the action may be gone, so
        // it isn't written.
        if (ok) phase_ = InputActionPhase::Waiting;
        return ok;
    };

    const bool active = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
    {
        // Whether the same readings would change nothing once this evaluation is done.
        const float m = magnitude_;
        // `after` is whether the action will be active when this evaluation ends, and `quiet`
        // whether the same readings would then fire nothing. A tap with high 1 and magnitude 0
        // ends inactive but isn't quiet, as its peak would start the action again.
        bool after, quiet;
        if (type_ == InputActionType::Button) {
            after = active ? m >= rp : (high >= pp || m >= pp) && m >= rp;
            quiet = after ? m >= rp && !(low < rp && m >= pp) : !(high >= pp || m >= pp);
        } else {
            after = m > 0;
            quiet = after ? m != 0 : !(m > 0) && !(high > 0);
        }
        // A source released from suppression used an edited peak, so the raw reading may act
        // differently next time. The self-comparisons are false for NaN, which keeps such a
        // reading from settling.
        settled_ = quiet && !released && m == m && high == high && low == low;
    }
    if (type_ == InputActionType::Button) {
        if (!active) {
            // A press needs the press point but ends only below the release point. With 0.5 and
            // 0.4, an action pressed at 0.6 stays pressed at 0.45, while one that was idle doesn't
            // start at 0.45.
            if (high >= pp || magnitude_ >= pp) {
                if (!start() || !perform()) return;
                if (magnitude_ < rp && !cancel()) return;  // pressed and released within the frame
            }
        } else if (magnitude_ < rp) {
            cancel();
        } else if (low < rp && magnitude_ >= pp) {  // released and pressed again within the frame
            if (!cancel() || !start()) return;
            perform();
        }
    } else {
        if (!active) {
            if (magnitude_ > 0) {
                if (start()) perform();
            } else if (high > 0) {  // actuated and back to zero within the frame
                // The value is already zero, so the peak is lent to the started and performed
                // callbacks: a peak of 0.6 shows them (0.6, 0), and the canceled callback sees
                // zero.
                value_ = Vec2(high, 0);
                magnitude_ = high;
                if (!start() || !perform()) return;
                value_ = Vec2(0, 0);
                magnitude_ = 0;
                cancel();
            }
        } else if (magnitude_ == 0) {
            cancel();
        } else if (value_ != previous) {
            perform();
        }
    }
}

// Starts from a clean state and fires nothing; the next Evaluate does that.
void InputAction::Enable() {
    if (enabled_) return;
    enabled_ = true;
    ++epoch_;
    stale_ = true;
    phase_ = InputActionPhase::Waiting;
    value_ = Vec2(0, 0);
    magnitude_ = 0;
    hasControl_ = false;
    winner_ = -1;
    const InputDevices& d = InputDevices::Get();
    float rp = d.settings().releasePoint();
    Reading r;
    for (Source& s : sources_) {
        Read(s, d, r, true);
        // A button source already held at this moment is ignored until it drops below the release
        // point, unless the initial state check is on. Value actions aren't suppressed, so a stick
        // already tilted starts them at the next Evaluate.
        s.suppressed = type_ == InputActionType::Button && !initialStateCheck_ && r.magnitude >= rp;
    }
}

// Cancels an action in progress. The enabled flag, epoch and value change before the callback, so
// it sees a disabled action with a zero value, while the control is cleared afterwards and still
// appears in its context.
void InputAction::Disable() {
    if (!enabled_) return;
    bool inProgress = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
    enabled_ = false;
    ++epoch_;
    value_ = Vec2(0, 0);
    magnitude_ = 0;
    if (inProgress) {
        std::weak_ptr<int> life = map_->asset_->life_;
        phase_ = InputActionPhase::Canceled;
        releasedFrame_ = InputActionAsset::frame();
        Fire(canceled, InputActionPhase::Canceled);
        // The asset's life must be tested first, because enabled_ can't be read once the action is
        // destroyed.
        if (life.expired() || enabled_) return;  // destroyed, or enabled again by the callback
    }
    phase_ = InputActionPhase::Disabled;
    hasControl_ = false;
    winner_ = -1;
    for (Source& s : sources_) s.suppressed = false;
}

// Drops all progress without a canceled callback and leaves enabled_ as it is. Suppression is
// cleared too, so a button still held counts as a new press at the next Evaluate.
void InputAction::ResetState() {
    ++epoch_;
    stale_ = true;
    phase_ = enabled_ ? InputActionPhase::Waiting : InputActionPhase::Disabled;
    value_ = Vec2(0, 0);
    magnitude_ = 0;
    isVector_ = false;
    hasControl_ = false;
    winner_ = -1;
    performedFrame_ = pressedFrame_ = releasedFrame_ = 0;
    for (Source& s : sources_) s.suppressed = false;
}

// Buttons answer from the phase and so stay pressed between the release and press points. Other
// types have no such memory and compare the magnitude with the press point.
bool InputAction::IsPressed() const {
    if (type_ == InputActionType::Button)
        return phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
    const InputDevices& d = InputDevices::Get();
    return enabled_ && magnitude_ >= d.settings().pressPoint;
}

// Zero marks an event that hasn't happened since the last reset, so it is excluded before
// comparing with the current frame.
bool InputAction::WasPerformedThisFrame() const {
    return performedFrame_ != 0 && performedFrame_ == InputActionAsset::frame();
}
bool InputAction::WasPressedThisFrame() const {
    return pressedFrame_ != 0 && pressedFrame_ == InputActionAsset::frame();
}
bool InputAction::WasReleasedThisFrame() const {
    return releasedFrame_ != 0 && releasedFrame_ == InputActionAsset::frame();
}

}  // namespace eng
