#pragma once
// The example's resource root: its designer data lives in assets/ResourceRoots/KRM_Example, so
// its "Mgr_Audio" and "Mgr_Camera" are never the game's files of the same names.
#include <string>
#include <string_view>

#include "engine/core/Resources.h"

namespace KRM::Example {

inline constexpr std::string_view kResourceRoot = "KRM_Example";

// A resource path of the example's root.
inline std::string F_资源路径(std::string_view path) { return eng::Resources::InRoot(kResourceRoot, path); }

}  // namespace KRM::Example
