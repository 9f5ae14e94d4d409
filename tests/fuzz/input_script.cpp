// Input scripts: parsed, each event written back as text and parsed again.
#include "FuzzSupport.h"
#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::InputScript script;
    std::string error;
    if (!eng::InputScript::Parse(fuzz::Text(data, size), &script, &error)) return 0;
    for (const auto& e : script.entries()) {
        eng::InputEvent again;
        std::string text = e.event.ToString();
        if (!eng::InputEvent::Parse(text, &again, &error)) __builtin_trap();  // a written event must read back
    }
    return 0;
}
