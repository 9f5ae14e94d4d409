// Action assets: parsed, compiled, enabled and evaluated once.
#include "FuzzSupport.h"
#include "engine/input/InputActionAsset.h"

// Feeds the raw bytes to the action asset parser, enables the result and runs one update; an
// InputActionError counts as a normal refusal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Log::SetEnabled(false);
    try {
        auto asset = eng::InputActionAsset::FromJson(fuzz::Text(data, size));
        asset->Enable();
        eng::InputActionAsset::UpdateAll();
    } catch (const eng::InputActionError&) {
    }
    return 0;
}
