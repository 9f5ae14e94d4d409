/*
 * Writes one JSON line per event to a file held in a function-local static, so that callers share
 * one trace. While it is open, a log sink sends log messages through Emit too, and Close removes
 * that sink before closing the file.
 */
#include "engine/core/Trace.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {
namespace {
struct TraceState {
    std::FILE* file = nullptr;
    int sink = 0;
};
TraceState& S() {
    static TraceState s;
    return s;
}
}  // namespace

bool Trace::Open(const std::string& path) {
    Close();
    S().file = std::fopen(path.c_str(), "w");
    if (!S().file) {
        Log::Error("cannot open trace file " + path);
        return false;
    }
    S().sink = Log::AddSink([](LogLevel level, const std::string& text) {
        Emit("log", {{"level", ToString(level)}, {"msg", text}});
    });
    return true;
}

void Trace::Close() {
    if (!S().file) return;
    Log::RemoveSink(S().sink);
    std::fclose(S().file);
    S().file = nullptr;
}

bool Trace::IsOpen() { return S().file != nullptr; }

void Trace::Emit(const char* kind, Json fields) {
    if (!S().file) return;
    Json line = Json::object();
    line["frame"] = Time::frameCount();
    line["t"] = Time::unscaledTime();
    line["ev"] = kind;
    // Copied last, so a field named frame, t or ev replaces the value set above.
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
    std::fputs(text.c_str(), S().file);
    std::fputc('\n', S().file);
    // Flushed per line, so a crash loses no finished line.
    std::fflush(S().file);
}

}  // namespace eng
