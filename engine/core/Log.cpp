/*
 * Sends each message to two independent outputs: the console, if the switch is on, and the
 * registered sinks either way. The switch, the id counter and the sinks live in one shared state
 * behind State(). LogCapture is a sink bound to the lifetime of an object, which then searches
 * what it has gathered.
 */
#include "engine/core/Log.h"

#include "engine/core/Trace.h"

#include <cstdio>
#include <map>

namespace eng {
namespace {
struct LogState {
    bool enabled = true;
    int nextId = 1;
    std::map<int, Log::Sink> sinks;
};
// Built on first use, so a static initialiser in another file can already log.
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Info(std::string_view m) { Write(LogLevel::Info, m); }
void Log::Warning(std::string_view m) { Write(LogLevel::Warning, m); }
void Log::Error(std::string_view m) { Write(LogLevel::Error, m); }

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::string text(message);
    if (s.enabled) {
        std::fprintf(level == LogLevel::Info ? stdout : stderr, "[%s] %s\n", ToString(level), text.c_str());
        std::fflush(level == LogLevel::Info ? stdout : stderr);
    }
    if (s.sinks.empty()) return;
    // Copy so a sink may add or remove sinks.
    auto sinks = s.sinks;
    // Ids ascend, so sinks run in the order they were added. One removed by an earlier sink still
    // gets this message; one added meanwhile does not.
    for (auto& [id, sink] : sinks) sink(level, text);
}

void Log::SetEnabled(bool enabled) {
    State().enabled = enabled;
    Trace::Emit("log_switch", {{"enabled", enabled}});
}
bool Log::Enabled() { return State().enabled; }

int Log::AddSink(Sink sink) {
    auto& s = State();
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }

LogCapture::LogCapture() {
    id_ = Log::AddSink([this](LogLevel l, const std::string& t) { entries_.push_back({l, t}); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

int LogCapture::Count(LogLevel level, std::string_view needle) const {
    int n = 0;
    for (auto& e : entries_)
        if (e.level == level && e.text.find(needle) != std::string::npos) ++n;
    return n;
}

bool LogCapture::Contains(std::string_view needle) const {
    for (auto& e : entries_)
        if (e.text.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace eng
