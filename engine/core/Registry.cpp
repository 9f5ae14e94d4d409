#include "engine/core/Registry.h"

#include <cstdio>
#include <unordered_map>

#include "engine/core/Log.h"

namespace eng {
namespace {
struct RegistryState {
    std::map<std::string, TypeEntry, std::less<>> byName;
    std::unordered_map<std::type_index, std::string> byType;
};
RegistryState& S() {
    static RegistryState s;
    return s;
}
}  // namespace

std::string DottedName(const std::type_info& type) {
    std::string n = DemangledName(type), out;
    for (size_t i = 0; i < n.size(); ++i) {
        if (n[i] == ':' && i + 1 < n.size() && n[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += n[i];
        }
    }
    return out;
}

void Registry::SplitName(const char* qualified, std::string& name, std::string& full) {
    std::string q(qualified);
    // Drop leading "::" and spaces.
    while (!q.empty() && (q[0] == ':' || q[0] == ' ')) q.erase(0, 1);
    full.clear();
    for (size_t i = 0; i < q.size(); ++i) {
        if (q[i] == ':' && i + 1 < q.size() && q[i + 1] == ':') {
            full += '.';
            ++i;
        } else if (q[i] != ' ') {
            full += q[i];
        }
    }
    auto dot = full.rfind('.');
    name = dot == std::string::npos ? full : full.substr(dot + 1);
}

bool Registry::Insert(TypeEntry e) {
    auto& s = S();
    if (s.byName.count(e.name)) {
        std::fprintf(stderr, "type %s registered twice\n", e.name.c_str());
        return false;
    }
    s.byType[e.type] = e.name;
    std::string key = e.name;
    s.byName.emplace(std::move(key), std::move(e));
    return true;
}

const TypeEntry* Registry::Find(std::string_view name) {
    auto& s = S();
    auto it = s.byName.find(name);
    return it == s.byName.end() ? nullptr : &it->second;
}

const TypeEntry* Registry::Find(std::type_index type) {
    auto& s = S();
    auto it = s.byType.find(type);
    return it == s.byType.end() ? nullptr : Find(it->second);
}

std::vector<const TypeEntry*> Registry::All() {
    std::vector<const TypeEntry*> out;
    for (auto& [n, e] : S().byName) out.push_back(&e);
    return out;
}

}  // namespace eng
