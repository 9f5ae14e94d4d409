#include "engine/core/Script.h"

#include "engine/async/Scheduler.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace eng {

Script::Script() = default;
Script::~Script() = default;

namespace {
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

void Script::Invoke(std::string_view method, float delay) {
    const MethodTable* t = MethodsOf(*this);
    if (!t || t->find(method) == t->end()) {
        Log::Error("Invoke: " + typeName() + " has no invokable method \"" + std::string(method) + "\"");
        return;
    }
    Scheduler::Get().Invoke(*this, method, delay, -1);
}

void Script::InvokeRepeating(std::string_view method, float delay, float rate) {
    const MethodTable* t = MethodsOf(*this);
    if (!t || t->find(method) == t->end()) {
        Log::Error("InvokeRepeating: " + typeName() + " has no invokable method \"" + std::string(method) + "\"");
        return;
    }
    if (rate <= 0) {
        Log::Error("InvokeRepeating: the repeat rate must be above 0");
        return;
    }
    Scheduler::Get().Invoke(*this, method, delay, rate);
}

void Script::CancelInvoke(std::string_view method) {
    if (method.empty()) return;
    Scheduler::Get().CancelInvoke(*this, method);
}
void Script::CancelInvoke() { Scheduler::Get().CancelInvoke(*this, {}); }
bool Script::IsInvoking(std::string_view method) const { return Scheduler::Get().IsInvoking(*this, method); }
bool Script::IsInvoking() const { return Scheduler::Get().IsInvoking(*this, {}); }

}  // namespace eng
