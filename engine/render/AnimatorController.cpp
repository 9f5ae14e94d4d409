/*
 * Reads, writes and checks the data of an animator controller. The Bind methods serve both
 * directions, and their checks and sorting run only when reading. A check sits at the level that
 * can see both sides of a reference: a layer matches transitions to its states, and the controller
 * matches conditions to its parameters. A failed check in Bind records an error and carries on, so
 * one load can report several problems. LengthOf relies on the key order set while reading.
 */
#include "engine/render/AnimatorController.h"

#include <algorithm>
#include <set>

#include "engine/core/Registry.h"

namespace eng {

ENG_REGISTER(AnimatorController);

bool Codec<AnimatorValue>::Read(const Json& j, AnimatorValue& v, Fields& f) {
    // Clears a reused value first; otherwise the list would grow with push_back and an old kind or
    // text would remain.
    v = AnimatorValue{};
    if (j.is_boolean()) {
        v.kind = AnimatorValue::Kind::Bool;
        v.number = j.get<bool>() ? 1.0f : 0.0f;
    } else if (j.is_number()) {
        if (!detail::ReadFloat(j, v.number, f)) return false;
    } else if (j.is_string()) {
        v.kind = AnimatorValue::Kind::Text;
        v.text = j.get<std::string>();
    } else if (j.is_array() && !j.empty() && j.size() <= 4 &&
               std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); })) {
        v.kind = AnimatorValue::Kind::List;
        for (size_t i = 0; i < j.size(); ++i) {
            float x = 0;
            // The index goes along as the element's name, so a failure can be placed within the
            // list.
            if (!detail::ReadFloat(j[i], x, f, std::to_string(i))) return false;
            v.list.push_back(x);
        }
    } else {
        f.Error(std::string("expected a number, a boolean, a text or a list of up to 4 numbers, found ") +
                detail::JsonKind(j));
        return false;
    }
    return true;
}

Json Codec<AnimatorValue>::Write(const AnimatorValue& v, Fields&) {
    // The kind picks the JSON type, so a boolean held as 1 is written as true and reads back as a
    // boolean.
    switch (v.kind) {
        case AnimatorValue::Kind::Bool: return v.number != 0;
        case AnimatorValue::Kind::Text: return v.text;
        case AnimatorValue::Kind::List: return v.list;
        default: return v.number;
    }
}

bool Codec<AnimationKey>::Read(const Json& j, AnimationKey& v, Fields& f) {
    // Only the time's type is tested here; the value's own Read judges the second element.
    if (!j.is_array() || j.size() != 2 || !j[0].is_number()) {
        f.Error("expected a key [time, value]");
        return false;
    }
    if (!detail::ReadFloat(j[0], v.time, f, "0")) return false;
    // Errors in the value are reported under element "1" of the key.
    Fields sub = detail::ChildReader(f, j[1], "1");
    return Codec<AnimatorValue>::Read(j[1], v.value, sub);
}

Json Codec<AnimationKey>::Write(const AnimationKey& v, Fields& f) {
    return Json::array({v.time, Codec<AnimatorValue>::Write(v.value, f)});
}

void AnimationTrack::Bind(Fields& f) {
    f("path", path)("property", property)("keys", keys)("step", step);
    if (f.reading()) {
        if (property.empty()) f.Error("a track names its property", "property");
        if (keys.empty()) f.Error("a track needs at least one key", "keys");
        // Data may list keys in any order: times 0.3, 0 become 0, 0.3. The sort is stable, so keys
        // at the same time keep their order from the data.
        std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    }
}

void AnimatorState::Bind(Fields& f) {
    f("name", name)("length", length)("loop", loop)("speed", speed)("tracks", tracks)("events", events);
    if (f.reading()) {
        if (name.empty()) f.Error("a state has a name", "name");
        // Stable as well, so events at the same time keep their listed order.
        std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    }
}

void AnimatorTransition::Bind(Fields& f) {
    f("from", from)("to", to)("conditions", conditions)("hasExitTime", hasExitTime)("exitTime", exitTime);
    f("offset", offset)("canTransitionToSelf", canTransitionToSelf);
    if (f.reading()) {
        static const std::set<std::string> modes = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
        for (size_t i = 0; i < conditions.size(); ++i)
            if (!modes.count(conditions[i].mode))
                f.Error("unknown condition mode \"" + conditions[i].mode + "\"", "conditions/" + std::to_string(i));
    }
}

// Returns the first match, or -1 when no state has the name.
int AnimatorLayer::FindState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return int(i);
    return -1;
}

void AnimatorLayer::Bind(Fields& f) {
    f("name", name)("defaultState", defaultState)("states", states)("transitions", transitions);
    if (!f.reading()) return;
    std::set<std::string> seen;
    // FindState stops at the first match, so a second state of the same name could not be reached
    // by name.
    for (auto& s : states)
        if (!seen.insert(s.name).second) f.Error("two states named \"" + s.name + "\"", "states");
    // An empty default is allowed and not looked up.
    if (!defaultState.empty() && FindState(defaultState) < 0)
        f.Error("no state \"" + defaultState + "\"", "defaultState");
    for (size_t i = 0; i < transitions.size(); ++i) {
        auto& t = transitions[i];
        std::string key = "transitions/" + std::to_string(i);
        // "Any" is accepted as a source without a lookup. The target gets no such exception and
        // must name a state of this layer.
        if (t.from != "Any" && FindState(t.from) < 0) f.Error("no state \"" + t.from + "\"", key + "/from");
        if (FindState(t.to) < 0) f.Error("no state \"" + t.to + "\"", key + "/to");
    }
}

void AnimatorParameter::Bind(Fields& f) { f("name", name)("type", type)("default", defaultValue); }

int AnimatorController::FindParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return int(i);
    return -1;
}

// A length of zero or less counts as unset. With last keys at 0.3 and 0.2 and an event at 0.5 the
// result is 0.5; with no keys or events it is 0, so a caller that divides by it must handle that.
float AnimatorController::LengthOf(const AnimatorState& s) {
    if (s.length > 0) return s.length;
    float len = 0;
    // Looks only at the last key of a track, which is the latest because the track was sorted on
    // reading.
    for (auto& t : s.tracks)
        if (!t.keys.empty()) len = std::max(len, t.keys.back().time);
    for (auto& e : s.events) len = std::max(len, e.time);
    return len;
}

void AnimatorController::Bind(Fields& f) {
    f("parameters", parameters)("layers", layers);
    if (!f.reading()) return;
    // Runs after both lists are bound, since the parameter names must be known first. The error is
    // placed at "layers" as a whole, and the message names the parameter.
    for (auto& l : layers)
        for (auto& t : l.transitions)
            for (auto& c : t.conditions)
                if (FindParameter(c.param) < 0) f.Error("no parameter \"" + c.param + "\"", "layers");
}

}  // namespace eng
