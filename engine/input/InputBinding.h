#pragma once
// One binding of an action map, as stored in the asset: a control path, or a composite
// ("2DVector", "OneModifier") followed directly by its parts.
#include <string>
#include <vector>

#include "engine/input/InputControl.h"

namespace eng {

struct InputBinding {
    std::string name;  // empty; the composite's name; or the part's name ("up", "modifier", ...)
    std::string id;
    std::string path;  // control path, or on a composite its kind
    std::string interactions, processors, groups;
    std::string action;  // the owning action's name
    bool isComposite = false;
    bool isPartOfComposite = false;

    // What `path` resolves to; empty for composites, empty paths and unknown paths.
    std::vector<InputControl> controls;
};

}  // namespace eng
