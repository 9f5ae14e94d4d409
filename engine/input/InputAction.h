#pragma once
// An input action: bindings to controls, a phase, a value, and started / performed / canceled
// callbacks. Actions are evaluated once per frame (phase 2 of the frame) on the main thread, in
// real time, so time scale 0 changes nothing.
//
// Button: started and performed when a binding reaches the press point, canceled when the
// action falls below the release point. Value: started and performed when any binding is
// actuated, performed again whenever the value changes, canceled when all return to zero.
// Among several bindings the most actuated one gives the value; among pointer positions the
// one that moved last. A Button action without `initialStateCheck` ignores a binding that is
// already held when the action is enabled until it is released; with it, and for Value
// actions, a held control is reported on the first evaluation after enabling.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputBinding.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputDevices.h"

namespace eng {

class InputActionMap;
class InputDevices;

enum class InputActionType : uint8_t { Value, Button };
enum class InputActionPhase : uint8_t { Disabled, Waiting, Started, Performed, Canceled };

const char* ToString(InputActionPhase phase);

class InputAction {
public:
    struct CallbackContext {
        InputAction* action = nullptr;
        InputActionPhase phase = InputActionPhase::Waiting;
        Vec2 value{0, 0};
        float magnitude = 0;
        InputControl control;      // the control that caused it, when hasControl
        bool hasControl = false;
        bool isVector = false;     // the value is 2D (stick, position, composite)
        double time = 0;           // real seconds since start
        template <class T> T ReadValue() const;
    };
    using Callback = std::function<void(const CallbackContext&)>;

    // One phase's handlers, called in the order they were added. An exception that escapes a
    // handler is logged; the other handlers still run.
    class Event {
    public:
        // Returns an id for Remove. `owner` lets RemoveOwner drop all of one subscriber's handlers.
        int Add(Callback fn, const void* owner = nullptr);
        bool Remove(int id);
        int RemoveOwner(const void* owner);
        size_t size() const { return handlers_.size(); }
        void Clear() { handlers_.clear(); }

    private:
        friend class InputAction;
        struct Handler {
            int id;
            const void* owner;
            Callback fn;
        };
        std::vector<Handler> handlers_;
        int nextId_ = 1;
    };

    Event started, performed, canceled;

    InputAction(InputActionMap& map, std::string name, InputActionType type);
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionType type() const { return type_; }
    const std::string& expectedControlType() const { return expectedControlType_; }
    bool initialStateCheck() const { return initialStateCheck_; }
    InputActionMap& actionMap() const { return *map_; }
    // The map's bindings that belong to this action (composites with their parts), in stored order.
    std::vector<const InputBinding*> bindings() const;
    // Every control this action reads.
    std::vector<InputControl> controls() const;

    void Enable();
    void Disable();  // cancels an action in progress
    bool enabled() const { return enabled_; }
    InputActionPhase phase() const { return phase_; }

    // float or Vec2. A 2D value read as float gives its length; a scalar read as Vec2 gives (v, 0).
    // Zero while disabled.
    template <class T> T ReadValue() const;
    float magnitude() const { return magnitude_; }
    // Button: between started and canceled. Value: actuated to the press point.
    bool IsPressed() const;
    bool WasPerformedThisFrame() const;
    bool WasPressedThisFrame() const;   // started during this frame's evaluation
    bool WasReleasedThisFrame() const;  // canceled during this frame's evaluation
    // The control of the winning binding at the last evaluation, or null.
    const InputControl* activeControl() const { return hasControl_ ? &control_ : nullptr; }

private:
    friend class InputActionMap;
    friend class InputActionAsset;

