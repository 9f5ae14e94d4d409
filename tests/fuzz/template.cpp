// Templates: an object tree built into a scratch scene.
#include "FuzzSupport.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/core/Scenes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InitWorld();
    auto j = fuzz::ParseJson(data, size);
    if (!j) return 0;
    std::vector<std::string> errors;
    eng::Scene scratch;
    eng::ObjectBuilder::BuildTemplate(*j, "fuzz.json", scratch, errors);
    return 0;
}
