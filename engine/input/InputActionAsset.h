#pragma once
// An input-action asset: action maps parsed from JSON. Each asset owns its own action state;
// every live asset is evaluated once per frame (phase 2), in creation order.
//
// Format: {"name", "maps": [{"name", "id", "actions": [{"name", "type": "Value"|"Button", "id",
// "expectedControlType", "processors", "interactions", "initialStateCheck"}], "bindings": [{"name",
// "id", "path", "interactions", "processors", "groups", "action", "isComposite",
// "isPartOfComposite"}]}], "controlSchemes": []}. A composite binding ("2DVector" with parts
// up/down/left/right, or "OneModifier" with parts modifier/binding) is followed directly by its
// parts. Part names and control paths are matched without regard to case.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/input/InputActionMap.h"

namespace eng {

// Malformed asset text, or a map or action demanded and not found.
class InputActionError : public std::runtime_error {
public:
    explicit InputActionError(const std::string& what) : std::runtime_error(what) {}
};

class InputActionAsset {
public:
    // Parses the asset; throws InputActionError naming the JSON path of the fault.
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view text);
    static std::unique_ptr<InputActionAsset> FromFile(const std::string& path);
    ~InputActionAsset();
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<InputActionMap>>& maps() const { return maps_; }
    const Json& controlSchemes() const { return controlSchemes_; }
    // Every action of every map, in order.
    std::vector<InputAction*> actions() const;
    // Every binding of every map, in order.
    std::vector<const InputBinding*> bindings() const;

    InputActionMap* FindActionMap(std::string_view nameOrId, bool throwIfNotFound = false) const;
    // "Map/Action", an action's name (first map that has it) or an id.
    InputAction* FindAction(std::string_view nameOrPath, bool throwIfNotFound = false) const;
    // Index (in the asset's binding order) of the first binding that matches every non-empty
    // field of `mask` (path, name, id, action, groups); -1 if none. Sets *action to its action.
    int FindBinding(const InputBinding& mask, InputAction** action = nullptr) const;
    bool Contains(const InputAction* action) const;

    // Only bindings matching the mask are used (none: all).
    void SetBindingMask(std::optional<InputBinding> mask);
    const std::optional<InputBinding>& bindingMask() const { return bindingMask_; }
    // Only controls of these device kinds are used (none: all).
    void SetDevices(std::optional<std::vector<InputDeviceKind>> devices);
    const std::optional<std::vector<InputDeviceKind>>& devices() const { return devices_; }

    void Enable();
    void Disable();
    bool enabled() const;  // any action enabled

    // ---- engine side ----
    // Evaluates every live asset's enabled actions once; the input system calls it in phase 2.
    static void UpdateAll();
    // Number of evaluations so far ("this frame" for WasPerformedThisFrame).
    static uint64_t frame();
    // Every action back to waiting without callbacks, for all assets (device state was dropped).
    static void ResetAll();

private:
    friend class InputAction;
    friend class InputActionMap;
    InputActionAsset();
    static bool BindingMatches(const InputBinding& b, const InputBinding& mask);
    void Recompile();
    void Update();

    std::string name_;
    std::vector<std::unique_ptr<InputActionMap>> maps_;
    Json controlSchemes_ = Json::array();
    std::optional<InputBinding> bindingMask_;
    std::optional<std::vector<InputDeviceKind>> devices_;
    std::shared_ptr<int> life_;  // expires with the asset (callbacks may destroy it)
};

}  // namespace eng
