// Skeletons: bones, slots, skins, animations.
#include "AssetTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::LoadAsset(data, size, "SkeletonData"); }
