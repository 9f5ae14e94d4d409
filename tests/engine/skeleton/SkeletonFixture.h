#pragma once
// A small skeleton for the tests, loaded through the asset reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/skeleton/SkeletonData.h"

namespace skeleton_test {

// root -> arm (x 1, rotated 10) -> hand (x 2). Slots: body (root), face (arm).
// walk 1 s: arm turns 0..90, "step" at 0.25 and 0.75. idle 2 s: arm moves 0..4 along x.
// jump 0.5 s: root rises 0..1, "land" at its end. hide 0.5 s: face hidden and fading.
inline const char* kTestSkeleton = R"({
  "type": "SkeletonData", "name": "test", "defaultMix": 0.2,
  "mixes": [{"from": "walk", "to": "idle", "duration": 0.4}],
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 1, "rotation": 10},
    {"name": "hand", "parent": "arm", "x": 2}
  ],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "box"},
    {"name": "face", "bone": "arm", "attachment": "face", "color": [1, 1, 1, 0.5]}
  ],
  "skins": [
    {"name": "default", "attachments": [
      {"slot": "body", "name": "box", "shape": "rect", "size": [2, 1], "color": "#ff0000"}]},
    {"name": "happy", "attachments": [
      {"slot": "face", "name": "face", "shape": "circle", "radius": 0.5, "color": "#00ff00"}]},
    {"name": "sad", "attachments": [
      {"slot": "face", "name": "face", "shape": "polygon", "points": [[0, 0], [1, 0], [0, 1]]}]}
  ],
  "animations": [
    {"name": "walk", "duration": 1, "bones": [{"bone": "arm", "rotate": [[0, 0], [1, 90]]}],
     "events": [{"time": 0.75, "name": "step", "int": 2}, {"time": 0.25, "name": "step", "int": 1}]},
    {"name": "idle", "duration": 2, "bones": [{"bone": "arm", "translate": [[0, 0, 0], [2, 4, 0]]}]},
    {"name": "jump", "bones": [{"bone": "root", "translate": [[0, 0, 0], [0.5, 0, 1]]}],
     "events": [{"time": 0.5, "name": "land"}]},
    {"name": "hide", "duration": 0.5,
     "slots": [{"slot": "face", "attachment": [[0, null]], "color": [[0, 1, 0, 0, 1], [0.5, 1, 0, 0, 0]]}]}
  ]
})";

inline std::shared_ptr<eng::SkeletonData> Load(const std::string& text, std::vector<std::string>* errorsOut = nullptr) {
    std::vector<std::string> errors;
    auto asset = eng::Resources::AssetFromJson(eng::Json::parse(text), "test.json", errors);
    if (errorsOut) *errorsOut = errors;
    else
        for (auto& e : errors) ADD_FAILURE() << e;
    return std::dynamic_pointer_cast<eng::SkeletonData>(asset);
}

inline std::shared_ptr<eng::SkeletonData> TestData() { return Load(kTestSkeleton); }

}  // namespace skeleton_test
