/*
 * Runs one template call by trying the target's scripts in component order until one accepts the
 * method, logging an error when none does.
 */
#include "engine/ui/UiEvent.h"

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Script.h"

namespace eng {

bool UiEventCall::Run() const {
    SceneObject* o = target.get();
    if (!o) {
        Log::Error("interface event: the target of \"" + method + "\" is missing");
        return false;
    }
    for (auto& c : o->components()) {
        auto* s = c->AsScript();
        if (!s || s->doomed()) continue;
        // An empty name lets every script through; a script without a type entry never matches a
        // given name.
        if (!component.empty() && !(s->typeEntry() && s->typeEntry()->Named(component))) continue;
        try {
            if (s->CallMethod(method)) return true;
        } catch (const std::exception& e) {
            Log::Error("exception in " + s->typeName() + "." + method + " on \"" + o->name() + "\": " + e.what());
            // A method that throws still counts as found, so no later script is tried and the
            // error below is not logged as well.
            return true;
        } catch (...) {
            Log::Error("exception in " + s->typeName() + "." + method + " on \"" + o->name() + "\"");
            return true;
        }
    }
    Log::Error("interface event: no " + (component.empty() ? std::string("script") : component) + " with method \"" +
               method + "\" on \"" + o->name() + "\"");
    return false;
}

void UiEventCall::Bind(Fields& f) { f("target", target)("component", component)("method", method); }

}  // namespace eng
