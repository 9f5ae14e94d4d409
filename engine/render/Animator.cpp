/*
 * Plays an AnimatorController on a scene object. Each layer keeps a current state and a time
 * within it; Advance takes at most one transition per layer, moves the time on, fires the events
 * crossed and writes the sampled tracks into transforms and component fields. Layers run in order,
 * so a later one overwrites what an earlier one wrote to the same property. Parameter values sit
 * in one float array, indexed like the controller's parameter list and shared by the layers.
 * Before this state is used, EnsureInit compares the controller with the one last bound and lets
 * Rebind start afresh if it differs.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace eng {

ENG_REGISTER(Animator);

namespace {

// Axis and colour letters share indices, so "y" and "g" both give 1, and a single digit is its own
// index. The result can be as high as 9, so callers check it against the size of their target.
int ElementIndex(std::string_view e) {
    if (e == "x" || e == "r") return 0;
    if (e == "y" || e == "g") return 1;
    if (e == "z" || e == "b") return 2;
    if (e == "w" || e == "a") return 3;
    if (e.size() == 1 && e[0] >= '0' && e[0] <= '9') return e[0] - '0';
    return -1;
}

// Times outside the keys hold the first or last value. Keys of 10 at time 0 and 20 at time 2,
// sampled at 0.5, give u = 0.25 and the value 12.5.
AnimatorValue Sample(const AnimationTrack& tr, float t) {
    const auto& k = tr.keys;
    if (k.empty()) return {};
    if (t <= k.front().time) return k.front().value;
    if (t >= k.back().time) return k.back().value;
    // Finds the last key at or before t; of several keys at one time, the last wins. The early
    // returns leave t before the final key, so k[i + 1] exists.
    size_t i = 0;
    while (i + 1 < k.size() && k[i + 1].time <= t) ++i;
    const AnimatorValue &a = k[i].value, &b = k[i + 1].value;
    // Values that cannot be blended hold the earlier key until the next one is reached.
    if (tr.step || a.kind != b.kind || a.kind == AnimatorValue::Kind::Bool || a.kind == AnimatorValue::Kind::Text)
        return a;
    float span = k[i + 1].time - k[i].time;
    float u = span > 0 ? (t - k[i].time) / span : 1.0f;
    AnimatorValue out = a;
    if (a.kind == AnimatorValue::Kind::Number) {
        out.number = a.number + (b.number - a.number) * u;
    } else {
        // Lists of different lengths have no element-by-element match, so the earlier one is held
        // as well.
        if (a.list.size() != b.list.size()) return a;
        for (size_t j = 0; j < a.list.size(); ++j) out.list[j] = a.list[j] + (b.list[j] - a.list[j]) * u;
    }
    return out;
}

Json ToJson(const AnimatorValue& v) {
    switch (v.kind) {
        // Bools are carried in number; this makes the JSON hold true or false instead of 1 or 0.
        case AnimatorValue::Kind::Bool: return v.number != 0;
        case AnimatorValue::Kind::Text: return v.text;
        case AnimatorValue::Kind::List: return v.list;
        default: return v.number;
    }
}

}  // namespace

Animator::Animator() = default;
// RenderSystem is given a raw pointer by OnLiveChanged, so it must be withdrawn before the object
// is gone.
Animator::~Animator() { RenderSystem::Get().RemoveAnimator(this); }

void Animator::Rebind() {
    // Recorded before the null check, so that having no controller also counts as bound and
    // EnsureInit does not rebind on every call.
    initFor_ = controller.get();
    layers_.clear();
    params_.clear();
    // Forgetting the reported messages lets the same problem be logged once more after a rebind.
    reported_.clear();
    if (!controller) return;
    for (auto& l : controller->layers) {
        LayerState s;
        // Without a named default the first state is used. A state of -1 leaves the layer idle:
        // Advance skips it until Play selects a state.
        s.state = l.defaultState.empty() ? (l.states.empty() ? -1 : 0) : l.FindState(l.defaultState);
        layers_.push_back(s);
    }
    // Every parameter type is held as a float: bools and triggers as 0 or 1, integers converted on
    // access.
    for (auto& p : controller->parameters) params_.push_back(p.defaultValue.number);
}

void Animator::EnsureInit() {
    if (controller.get() != initFor_) Rebind();
}

// The returned pointer leads into params_, so it is valid only until the next Rebind. An unknown
// name logs a warning on each call and gives null, which setters ignore and getters turn into
// false or 0.
float* Animator::Param(std::string_view name, AnimatorParamType* type) {
    EnsureInit();
    int i = controller ? controller->FindParameter(name) : -1;
    if (i < 0) {
        Log::Warning("Animator on " + object().name() + ": no parameter \"" + std::string(name) + "\"");
        return nullptr;
    }
    if (type) *type = controller->parameters[i].type;
    return &params_[i];
}

const float* Animator::Param(std::string_view name, AnimatorParamType* type) const {
    // The cast is needed because even a read may first have to rebind to a new controller.
    return const_cast<Animator*>(this)->Param(name, type);
}

void Animator::SetBool(std::string_view n, bool v) {
    if (float* p = Param(n)) *p = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view n) const {
    const float* p = Param(n);
    return p && *p != 0;
}
void Animator::SetFloat(std::string_view n, float v) {
    if (float* p = Param(n)) *p = v;
}
float Animator::GetFloat(std::string_view n) const {
    const float* p = Param(n);
    return p ? *p : 0.0f;
}
void Animator::SetInteger(std::string_view n, int v) {
    if (float* p = Param(n)) *p = float(v);
}
int Animator::GetInteger(std::string_view n) const {
    const float* p = Param(n);
    // The conversion cuts toward zero, so a parameter set to 2.9 through SetFloat reads as 2.
    return p ? int(*p) : 0;
}
// A trigger is a bool that Advance clears when a transition testing it is taken; until then, or
// until ResetTrigger, it stays set.
void Animator::SetTrigger(std::string_view n) { SetBool(n, true); }
void Animator::ResetTrigger(std::string_view n) { SetBool(n, false); }
bool Animator::HasParameter(std::string_view n) const {
    const_cast<Animator*>(this)->EnsureInit();
    return controller && controller->FindParameter(n) >= 0;
}

std::string Animator::currentState(int layer) const {
    const_cast<Animator*>(this)->EnsureInit();
    if (!controller || layer < 0 || layer >= int(layers_.size()) || layers_[layer].state < 0) return "";
    return controller->layers[layer].states[layers_[layer].state].name;
}

float Animator::normalizedTime(int layer) const {
    const_cast<Animator*>(this)->EnsureInit();
    if (!controller || layer < 0 || layer >= int(layers_.size()) || layers_[layer].state < 0) return 0;
    float len = AnimatorController::LengthOf(controller->layers[layer].states[layers_[layer].state]);
    // Not wrapped for looping states: 2.5 means halfway through the third pass. A state without
    // length reads as 1, so it counts as finished when Advance checks exit times.
    return len > 0 ? layers_[layer].time / len : 1.0f;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    EnsureInit();
    if (!controller) {
        Log::Warning("Animator on " + object().name() + ": Play(\"" + std::string(state) + "\") without a controller");
        return;
    }
    int li = -1, si = -1;
    for (int i = 0; i < int(controller->layers.size()); ++i) {
        // A negative layer searches them all, and the first layer holding the state wins.
        if (layer >= 0 && i != layer) continue;
        si = controller->layers[i].FindState(state);
        if (si >= 0) {
            li = i;
            break;
        }
    }
    if (li < 0) {
        Log::Warning("Animator on " + object().name() + ": no state \"" + std::string(state) + "\"" +
                     (layer >= 0 ? " in layer " + std::to_string(layer) : std::string()));
        return;
    }
    LayerState& L = layers_[li];
    const AnimatorState& s = controller->layers[li].states[si];
    // Negative infinity means "play unless already playing": the current state keeps its time,
    // while any other state starts at 0.
    if (std::isinf(normalizedTime) && normalizedTime < 0) {
        if (L.state == si) return;
        normalizedTime = 0;
    }
    L.state = si;
    // Other non-finite times start at 0. For a state 2 long, a normalized time of 0.25 becomes
    // 0.5.
    L.time = (std::isfinite(normalizedTime) ? normalizedTime : 0.0f) * AnimatorController::LengthOf(s);
    // Makes the next Advance include events lying exactly on the start time.
    L.entered = true;
}

// All conditions must hold, and one naming an unknown parameter fails the transition. An empty
// list passes, which is why Advance gives such transitions an exit time.
bool Animator::ConditionsHold(const AnimatorTransition& t) {
    for (auto& c : t.conditions) {
        int i = controller->FindParameter(c.param);
        if (i < 0) return false;
        float v = params_[i];
        // Any mode not listed here is compared as "not equal".
        bool ok = c.mode == "If"        ? v != 0
                  : c.mode == "IfNot"   ? v == 0
                  : c.mode == "Greater" ? v > c.threshold
                  : c.mode == "Less"    ? v < c.threshold
                  : c.mode == "Equals"  ? v == c.threshold
                                        : v != c.threshold;
        if (!ok) return false;
    }
    return true;
}

// Sends the events in the span after t0 up to and including t1; t0 itself counts only when
// inclusive is set. Consecutive advances thus share a boundary without firing its event twice.
// Time running backwards sends nothing.
void Animator::FireEvents(const AnimatorState& s, float t0, float t1, bool inclusive) {
    if (s.events.empty() || t1 < t0) return;
    float len = AnimatorController::LengthOf(s);
    auto send = [&](const std::string& method) {
        bool handled = false;
        auto comps = GetComponents<Script>();
        for (Script* sc : comps) {
            // CallMethod stands before the ||, so every script gets the event even after one has
            // handled it.
            World::Guard(sc, "animation event", [&] { handled = sc->CallMethod(method) || handled; });
        }
        if (!handled) {
            std::string msg = "Animator on " + object().name() + ": event \"" + method + "\" of state \"" + s.name +
                              "\" has no receiver";
            if (std::find(reported_.begin(), reported_.end(), msg) == reported_.end()) {
                reported_.push_back(msg);
                Log::Error(msg);
            }
        }
    };
    if (!s.loop || len <= 0) {
        // Once the time has passed the end, both bounds are clamped to len and the span is empty,
        // so an event at the very end is not repeated.
        float a = std::clamp(t0, 0.0f, std::max(len, 0.0f)), b = std::clamp(t1, 0.0f, std::max(len, 0.0f));
        for (auto& e : s.events)
            if ((inclusive ? e.time >= a : e.time > a) && e.time <= b) send(e.method);
        return;
    }
    for (auto& e : s.events) {
        // With len 1, an event at 0.25 and a span from 0.9 to 1.3, k is 0 and o is 0.25; adding
        // one length gives 1.25, which lies in the span and fires once.
        float k = std::floor((t0 - e.time) / len);
        float o = e.time + k * len;  // last occurrence at or before t0
        if (!(inclusive && o == t0)) o += len;
        // The cap limits the calls when a huge time step covers very many loops. Repeats of one
        // event all go out before the next event is looked at.
        for (int n = 0; o <= t1 && n < 64; ++n, o += len) send(e.method);
    }
}

void Animator::Apply(const AnimatorState& s, float time) {
    float len = AnimatorController::LengthOf(s);
    float t = time;
    if (s.loop && len > 0) {
        t = std::fmod(time, len);
        // fmod keeps the sign of its input, so with len 1 a time of -0.25 gives -0.25 and is moved
        // to 0.75.
        if (t < 0) t += len;
    } else {
        t = std::clamp(time, 0.0f, std::max(0.0f, len));
    }
    for (auto& tr : s.tracks) ApplyTrack(tr, t);
}

void Animator::ApplyTrack(const AnimationTrack& tr, float time) {
    // Tracks are applied on every advance, so each distinct message is logged only once until the
    // next Rebind.
    auto report = [&](const std::string& msg) {
        std::string full = "Animator on " + object().name() + ": " + msg;
        if (std::find(reported_.begin(), reported_.end(), full) == reported_.end()) {
            reported_.push_back(full);
            Log::Error(full);
        }
    };
    SceneObject* target = tr.path.empty() ? &object() : object().Find(tr.path);
    if (!target) return report("no object \"" + tr.path + "\"");
    AnimatorValue v = Sample(tr, time);
    const std::string& p = tr.property;
    Transform& x = target->transform();
    auto dot = p.find('.');
    // Splits at the first dot only: the head names a transform part or a component, and the tail
    // may still hold "field.element".
    std::string head = p.substr(0, dot), tail = dot == std::string::npos ? "" : p.substr(dot + 1);
    if (head == "position" || head == "rotation" || head == "scale") {
        int i = ElementIndex(tail);
        if (i < 0 || i > 2 || v.kind == AnimatorValue::Kind::Text || v.kind == AnimatorValue::Kind::List)
            return report("bad property \"" + p + "\"");
        // The current vector is read back and one element replaced, so separate tracks can drive
        // separate axes.
        if (head == "position") {
            Vec3 lp = x.localPosition();
            lp[i] = v.number;
            x.setLocalPosition(lp);
        } else if (head == "rotation") {
            Vec3 e = x.localEulerAngles();
            e[i] = v.number;
            x.setLocalEulerAngles(e);
        } else {
            Vec3 s = x.localScale();
            s[i] = v.number;
            x.setLocalScale(s);
        }
        return;
    }
    if (p == "active") {
        bool on = v.number != 0;
        // Switching only on a real change avoids a SetActive call on every advance.
        if (target->activeSelf() != on) target->SetActive(on);
        return;
    }
    if (tail.empty()) return report("bad property \"" + p + "\"");
    Component* comp = nullptr;
    // The first component whose registered type answers to the name is used; further ones of that
    // type are not reached.
    for (auto& c : target->components())
        if (c->typeEntry() && c->typeEntry()->Named(head)) {
            comp = c.get();
            break;
        }
    if (!comp) return report("no " + head + " on \"" + target->name() + "\"");
    if (tail == "enabled") {
        bool on = v.number != 0;
        if (comp->enabled() != on) comp->setEnabled(on);
        return;
    }
    auto d2 = tail.find('.');
    std::string field = tail.substr(0, d2), element = d2 == std::string::npos ? "" : tail.substr(d2 + 1);
    Json value = ToJson(v);
    FieldContext ctx;
    std::vector<std::string> errors;
    ctx.file = "animator " + object().name();
    ctx.errors = &errors;
    if (!element.empty()) {
        // To change one element, the component first writes all its fields to JSON; the field's
        // current array is then copied and patched, so its other elements keep their values.
        Json all = Json::object();
        Fields w = Fields::Writer(all, ctx);
        comp->Bind(w);
        int i = ElementIndex(element);
        // The name, the array type and the index are checked before the array is touched. Text
        // cannot become an element.
        if (!all.contains(field) || !all[field].is_array() || i < 0 || i >= int(all[field].size()) ||
            v.kind == AnimatorValue::Kind::Text)
            return report("bad property \"" + p + "\"");
        Json cur = all[field];
        cur[i] = v.number;
        value = cur;
    }
    // The patch goes through the component's own Bind, the same route its serialized fields take,
    // so a track can drive any field bound there.
    Json patch = Json::object();
    patch[field] = value;
    Fields r = Fields::Reader(patch, ctx);
    comp->Bind(r);
    // A key that Bind did not claim means the component has no such field.
    if (!r.UnclaimedKeys().empty()) return report(head + " has no field \"" + field + "\"");
    if (!errors.empty()) report(errors.front());
}

void Animator::Advance(float dt) {
    EnsureInit();
    if (!controller) return;
    for (size_t li = 0; li < layers_.size() && li < controller->layers.size(); ++li) {
        const AnimatorLayer& layer = controller->layers[li];
        LayerState& L = layers_[li];
        if (L.state < 0) continue;
        // Transitions: "Any" first, then those from the current state; one per advance.
        const AnimatorTransition* go = nullptr;
        for (int pass = 0; pass < 2 && !go; ++pass) {
            for (auto& t : layer.transitions) {
                bool any = t.from == "Any";
                // The first pass considers only "Any" transitions, the second only those leaving
                // the current state. Within a pass the controller's order decides, as the first
                // match wins.
                if (pass == 0 ? !any : (any || t.from != layer.states[L.state].name)) continue;
                int to = layer.FindState(t.to);
                // An "Any" transition into the current state would restart it on each advance
                // while its conditions hold, so it needs explicit permission.
                if (to < 0 || (any && to == L.state && !t.canTransitionToSelf)) continue;
                // A transition with neither conditions nor an exit time waits for the state to
                // finish, at normalized time 1; otherwise it would be taken at once.
                bool exit = t.hasExitTime || t.conditions.empty();
                if (exit && normalizedTime(int(li)) < (t.hasExitTime ? t.exitTime : 1.0f)) continue;
                if (!ConditionsHold(t)) continue;
                go = &t;
                break;
            }
        }
        if (go) {
            // Triggers are used up only by the transition actually taken. Layers share the
            // parameters, so a later layer no longer sees a trigger that an earlier one used.
            for (auto& c : go->conditions) {
                int i = controller->FindParameter(c.param);
                if (i >= 0 && controller->parameters[i].type == AnimatorParamType::Trigger) params_[i] = 0;
            }
            L.state = layer.FindState(go->to);
            // The offset is a fraction of the new state's length, not a time.
            L.time = go->offset * AnimatorController::LengthOf(layer.states[L.state]);
            L.entered = true;
        }
        const AnimatorState& s = layer.states[L.state];
        float t0 = L.time, t1 = t0 + dt * speed * s.speed;
        bool inclusive = L.entered;
        // The flag and the new time are stored before the events go out, so a Play called from an
        // event is not overwritten afterwards.
        L.entered = false;
        L.time = t1;
        FireEvents(s, t0, t1, inclusive);
        if (controller.get() != initFor_ || li >= layers_.size()) return;  // an event swapped the controller
        // The state and time are read again from layers_ because an event may have called Play;
        // the tracks then show the new state in the same advance.
        Apply(layer.states[layers_[li].state], layers_[li].time);
    }
}

void Animator::OnLiveChanged(bool live) {
    if (live) {
        // Going live again restarts states and parameters from their defaults unless
        // keepStateOnDisable is set. The first time, EnsureInit is enough and preserves parameters
        // set or states played beforehand.
        if (beenLive_ && !keepStateOnDisable) Rebind();
        else EnsureInit();
        RenderSystem::Get().AddAnimator(this);
    } else {
        beenLive_ = true;
        RenderSystem::Get().RemoveAnimator(this);
    }
}

void Animator::OnUnrealize() { RenderSystem::Get().RemoveAnimator(this); }

void Animator::Bind(Fields& f) {
    Component::Bind(f);
    f("controller", controller)("updateMode", updateMode)("speed", speed)("keepStateOnDisable", keepStateOnDisable);
}

}  // namespace eng
