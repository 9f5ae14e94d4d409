#pragma once
// Marks the Daru's shield picture; the shield itself is a flag of the state data.
#include "engine/core/Script.h"

class C_王之护盾 : public eng::Script {};
