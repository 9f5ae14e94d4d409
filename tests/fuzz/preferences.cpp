// Preferences: a stored file opened and every kind of value read.
#include "FuzzSupport.h"
#include "engine/core/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Log::SetEnabled(false);
    std::string path = fuzz::WriteScratch("prefs", data, size);
    eng::Preferences::Open(path);
    for (const char* key : {"a", "key", "音量", ""}) {
        (void)eng::Preferences::GetInt(key, 1);
        (void)eng::Preferences::GetFloat(key, 1);
        (void)eng::Preferences::GetString(key, "x");
    }
    std::remove((path + ".corrupt").c_str());
    return 0;
}
