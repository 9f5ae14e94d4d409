/*
 * An engine script that adds nothing to its base class.
 */
#pragma once
#include "engine/core/Script.h"

namespace KRM {

class KRM_SceneManager : public eng::Script {};

}  // namespace KRM
