#pragma once
// Shared set-up of the fuzz targets: one world on the game's assets (so references to real
// templates and assets resolve), console output off, and JSON parsing that never throws.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/AudioCache.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/render/ShapeImage.h"

namespace fuzz {

inline void InitWorld() {
    static const bool done = [] {
        eng::Log::SetEnabled(false);
        eng::AudioCache::SetFolder("");  // fuzzed recipes are not kept
        eng::ShapeImage::Cache().SetFolder("");  // nor fuzzed pictures
        eng::AudioClip::SetBackgroundSynthesis(false);  // a fault shows on the input's own thread
        eng::App::SetHeadless(true);
        eng::World::Get().Init(DARU_ASSETS_DIR);
        return true;
    }();
    (void)done;
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input as JSON, or nothing when it does not parse (the loaders get parsed JSON).
inline std::optional<eng::Json> ParseJson(const uint8_t* data, size_t size) {
    eng::Json j = eng::Json::parse(Text(data, size), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// A private scratch file for loaders that read a path.
inline std::string WriteScratch(const char* name, const uint8_t* data, size_t size) {
    std::string path = "/tmp/daru-fuzz-" + std::string(name) + "-" + std::to_string(::getpid());
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

}  // namespace fuzz
