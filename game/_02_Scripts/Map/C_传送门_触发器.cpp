/*
 * Registers the relay type, whose event forwarding is inline in its header.
 */
#include "_02_Scripts/Map/C_传送门_触发器.h"

#include "engine/core/Registry.h"

ENG_REGISTER(C_传送门_触发器);
