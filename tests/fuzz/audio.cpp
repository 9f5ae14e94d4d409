// Audio recipes: voices synthesized on load.
#include "AssetTarget.h"
#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::LoadAsset(data, size, "AudioClip", [](eng::Asset& a) {
        // The synthesis runs here, on this thread, rather than on a background one.
        if (auto* clip = dynamic_cast<eng::AudioClip*>(&a)) (void)clip->samples();
    });
}
