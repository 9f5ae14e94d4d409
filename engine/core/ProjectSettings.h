#pragma once
// Project settings from assets/Settings/project.json: layers and collision matrix, tags,
// fixed step, catch-up limit, reference screen size, the shape root canvases cover.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct ProjectSettings {
    float fixedTimestep = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::array<std::string, 32> layers{};        // layer names ("" unused)
    std::array<uint32_t, 32> collisionMatrix{};  // bit j of row i: layers i and j collide
    std::vector<std::string> tags;               // besides "Untagged"
    bool queriesHitTriggers = true;
    Vec2 referenceResolution{1080, 1920};
    // Width / height of the centred area that root canvases cover (0: the whole screen).
    float canvasAspect = 0;
    std::string loadError;  // why the last Load failed ("" when it did not)

    ProjectSettings();
    static ProjectSettings& Get();
    // Reads the file; false with a log line and loadError on error (defaults stay).
    static bool Load(const std::string& file);
    int LayerFromName(std::string_view name) const;  // -1 when unknown
    bool LayersCollide(int a, int b) const;
    bool IsTag(std::string_view tag) const;
};

}  // namespace eng
