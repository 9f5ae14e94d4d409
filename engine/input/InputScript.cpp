/*
 * Turns script text into a list of timed entries, or stops at the first bad line and gives its
 * number. Load reads the file and hands the text to Parse, which cuts it into lines, strips
 * comments, and lets ParseStamp read the time and InputEvent::Parse the rest. The last stamp is
 * carried from line to line so that relative times can be added to it. Entries keep file order;
 * nothing here sorts them by time.
 */
#include "engine/input/InputScript.h"

#include "engine/core/Runner.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace eng {
namespace {

// Reads one stamp without adding its base: "+f5" gives frame 5 with *relative set, "1.5s" gives
// 1.5 seconds. from_chars must use up the whole word, so "f5x" fails, and negative or non-finite
// values are refused.
bool ParseStamp(std::string_view w, InputScript::Entry* e, bool* relative) {
    *relative = !w.empty() && w.front() == '+';
    if (*relative) w.remove_prefix(1);
    if (!w.empty() && (w.front() == 'f' || w.front() == 'F')) {
        w.remove_prefix(1);
        int64_t n = 0;
        auto r = std::from_chars(w.data(), w.data() + w.size(), n);
        if (w.empty() || r.ec != std::errc() || r.ptr != w.data() + w.size() || n < 0) return false;
        e->byFrame = true;
        e->frame = n;
        return true;
    }
    if (!w.empty() && (w.back() == 's' || w.back() == 'S')) w.remove_suffix(1);
    double s = 0;
    auto r = std::from_chars(w.data(), w.data() + w.size(), s);
    if (w.empty() || r.ec != std::errc() || r.ptr != w.data() + w.size() || !std::isfinite(s) || s < 0) return false;
    e->byFrame = false;
    e->seconds = s;
    return true;
}

}  // namespace

bool InputScript::Parse(std::string_view text, InputScript* out, std::string* error) {
    InputScript script;
    enum class Kind { None, Frame, Seconds } last = Kind::None;
    int64_t lastFrame = 0;
    double lastSeconds = 0;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (!text.empty()) {
        ++lineNo;
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // A comment starts with '#' at the start of the line or after white space.
        for (size_t i = 0; i < line.size(); ++i) {
            // A '#' inside a word is kept: "shot a#1.png # note" loses only the note.
            if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
                line = line.substr(0, i);
                break;
            }
        }
        size_t b = line.find_first_not_of(" \t\r");
        if (b == std::string_view::npos) continue;
        line = line.substr(b);
        size_t sp = line.find_first_of(" \t");
        std::string_view stamp = line.substr(0, sp);
        std::string_view rest = sp == std::string_view::npos ? std::string_view() : line.substr(sp + 1);

        Entry e;
        e.line = lineNo;
        bool relative = false;
        if (!ParseStamp(stamp, &e, &relative))
            return fail("expected a time (seconds, or f and a frame number), not \"" + std::string(stamp) + "\"");
        if (relative) {
            // With no earlier stamp the base is zero. After "f10", "+f5" means frame 15 and
            // another "+f5" frame 20, but "+1s" is refused.
            if (last != Kind::None && last != (e.byFrame ? Kind::Frame : Kind::Seconds))
                return fail("a relative time must follow a stamp of the same kind");
            if (e.byFrame) {
                // Both numbers are non-negative here, so the subtraction cannot overflow, while
                // adding first could.
                if (e.frame > std::numeric_limits<int64_t>::max() - lastFrame) return fail("frame stamp too large");
                e.frame += lastFrame;
            } else {
                e.seconds += lastSeconds;
                if (!std::isfinite(e.seconds)) return fail("time stamp too large");
            }
        }
        if (e.byFrame) last = Kind::Frame, lastFrame = e.frame;
        else last = Kind::Seconds, lastSeconds = e.seconds;

        if (rest.find_first_not_of(" \t\r") == std::string_view::npos) return fail("missing command");
        std::string why;
        if (!InputEvent::Parse(rest, &e.event, &why)) return fail(why);
        // Commands are checked while loading, so a bad one is reported with its line number
        // instead of halfway through playback.
        if (e.event.type == InputEvent::Type::Command && !Runner::CheckCommand(e.event.text, &why)) return fail(why);
        script.entries_.push_back(std::move(e));
    }
    *out = std::move(script);
    return true;
}

bool InputScript::Load(const std::string& path, InputScript* out, std::string* error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        if (error) *error = "cannot read input script " + path + ": it is a directory";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    // An empty file sets the fail bit on ss, not on in, so it passes the test below and loads as a
    // script without entries.
    if (in) ss << in.rdbuf();
    if (!in || in.bad()) {
        if (error) *error = "cannot read input script " + path;
        return false;
    }
    std::string why;
    if (!Parse(ss.str(), out, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

}  // namespace eng
