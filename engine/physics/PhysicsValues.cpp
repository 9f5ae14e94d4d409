/*
 * Tests the floats of one call against a single magnitude limit and reports the first that fails.
 * What was already reported is kept in two sets that last until ResetPhysicsValueReports empties
 * them, so the log gets one error per object, or per text for queries. The result does not depend
 * on that memory: a bad value is refused on repeat calls too.
 */
#include "engine/physics/PhysicsValues.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_set>

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace eng {
namespace {
struct Reports {
    std::unordered_set<uint64_t> objects;  // instance ids of the objects already reported
    std::unordered_set<std::string> queries;
};
Reports& R() {
    static Reports r;
    return r;
}

// Uses the short %g form, so the limit 1e7 appears in the message as "1e+07".
std::string Number(float v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

bool PhysicsValuesOk(const Component* who, const char* what, std::initializer_list<float> values) {
    const float* bad = nullptr;
    for (const float& v : values)
        if (!(std::abs(v) <= kPhysicsLimit)) {  // false for NaN too
            bad = &v;
            break;
        }
    if (!bad) return true;
    // insert().second is true only for a new entry. Without an object the text is the key, so two
    // queries passing the same text share one report.
    const bool first = who ? R().objects.insert(who->object().instanceId()).second : R().queries.insert(what).second;
    std::string message = "physics: refused " + std::string(what) + " " + Number(*bad) + " (not finite, or beyond " +
                          Number(kPhysicsLimit) + ")";
    if (who) message += " for " + who->typeName() + " on \"" + who->name() + "\"";
    if (first) Log::Error(message);
#if defined(DARU_ASSERTS) && DARU_ASSERTS
    // Outside the first-time test, so in assert builds a repeated refusal still reaches stderr.
    std::fprintf(stderr, "%s\n", message.c_str());
#endif
    ENG_ASSERT(!bad, "a value handed to the physics is finite and within kPhysicsLimit");
    return false;
}

void ResetPhysicsValueReports() {
    R().objects.clear();
    R().queries.clear();
}

}  // namespace eng
