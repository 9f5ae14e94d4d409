#pragma once
#include "KRM/Scripts/Tools/KRM_Delegate.h"

namespace KRM {

// State-change callback: (oldStateName, newStateName).
template <class TStateName>
using FSMDelegate = KRM_Delegate<TStateName, TStateName>;

}  // namespace KRM
