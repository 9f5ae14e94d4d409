/*
 * Registers an empty marker script with no behaviour of its own.
 */
#include "_02_Scripts/Player/C_王之护盾.h"

#include "engine/core/Fields.h"

ENG_REGISTER(C_王之护盾);
