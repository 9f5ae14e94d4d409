/*
 * Evaluates a cubic Hermite curve over keys kept in time order. Both the constructor and a reading
 * Bind sort them, because Evaluate finds its segment by binary search.
 */
#include "engine/core/Curve.h"

#include <algorithm>

#include "engine/core/Fields.h"

namespace eng {

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::sort(keys_.begin(), keys_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope is then 0. Linear(0, 0, 2, 4) has slope 2.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return Curve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) { return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}}); }

float Curve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // With t strictly between the first and last times, this finds the first key later than t, and
    // another key precedes it.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are value per unit of time, hence the factor dt below. For Linear(0, 0, 2, 4) at t
    // = 1, s is 0.5 and the sum is 0.5 + 2 - 0.5 = 2.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void Curve::Bind(Fields& f) {
    f("keys", keys_);
    if (f.mode() == Fields::Mode::Read)
        std::sort(keys_.begin(), keys_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

bool Codec<Keyframe>::Read(const Json& j, Keyframe& k, Fields& f) {
    float v[4] = {0, 0, 0, 0};
    if (!j.is_array() || j.size() < 2 || j.size() > 4) {
        f.Error("a key is [time, value] or [time, value, inTangent, outTangent]");
        return false;
    }
    // Entries left out stay 0, so [1, 5] is a key with flat tangents.
    if (!detail::ReadFloats(j, v, 4, f)) return false;
    k = {v[0], v[1], v[2], v[3]};
    return true;
}

Json Codec<Keyframe>::Write(const Keyframe& k, Fields&) {
    return Json::array({k.time, k.value, k.inTangent, k.outTangent});
}

}  // namespace eng
