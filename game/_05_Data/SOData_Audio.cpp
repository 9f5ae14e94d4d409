/*
 * Registers the sound table's asset type; the header binds its dictionary.
 */
#include "_05_Data/SOData_Audio.h"

#include "engine/core/Registry.h"

ENG_REGISTER(SOData_Audio);
