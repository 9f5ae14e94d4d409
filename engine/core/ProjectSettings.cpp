/*
 * Builds the project settings from a JSON file in a fresh object and copies it over the one shared
 * instance once the whole file has been accepted. A failure at any step puts plain defaults there
 * instead, with the reason in loadError, so half a file is never applied. The layer, collision and
 * tag lookups read the instance they are called on.
 */
#include "engine/core/ProjectSettings.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Trace.h"

namespace eng {

ProjectSettings::ProjectSettings() {
    layers[0] = "Default";
    layers[1] = "TransparentFX";
    layers[2] = "Ignore Raycast";
    layers[4] = "Water";
    layers[5] = "UI";
    // All bits set, so each pair of layers collides until ignoreCollisions clears it.
    collisionMatrix.fill(0xFFFFFFFFu);
}

ProjectSettings& ProjectSettings::Get() {
    static ProjectSettings s;
    return s;
}

// {"fixedTimestep": 0.02, "maximumDeltaTime": 0.333, "layers": {"3": "Player"},
//  "tags": ["Player"], "ignoreCollisions": [[3, 11]], "queriesHitTriggers": true,
//  "referenceResolution": [1080, 1920], "canvasAspect": 0.5625}
namespace {
// Tests for an integer first, because get on a non-number throws a less helpful error. What is
// thrown here ends in Load's catch block.
int LayerIndex(const Json& v) {
    if (!v.is_number_integer() || !std::in_range<int>(v.get<int64_t>()) || v.get<int64_t>() < 0 ||
        v.get<int64_t>() > 31)
        throw std::runtime_error("layer " + v.dump() + " is not a layer index 0..31");
    return static_cast<int>(v.get<int64_t>());
}

// Also drops the settings of an earlier successful Load, since a newly constructed object replaces
// them.
void Fail(const std::string& message) {
    Log::Error(message);
    ProjectSettings d;
    d.loadError = message;
    ProjectSettings::Get() = d;
}
}  // namespace

bool ProjectSettings::Load(const std::string& file) {
    std::string err;
    auto j = Resources::ReadJsonFile(file, &err);
    ProjectSettings s;
    if (!j || !j->is_object()) {
        Fail("project settings: " + (j ? file + ": expected an object" : err));
        return false;
    }
    // A number that a float holds (get<float> of 1e39 would be undefined).
    auto number = [](const Json& v, const char* what) {
        float out = 0;
        if (!detail::NumberToFloat(v, out))
            throw std::runtime_error(std::string(what) + ": expected a number within a float's range, found " + v.dump());
        return out;
    };
    try {
        if (j->contains("fixedTimestep")) s.fixedTimestep = number((*j)["fixedTimestep"], "fixedTimestep");
        if (j->contains("maximumDeltaTime")) s.maximumDeltaTime = number((*j)["maximumDeltaTime"], "maximumDeltaTime");
        if (j->contains("queriesHitTriggers")) s.queriesHitTriggers = (*j)["queriesHitTriggers"].get<bool>();
        if (j->contains("layers"))
            for (auto it = (*j)["layers"].begin(); it != (*j)["layers"].end(); ++it) {
                // JSON keys are text, so "3" becomes index 3; a key such as "x" makes stoi throw,
                // which fails the load. Slots not named in the file keep the constructor's names.
                int idx = std::stoi(it.key());
                if (idx < 0 || idx > 31) throw std::runtime_error("layer index " + it.key() + " out of range");
                s.layers[idx] = it.value().get<std::string>();
            }
        if (j->contains("tags"))
            for (auto& t : (*j)["tags"]) s.tags.push_back(t.get<std::string>());
        if (j->contains("ignoreCollisions"))
            for (auto& pair : (*j)["ignoreCollisions"]) {
                int a = LayerIndex(pair.at(0)), b = LayerIndex(pair.at(1));
                // Both rows change to keep the matrix symmetric: [3, 11] clears bit 11 of row 3
                // (0xFFFFF7FF) and bit 3 of row 11 (0xFFFFFFF7).
                s.collisionMatrix[a] &= ~(1u << b);
                s.collisionMatrix[b] &= ~(1u << a);
            }
        if (j->contains("referenceResolution")) {
            auto& r = (*j)["referenceResolution"];
            s.referenceResolution = Vec2(number(r.at(0), "referenceResolution"), number(r.at(1), "referenceResolution"));
        }
        if (j->contains("canvasAspect")) {
            s.canvasAspect = number((*j)["canvasAspect"], "canvasAspect");
            if (s.canvasAspect < 0)
                throw std::runtime_error("canvasAspect must be 0 (the whole screen) or a width / height ratio");
        }
    } catch (const std::exception& e) {
        Fail("project settings: " + file + ": " + e.what());
        return false;
    }
    // A zero or negative step is replaced silently, unlike a negative canvasAspect, which fails
    // the load.
    if (s.fixedTimestep <= 0) s.fixedTimestep = 0.02f;
    // s.loadError is empty, so this also clears the reason left by an earlier failure.
    Get() = s;
    return true;
}

// Unused slots are skipped, so an empty name gives -1; a name used twice gives its lowest index.
int ProjectSettings::LayerFromName(std::string_view name) const {
    for (int i = 0; i < 32; ++i)
        if (!layers[i].empty() && layers[i] == name) return i;
    return -1;
}

bool ProjectSettings::LayersCollide(int a, int b) const {
    // Must precede the shift: shifting 32 bits by 32 or more is undefined.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (collisionMatrix[a] >> b) & 1u;
}

bool ProjectSettings::IsTag(std::string_view tag) const {
    if (tag == "Untagged" || tag == "MainCamera" || tag == "Respawn" || tag == "Finish" || tag == "EditorOnly" ||
        tag == "GameController")
        return true;
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

}  // namespace eng
