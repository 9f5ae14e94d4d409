#pragma once
// States, parameters and transitions that an Animator plays.
//
//   {"type": "AnimatorController",
//    "parameters": [{"name": "是打开", "type": "Bool", "default": false}],
//    "layers": [{"name": "Base", "defaultState": "关闭",
//      "states": [{"name": "打开", "length": 0.3, "loop": false,
//                  "tracks": [{"path": "Lid", "property": "position.y", "keys": [[0, 0], [0.3, 0.5]]}],
//                  "events": [{"time": 0.3, "method": "F_打开完成"}]}],
//      "transitions": [{"from": "关闭", "to": "打开", "conditions": [{"param": "是打开", "mode": "If"}]}]}]}
//
// Track properties: "position.x|y|z", "rotation.z", "scale.x|y|z" (local transform), "active"
// (the object's active flag), "<Type>.enabled", or "<Type>.<field>[.<element>]" for any bound
// field of a component on the object (element x|y|z|w, r|g|b|a or an index). Keys are
// [time, value]: numbers and lists of numbers are interpolated linearly (unless "step"),
// booleans and texts (asset paths) switch at their key.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"

namespace eng {

enum class AnimatorParamType { Bool, Trigger, Float, Int };

// A key's value: a number (booleans as 0/1), a list of numbers, or a text.
struct AnimatorValue {
    enum class Kind { Number, Bool, List, Text } kind = Kind::Number;
    float number = 0;
    std::vector<float> list;
    std::string text;
};

struct AnimationKey {
    float time = 0;
    AnimatorValue value;
};

struct AnimationTrack {
    std::string path;      // child path from the animator's object ("" itself)
    std::string property;  // see above
    std::vector<AnimationKey> keys;
    bool step = false;
    void Bind(Fields& f);
};

struct AnimationEvent {
    float time = 0;  // seconds into the state
    std::string method;
    void Bind(Fields& f) { f("time", time)("method", method); }
};

struct AnimatorState {
    std::string name;
    float length = 0;  // seconds; 0: the last key or event
    bool loop = false;
    float speed = 1;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
    void Bind(Fields& f);
};

struct AnimatorCondition {
    std::string param;
    std::string mode = "If";  // If, IfNot (bools, triggers); Greater, Less, Equals, NotEqual (numbers)
    float threshold = 0;
    void Bind(Fields& f) { f("param", param)("mode", mode)("threshold", threshold); }
};

struct AnimatorTransition {
    std::string from = "Any";  // a state, or "Any" for every state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalised time of `from` at which the transition may go
    float offset = 0;    // normalised start time in `to`
    bool canTransitionToSelf = false;  // "Any" transitions only
    void Bind(Fields& f);
};

struct AnimatorLayer {
    std::string name = "Base";
    std::string defaultState;  // "" : the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    void Bind(Fields& f);
    int FindState(std::string_view name) const;
};

struct AnimatorParameter {
    std::string name;
    AnimatorParamType type = AnimatorParamType::Bool;
    AnimatorValue defaultValue;
    void Bind(Fields& f);
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    int FindParameter(std::string_view name) const;
    // Length in seconds (the explicit one, else the last key or event).
    static float LengthOf(const AnimatorState& s);

    void Bind(Fields& f) override;
};

template <> struct Codec<AnimatorValue> {
    static bool Read(const Json& j, AnimatorValue& v, Fields& f);
    static Json Write(const AnimatorValue& v, Fields&);
    static void Remap(AnimatorValue&, Fields&) {}
};

template <> struct Codec<AnimationKey> {
    static bool Read(const Json& j, AnimationKey& v, Fields& f);
    static Json Write(const AnimationKey& v, Fields& f);
    static void Remap(AnimationKey&, Fields&) {}
};

}  // namespace eng

ENG_ENUM_NAMES(eng::AnimatorParamType, {"Bool", eng::AnimatorParamType::Bool},
               {"Trigger", eng::AnimatorParamType::Trigger}, {"Float", eng::AnimatorParamType::Float},
               {"Int", eng::AnimatorParamType::Int});
