/*
 * Looks up script methods by name and runs them, using a table that is built once per registered
 * type and shared by its instances, so each call passes in the script to act on.
 */
#include "engine/core/Script.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace eng {

Script::Script() { contactCallbacks_ = contact_callbacks::kAll; }  // until the class is known
Script::~Script() = default;

namespace {
// Null for a script without a type entry, which both callers turn into false. The first lookup for
// a type fills its table through that instance's Bind.
const MethodTable* MethodsOf(Script& s) {
    const TypeEntry* e = s.typeEntry();
    if (!e) return nullptr;
    if (!e->methods) {
        auto table = std::make_shared<MethodTable>();
        Fields f(Fields::Mode::Methods, nullptr);
        f.methods_ = table.get();
        s.Bind(f);
        e->methods = table;
    }
    return e->methods.get();
}
}  // namespace

bool Script::CallMethod(std::string_view method) {
    const MethodTable* t = MethodsOf(*this);
    if (!t) return false;
    auto it = t->find(method);
    if (it == t->end()) return false;
    it->second(*this);
    return true;
}

bool Script::HasInvokable(std::string_view method) {
    const MethodTable* t = MethodsOf(*this);
    return t && t->find(method) != t->end();
}

}  // namespace eng
