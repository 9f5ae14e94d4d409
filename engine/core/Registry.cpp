/*
 * Stores type entries under their full dotted name and finds them by full name, short name or C++
 * type. One map owns the entries; the other two only lead to full names, so such lookups end in
 * the first. Insert fills all three together, and the pointers handed out stay valid as more types
 * are added, because map nodes do not move.
 */
#include "engine/core/Registry.h"

#include <cstdio>
#include <iterator>
#include <unordered_map>

#include "engine/core/Log.h"

namespace eng {
namespace {
struct RegistryState {
    std::map<std::string, TypeEntry, std::less<>> byName;  // by full name
    std::multimap<std::string, std::string, std::less<>> byShort;  // short name to full names
    std::unordered_map<std::type_index, std::string> byType;  // to full name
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

// "::eng::Foo" gives full "eng.Foo" and name "Foo"; without a namespace both are equal. Spaces are
// removed throughout.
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
    // Checked before any map is touched, so the first registration stays as it was.
    if (s.byName.count(e.fullName)) {
        std::fprintf(stderr, "type %s registered twice\n", e.fullName.c_str());
        return false;
    }
    s.byType[e.type] = e.fullName;
    s.byShort.emplace(e.name, e.fullName);
    // The key is its own copy because the entry is moved into the map.
    std::string key = e.fullName;
    s.byName.emplace(std::move(key), std::move(e));
    return true;
}

const TypeEntry* Registry::Find(std::string_view name) {
    auto& s = S();
    if (auto it = s.byName.find(name); it != s.byName.end()) return &it->second;
    // With "a.Foo" and "b.Foo" registered, "Foo" finds nothing and the full name is needed.
    auto [first, last] = s.byShort.equal_range(name);
    if (first == last || std::next(first) != last) return nullptr;  // none, or ambiguous
    return &s.byName.find(first->second)->second;
}

// Gives the short name only while it leads back to this very entry. The comparison is by address,
// so pass an entry from the registry; a copy gets its full name.
const std::string& Registry::DataName(const TypeEntry& e) { return Find(e.name) == &e ? e.name : e.fullName; }

const TypeEntry* Registry::Find(std::type_index type) {
    auto& s = S();
    auto it = s.byType.find(type);
    return it == s.byType.end() ? nullptr : Find(it->second);
}

// The result is ordered by full name, whatever the order of registration.
std::vector<const TypeEntry*> Registry::All() {
    std::vector<const TypeEntry*> out;
    for (auto& [n, e] : S().byName) out.push_back(&e);
    return out;
}

}  // namespace eng
