#pragma once
// Plays an AnimatorController on its object: one current state per layer, keyed properties
// applied every animation phase, method-name events sent to the object's scripts
// (Script::CallMethod), parameters and transitions. Cross-fades are not blended: a
// transition switches at once.
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/SafeList.h"
#include "engine/render/AnimatorController.h"

namespace eng {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Animator();
    ~Animator() override;

    std::shared_ptr<AnimatorController> controller;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    float speed = 1;
    bool keepStateOnDisable = false;  // else re-enabling starts again from the default states

    // Jumps to `state`. layer -1: the first layer that has it. normalizedTime kKeepTime: keep
    // the time when already in that state, else start at 0. An unknown state logs a warning.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // Current state of a layer ("" without a controller).
    std::string currentState(int layer = 0) const;
    bool IsInState(std::string_view state, int layer = 0) const { return currentState(layer) == state; }
    // Seconds in the state / its length (looping states count up past 1).
    float normalizedTime(int layer = 0) const;
    int layerCount() const { return int(layers_.size()); }

    // Runs transitions, moves time on by `dt` (times speed), sends events and applies the
    // keyed values. The render system calls this each frame with scaled or real time by
    // updateMode; a zero `dt` still applies the values.
    void Advance(float dt);
    // Starts again from the default states and parameter values.
    void Rebind();

    void Bind(Fields& f) override;

protected:
    void OnLiveChanged(bool live) override;
    void OnUnrealize() override;

private:
    friend class RenderSystem;
    ListSlot renderSlot_;  // place in the render system's animator list while live
    struct LayerState {
        int state = -1;
        float time = 0;  // seconds
        bool entered = true;  // events at the entry time fire on the next advance
    };
    void EnsureInit();
    float* Param(std::string_view name, AnimatorParamType* type = nullptr);
    const float* Param(std::string_view name, AnimatorParamType* type = nullptr) const;
    bool ConditionsHold(const AnimatorTransition& t);
    void FireEvents(const AnimatorState& s, float t0, float t1, bool inclusive);
    void Apply(const AnimatorState& s, float time);
    void ApplyTrack(const AnimationTrack& track, float time);

    std::vector<LayerState> layers_;
    std::vector<float> params_;
    const AnimatorController* initFor_ = nullptr;
    bool beenLive_ = false;
    std::vector<std::string> reported_;  // errors already logged once
};

}  // namespace eng

ENG_ENUM_NAMES(eng::AnimatorUpdateMode, {"Normal", eng::AnimatorUpdateMode::Normal},
               {"UnscaledTime", eng::AnimatorUpdateMode::UnscaledTime});
