/*
 * Tests layer membership with unsigned bit arithmetic, which keeps layer 31 clear of the sign bit.
 */
#include "KRM/Scripts/Extensions/LayerMaskExts.h"

#include <cstdint>

namespace KRM {

bool LayerMaskExts::Contains(eng::LayerMask mask, int layer) {
    const auto bits = static_cast<uint32_t>(mask.value);
    const uint32_t bit = 1u << (static_cast<uint32_t>(layer) & 31u);
    // Adding a bit already present changes nothing: for mask 5, layer 2 gives 5 (true) and layer 1
    // gives 7 (false).
    return (bits | bit) == bits;
}

}  // namespace KRM
