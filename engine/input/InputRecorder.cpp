/*
 * Writes device events and commands to a text file, one line per entry, each stamped with its
 * frame. Entries after the opening comment go through Line, which does nothing while no file is
 * open or once a write has failed. Fail latches the first error, and the latch outlasts Close
 * until the next Open clears it.
 */
#include "engine/input/InputRecorder.h"

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace eng {

bool InputRecorder::Open(const std::string& path, int screenWidth, int screenHeight) {
    Close();
    failed_ = false;
    path_ = path;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        Log::Error("cannot open input recording " + path);
        return false;
    }
    if (std::fputs("# daru input recording: frame-stamped device events\n", file_) < 0) Fail(errno);
    InputEvent screen;
    screen.type = InputEvent::Type::Screen;
    screen.value = Vec2(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    Write(0, screen);
    return true;
}

void InputRecorder::Close() {
    if (!file_) return;
    // stdio buffers what is written, so a full disk may show up only when fclose flushes; its
    // result has to be checked too.
    if (std::fclose(file_) != 0) Fail(errno);
    file_ = nullptr;
}

void InputRecorder::Fail(int error) {
    if (failed_) return;
    failed_ = true;
    std::fprintf(stderr, "daru: cannot write the input recording %s: %s\n", path_.c_str(), std::strerror(error));
    Log::Error("cannot write the input recording " + path_);
}

void InputRecorder::Line(int64_t frame, const std::string& text) {
    if (!file_ || failed_) return;
    if (std::fprintf(file_, "f%lld %s\n", static_cast<long long>(frame), text.c_str()) < 0) Fail(errno);
}

void InputRecorder::WriteDelta(int64_t frame, float realDelta) {
    InputEvent e;
    e.type = InputEvent::Type::FrameDelta;
    e.value.x = realDelta;
    Write(frame, e);
    if (file_ && !failed_ && std::fflush(file_) != 0) Fail(errno);  // a session that crashes still leaves its events
}

void InputRecorder::Write(int64_t frame, const InputEvent& e) { Line(frame, e.ToString()); }

void InputRecorder::WriteCommand(int64_t frame, const std::string& command) {
    // A line break inside the command would split it into two script lines, the second without a
    // stamp, so "a\nb" is written as "a b".
    std::string line = command;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    Line(frame, line);
}

}  // namespace eng
