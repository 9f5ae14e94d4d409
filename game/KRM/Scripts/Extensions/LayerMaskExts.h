#pragma once
// Layer-mask membership.
#include "engine/physics/LayerMask.h"

namespace KRM {

class LayerMaskExts {
public:
    LayerMaskExts() = delete;

    // Whether the bit of `layer` (taken modulo 32) is set in `mask`.
    static bool Contains(eng::LayerMask mask, int layer);
};

}  // namespace KRM
