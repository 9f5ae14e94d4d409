#pragma once
// Keyframed curve (cubic Hermite between keys). Values are not clamped; time outside the
// keys holds the first or last value.
#include <vector>

#include "engine/core/Fields.h"

namespace eng {

struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

template <> struct Codec<Keyframe> {
    static bool Read(const Json& j, Keyframe& k, Fields& f);
    static Json Write(const Keyframe& k, Fields& f);
    static void Remap(Keyframe&, Fields&) {}
};

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys);
    static Curve Linear(float t0, float v0, float t1, float v1);
    static Curve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float t) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

    // {"keys": [[time, value, inTangent, outTangent], ...]}
    void Bind(Fields& f);

private:
    std::vector<Keyframe> keys_;
};

}  // namespace eng
