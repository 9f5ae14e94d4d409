#include "_02_Scripts/UI/UI_Pause.h"

#include "engine/core/Fields.h"

ENG_REGISTER(UI_Pause);
