#pragma once
// A script of timed device events (`daru --input FILE`), one per line:
//   WHEN COMMAND ARGS...      # comment
// WHEN is real seconds since start ("1.5", "1.5s") or a frame number ("f90"); a leading "+"
// counts from the previous line's stamp of the same kind. COMMAND is a device event in the
// text form of InputEvent, or any other command, which is handed to the runner.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

namespace eng {

class InputScript {
public:
    struct Entry {
        bool byFrame = false;
        int64_t frame = 0;   // when byFrame
        double seconds = 0;  // otherwise
        int line = 0;        // 1-based line in the file
        InputEvent event;
    };

    // False, with "line N: why" in *error, on the first malformed line.
    static bool Parse(std::string_view text, InputScript* out, std::string* error);
    static bool Load(const std::string& path, InputScript* out, std::string* error);

    const std::vector<Entry>& entries() const { return entries_; }
    void Add(Entry e) { entries_.push_back(std::move(e)); }

private:
    std::vector<Entry> entries_;
};

}  // namespace eng
