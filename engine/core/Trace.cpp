/*
 * Writes run events as JSON lines to one process-wide file. Open attaches a log sink that routes
 * messages through Emit, and Close detaches it before closing the file. After a write error the
 * state stays failed, and Emit drops events until the next Open.
 */
#include "engine/core/Trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {
namespace {
struct TraceState {
    std::FILE* file = nullptr;
    std::string path;
    int sink = 0;
    bool failed = false;
};
TraceState& S() {
    static TraceState s;
    return s;
}

// The first failed write is said once on standard error; the trace then stops (the runner ends
// the run with its own exit code).
void Fail(int error) {
    auto& s = S();
    if (s.failed) return;
    s.failed = true;
    std::fprintf(stderr, "daru: cannot write the trace to %s: %s\n", s.path.c_str(), std::strerror(error));
}
}  // namespace

bool Trace::Open(const std::string& path) {
    // Ends a trace that is still open, so its sink is gone before a new one is added and messages
    // are not recorded twice.
    Close();
    S().failed = false;
    S().path = path;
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
    auto& s = S();
    if (!s.file) return;
    Log::RemoveSink(s.sink);
    if (std::fclose(s.file) != 0) Fail(errno);
    s.file = nullptr;
}

bool Trace::IsOpen() { return S().file != nullptr && !S().failed; }
bool Trace::failed() { return S().failed; }

void Trace::Emit(const char* kind, Json fields) {
    auto& s = S();
    if (!s.file || s.failed) return;
    Json line = Json::object();
    line["frame"] = Time::frameCount();
    line["t"] = Time::unscaledTime();
    line["ev"] = kind;
    // Copied last, so a field named frame, t or ev replaces the standard value.
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    // Indent -1 keeps the record on one line; `replace` substitutes invalid UTF-8, where the
    // default handler would throw.
    std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
    text.push_back('\n');
    if (std::fwrite(text.data(), 1, text.size(), s.file) != text.size() || std::fflush(s.file) != 0) Fail(errno);
}

}  // namespace eng