    enum class SourceKind : uint8_t { Single, Vector2D, OneModifier };
    enum class VectorMode : uint8_t { DigitalNormalized, Digital, Analog };
    struct Bound {
        InputControl control;
        ControlType type;
        ControlSample sample{};   // the last sample taken ...
        uint64_t seen = ~0ull;    // ... at this generation of the control
        const uint64_t* generation[2] = {nullptr, nullptr};  // InputDevices::GenerationCounters
    };
    struct Source {
        SourceKind kind = SourceKind::Single;
        VectorMode mode = VectorMode::DigitalNormalized;
        int binding = 0;  // index in the map's bindings
        std::vector<Bound> controls;                // Single
        std::array<std::vector<Bound>, 4> parts{};  // up, down, left, right / modifier, binding
        bool suppressed = false;  // held at enable, waiting for its release
        uint32_t deviceMask = 0;  // device kinds this source reads
    };
    struct Reading {
        Vec2 value{0, 0};
        float magnitude = 0, high = 0, low = 0;
        uint64_t stamp = 0;
        bool position = false;
        bool isVector = false;
        bool hasControl = false;
        InputControl control;
    };
    // A source's reading as the devices gave it, kept while the devices it reads stay the same.
    struct Cached {
        Reading raw;
        uint64_t seen = ~0ull;  // generation of the source's devices when read
    };

    // A composite's kind from its path ("2DVector", "2DVector(mode=2)", "OneModifier"), and the
    // slot of one of its parts; false / -1 when unknown.
    static bool ParseComposite(std::string_view path, SourceKind* kind, VectorMode* mode);
    static int PartSlot(SourceKind kind, std::string_view part);
    // Builds the sources from the map's bindings (honouring the asset's masks).
    void Compile();
    // One frame's evaluation. Callbacks may destroy the asset: the caller checks its life.
    void Evaluate(const InputDevices& devices, uint64_t frame);
    // Back to waiting without callbacks (device state was dropped).
    void ResetState();
    // Samples again only the controls that changed since their last sample, unless `force`. True
    // when a sample differs from the one it replaced (always when forced). `out` may hold the
    // last result (`kept`): then it is left alone when nothing differs.
    static bool Read(Source& s, const InputDevices& devices, Reading& out, bool force, bool kept = false);
    static bool ReadControls(std::vector<Bound>& controls, const InputDevices& devices, Reading& out, bool force,
                             bool kept = false);
    // Calls the handlers; false if a callback destroyed the asset.
    bool Fire(Event& event, InputActionPhase phase);

    InputActionMap* map_;
    std::string name_, id_, expectedControlType_;
    InputActionType type_;
    bool initialStateCheck_ = false;
    std::vector<Source> sources_;
    std::vector<Reading> readings_;  // one per source, refilled by each evaluation
    std::vector<Cached> cached_;     // one per source

    bool enabled_ = false;
    InputActionPhase phase_ = InputActionPhase::Disabled;
    Vec2 value_{0, 0};
    float magnitude_ = 0;
    bool isVector_ = false;
    bool hasControl_ = false;
    InputControl control_;
    int winner_ = -1;
    uint64_t epoch_ = 0;  // changes on enable, disable and reset: a callback did one of them
    uint32_t deviceMask_ = 0;      // device kinds this action reads
    uint64_t seenGeneration_ = 0;  // their generation at the last evaluation
    bool stale_ = true;            // evaluate next time whatever the generation
    // The last evaluation would do nothing if repeated with the same samples and thresholds.
    bool settled_ = false;
    float seenPress_ = -1, seenRelease_ = -1;  // the thresholds it used
    std::vector<const uint64_t*> counters_;  // behind the generations of all its controls
    uint64_t seenCounters_ = 0;              // their sum at the last evaluation
    uint64_t performedFrame_ = 0, pressedFrame_ = 0, releasedFrame_ = 0;  // 0: never
};

template <class T> T InputAction::CallbackContext::ReadValue() const {
    if constexpr (std::is_same_v<T, Vec2>) return value;
    else {
        static_assert(std::is_same_v<T, float>, "ReadValue reads float or Vec2");
        return isVector ? magnitude : value.x;
    }
}

template <class T> T InputAction::ReadValue() const {
    if constexpr (std::is_same_v<T, Vec2>) return value_;
    else {
        static_assert(std::is_same_v<T, float>, "ReadValue reads float or Vec2");
        return isVector_ ? magnitude_ : value_.x;
    }
}

}  // namespace eng
