/*
 * Answers questions about name, tag and transform by forwarding to the owning scene object, which
 * must therefore be set first. The registry entry is found from the dynamic type and cached.
 */
#include "engine/core/Component.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace eng {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name(); }
const std::string& Component::tag() const { return object_->tag(); }
bool Component::CompareTag(const std::string& t) const { return object_->CompareTag(t); }

const TypeEntry* Component::typeEntry() const {
    // During construction typeid does not yet see the most derived class. A lookup that finds
    // nothing leaves null and is repeated on the next call.
    if (!type_) const_cast<Component*>(this)->type_ = Registry::Find(std::type_index(typeid(*this)));
    return type_;
}

const std::string& Component::typeName() const {
    static const std::string unknown = "Component";
    auto* e = typeEntry();
    return e ? e->name : unknown;
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Off a live object only the flag changes.
    if (object_ && object_->live_) World::Get().OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return live_ && !doomed(); }

void Component::Bind(Fields& f) { f("enabled", enabled_); }

}  // namespace eng
