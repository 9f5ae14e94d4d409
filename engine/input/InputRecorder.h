#pragma once
// Writes the device events of a session (`daru --record FILE`) in the input script format,
// stamped with frame numbers, with each frame's real delta ("fN dt S"), so that the file
// replays headless to the same result.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/input/InputEvent.h"

namespace eng {

class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder() { Close(); }
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Starts the file with a comment and the screen size.
    bool Open(const std::string& path, int screenWidth, int screenHeight);
    void Close();
    bool isOpen() const { return file_ != nullptr; }
    // A write failed (said once on standard error); nothing more is written.
    bool failed() const { return failed_; }

    void WriteDelta(int64_t frame, float realDelta);
    void Write(int64_t frame, const InputEvent& e);
    // Any other line, e.g. a command the runner wants in the replay.
    void WriteCommand(int64_t frame, const std::string& command);

private:
    void Line(int64_t frame, const std::string& text);
    void Fail(int error);
    std::FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
};

}  // namespace eng
