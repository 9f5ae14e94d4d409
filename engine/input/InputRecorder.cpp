/*
 * Writes input events to a text file, one per line, each behind an "f" and its frame number. The
 * event writers all end in Line, which does nothing while no file is open.
 */
#include "engine/input/InputRecorder.h"

#include "engine/core/Log.h"

namespace eng {

bool InputRecorder::Open(const std::string& path, int screenWidth, int screenHeight) {
    Close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        Log::Error("cannot open input recording " + path);
        return false;
    }
    // The script parser drops lines starting with '#'.
    std::fputs("# daru input recording: frame-stamped device events\n", file_);
    // Stamped with frame 0 and written first, so a replay gets the size before later events.
    InputEvent screen;
    screen.type = InputEvent::Type::Screen;
    screen.value = Vec2(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    Write(0, screen);
    return true;
}

void InputRecorder::Close() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
}

void InputRecorder::Line(int64_t frame, const std::string& text) {
    if (!file_) return;
    std::fprintf(file_, "f%lld %s\n", static_cast<long long>(frame), text.c_str());
}

void InputRecorder::WriteDelta(int64_t frame, float realDelta) {
    InputEvent e;
    e.type = InputEvent::Type::FrameDelta;
    e.value.x = realDelta;
    Write(frame, e);
    if (file_) std::fflush(file_);  // a session that crashes still leaves its events
}

void InputRecorder::Write(int64_t frame, const InputEvent& e) { Line(frame, e.ToString()); }

void InputRecorder::WriteCommand(int64_t frame, const std::string& command) {
    std::string line = command;
    // A line break would split the command, and its tail would be read as a line with its own
    // stamp.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    Line(frame, line);
}

}  // namespace eng
