/*
 * Registers the sound table asset type with the engine's registry.
 */
#include "KRM/KRM_Example/_02_Scripts/Manager/SOData_Audio.h"

#include "engine/core/Registry.h"

ENG_REGISTER(KRM::Example::SOData_Audio);
