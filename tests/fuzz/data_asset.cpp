// Data assets of any registered type (the input names it).
#include "AssetTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::LoadAsset(data, size, nullptr); }
