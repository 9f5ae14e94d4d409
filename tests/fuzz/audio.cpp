// Audio recipes: voices synthesized on load.
#include "AssetTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::LoadAsset(data, size, "AudioClip"); }
