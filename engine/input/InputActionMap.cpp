/*
 * Finds a map's actions by name or id and enables or disables them as a group; the lists
 * themselves are filled by the asset while it parses.
 */
#include "engine/input/InputActionMap.h"

#include "engine/input/InputNames.h"

#include <cctype>

#include "engine/input/InputActionAsset.h"

namespace eng {
namespace {

using input_names::SameName;

using input_names::Unbraced;

}  // namespace

InputActionMap::InputActionMap(InputActionAsset& asset, std::string name, std::string id)
    : asset_(&asset), name_(std::move(name)), id_(std::move(id)) {}

InputAction* InputActionMap::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    for (const auto& a : actions_)
        if (SameName(a->name(), nameOrId)) return a.get();
    // Reached only when no name matched, so names win over ids. Actions without an id are passed
    // over.
    std::string_view id = Unbraced(nameOrId);
    if (!id.empty())
        for (const auto& a : actions_)
            if (!a->id().empty() && SameName(Unbraced(a->id()), id)) return a.get();
    if (throwIfNotFound)
        throw InputActionError("no action \"" + std::string(nameOrId) + "\" in action map " + name_);
    return nullptr;
}

void InputActionMap::Enable() {
    for (const auto& a : actions_) a->Enable();
}

void InputActionMap::Disable() {
    std::weak_ptr<int> life = asset_->life_;  // a cancel callback may destroy the asset
    for (size_t i = 0; i < actions_.size(); ++i) {
        actions_[i]->Disable();
        // The map dies with its asset, so actions_ must not be read again once this has expired.
        if (life.expired()) return;
    }
}

bool InputActionMap::enabled() const {
    for (const auto& a : actions_)
        if (a->enabled()) return true;
    return false;
}

}  // namespace eng
