#pragma once
// Switchable front to the engine's log. The message is any value; KRM::ToText writes it
// ("Null" for an absent object).
#include "engine/core/Log.h"
#include "KRM/Scripts/Tools/KRM_Text.h"

namespace KRM {

class KRM_Log {
public:
    KRM_Log() = delete;

    // Whether the three operations pass their message on (spelt so).
    static inline bool _IsEnbled = true;

    template <class T> static void Log(const T& message) {
        if (_IsEnbled) eng::Log::Info(ToText(message));
    }
    template <class T> static void LogWarning(const T& message) {
        if (_IsEnbled) eng::Log::Warning(ToText(message));
    }
    template <class T> static void LogError(const T& message) {
        if (_IsEnbled) eng::Log::Error(ToText(message));
    }
};

}  // namespace KRM
