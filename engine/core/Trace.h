#pragma once
// Run trace: one JSON object per line with the frame, the real time and the event.
// Emit is a no-op while no trace file is open.
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

using Json = nlohmann::json;

class Trace {
public:
    static bool Open(const std::string& path);  // also captures every log message
    static void Close();
    static bool IsOpen();  // open and written so far
    // A write failed (said once on standard error); the trace is no longer written.
    static bool failed();
    // Writes {"frame":N,"t":seconds,"ev":kind, ...fields}.
    static void Emit(const char* kind, Json fields = Json::object());
};

}  // namespace eng
