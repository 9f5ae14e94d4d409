// Checks every scene, template and data asset; prints each error with its file and JSON path.
#include <cstdio>
#include <string>

#include "engine/core/AssetValidator.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : DARU_ASSETS_DIR;
    eng::Log::SetEnabled(false);
    auto errors = eng::AssetValidator::Run(dir);
    for (auto& e : errors) std::printf("%s\n", e.c_str());
    if (errors.empty()) {
        std::printf("validate-assets: %s is valid\n", dir.c_str());
        return 0;
    }
    std::printf("validate-assets: %zu error(s)\n", errors.size());
    return 1;
}
