/*
 * Registers the scene manager script with the engine; no logic here.
 */
#include "KRM/Scripts/Tools/KRM_SceneManager.h"

#include "engine/core/Registry.h"

ENG_REGISTER(KRM::KRM_SceneManager);
