// Project settings: layers, tags, collision pairs, fixed step.
#include "FuzzSupport.h"
#include "engine/core/ProjectSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Log::SetEnabled(false);
    std::string path = fuzz::WriteScratch("settings", data, size);
    eng::ProjectSettings::Load(path);
    return 0;
}
