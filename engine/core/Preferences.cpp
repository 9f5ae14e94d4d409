/*
 * Keeps preferences in one process-wide JSON value with a separate group for ints, floats and
 * strings. Lookups and changes first make sure a store is open, so the default path is read on
 * first use unless Open was called before. Getters answer from memory, while setters and deletes
 * change memory and then call Save, which replaces the whole file. Open filters what it parsed, so
 * the getters can convert an entry without checking its type again.
 */
#include "engine/core/Preferences.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace eng {
namespace fs = std::filesystem;
namespace {
struct PrefState {
    std::string path;
    Json data = {{"int", Json::object()}, {"float", Json::object()}, {"string", Json::object()}};
    bool opened = false;
    // The file exists but could not be read: it is never written over (its values would be lost).
    bool unreadable = false;
    // Limits the refusal message in Save to one per Open, since every setter would repeat it.
    bool refusalLogged = false;
};
PrefState& S() {
    static PrefState s;
    return s;
}
const char* const kKinds[] = {"int", "float", "string"};

// Open sets the flag before it reads, so a missing or unreadable file is not tried again on each
// call.
void EnsureOpen() {
    if (!S().opened) Preferences::Open(Preferences::DefaultPath());
}

// An integer entry that an int holds (a larger one would read back wrapped).
bool FitsInt(const Json& v) {
    // Unsigned goes first because is_number_integer is true for unsigned values too, and one above
    // the int64_t range would turn negative below. 2147483647 passes, 2147483648 does not.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max());
    if (!v.is_number_integer()) return false;
    auto n = v.get<std::int64_t>();
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

// Keeps the well-formed entries of a parsed file; returns how many were dropped (-1: none usable).
int Accept(const Json& j, Json& out) {
    if (!j.is_object()) return -1;
    // All three groups exist even if the file lacks some, which the getters' lookups rely on.
    out = {{"int", Json::object()}, {"float", Json::object()}, {"string", Json::object()}};
    // An unknown or non-object group counts once, whatever it holds: {"int": {"a": 1, "b": 2.5},
    // "x": {}} gives 2, for "b" and "x".
    int dropped = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string k = it.key();
        if (k != "int" && k != "float" && k != "string") {
            ++dropped;
            continue;
        }
        if (!it.value().is_object()) {
            ++dropped;
            continue;
        }
        for (auto e = it.value().begin(); e != it.value().end(); ++e) {
            const Json& v = e.value();
            // A whole number under "float" is kept, but 2.0 under "int" is dropped because it
            // parses as a float.
            bool ok = (k == "int" && FitsInt(v)) || (k == "float" && v.is_number()) ||
                      (k == "string" && v.is_string());
            if (ok) out[k][e.key()] = v;
            else ++dropped;
        }
    }
    return dropped;
}

// Clears the key from every group, so that a setter leaves it with one type: after SetFloat,
// GetInt on the same key gives its default.
void EraseKey(std::string_view key) {
    for (auto* k : kKinds) S().data[k].erase(std::string(key));
}
}  // namespace

std::string Preferences::DefaultPath() {
    // A variable that is set but empty counts as unset.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/daru/preferences.json";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/daru/preferences.json";
    return "daru-preferences.json";
}

void Preferences::Open(const std::string& path) {
    auto& s = S();
    s.path = path;
    s.opened = true;
    s.unreadable = false;
    s.refusalLogged = false;
    // Values of a previously opened store must not leak into this one; the early returns below
    // leave these empty groups in place.
    s.data = {{"int", Json::object()}, {"float", Json::object()}, {"string", Json::object()}};
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        // A file that is simply absent is the normal first run: no warning, and Save may create
        // it.
        if (!ec) return;
        s.unreadable = true;  // cannot even tell whether it is there
    }
    std::stringstream ss;
    if (!s.unreadable) {
        std::ifstream in(path, std::ios::binary);
        // The directory test is separate because opening a directory as a stream can succeed on
        // some platforms.
        if (fs::is_directory(path, ec) || !in) s.unreadable = true;
        else if (!(ss << in.rdbuf()) && in.bad()) s.unreadable = true;
    }
    if (s.unreadable) {
        Log::Warning("preferences file " + path + " exists but cannot be read; using defaults, and it is not " +
                     "written over (changes last for this run only)");
        return;
    }
    Json parsed, accepted;
    int dropped = -1;
    // Empty text throws here as well, so an empty file is handled as a corrupt one.
    try {
        parsed = Json::parse(ss.str());
        dropped = Accept(parsed, accepted);
    } catch (const std::exception&) {
        dropped = -1;
    }
    if (dropped == 0) {
        s.data = accepted;
        return;
    }
    if (dropped > 0) s.data = accepted;  // the good entries survive
    std::string kept = path + ".corrupt";
    // The copy is made now because the next Save replaces the original. It overwrites an earlier
    // copy, and a failure only shortens the log message.
    fs::copy_file(path, kept, fs::copy_options::overwrite_existing, ec);
    Log::Warning("preferences file " + path +
                 (dropped < 0 ? " is unreadable; using defaults"
                              : " has " + std::to_string(dropped) + " unreadable entries; they are dropped") +
                 (ec ? std::string() : " (the bad file is kept as " + kept + ")"));
}

const std::string& Preferences::path() {
    EnsureOpen();
    return S().path;
}

// Ignores the type: true for a key stored as a string, although GetInt would return its default
// for it.
bool Preferences::HasKey(std::string_view key) {
    EnsureOpen();
    for (auto* k : kKinds)
        if (S().data[k].contains(std::string(key))) return true;
    return false;
}

void Preferences::DeleteKey(std::string_view key) {
    EnsureOpen();
    EraseKey(key);
    Save();
}

void Preferences::DeleteAll() {
    EnsureOpen();
    for (auto* k : kKinds) S().data[k] = Json::object();
    Save();
}

int Preferences::GetInt(std::string_view key, int d) {
    EnsureOpen();
    auto& j = S().data["int"];
    auto it = j.find(std::string(key));
    // The conversion cannot wrap, as Accept drops integers outside the int range and SetInt stores
    // an int.
    return it == j.end() ? d : it->get<int>();
}

float Preferences::GetFloat(std::string_view key, float d) {
    EnsureOpen();
    auto& j = S().data["float"];
    auto it = j.find(std::string(key));
    return it == j.end() ? d : it->get<float>();
}

std::string Preferences::GetString(std::string_view key, std::string_view d) {
    EnsureOpen();
    auto& j = S().data["string"];
    auto it = j.find(std::string(key));
    return it == j.end() ? std::string(d) : it->get<std::string>();
}

// The result of Save is not passed on, so the new value holds in memory even when writing fails.
void Preferences::SetInt(std::string_view key, int v) {
    EnsureOpen();
    EraseKey(key);
    S().data["int"][std::string(key)] = v;
    Save();
}
void Preferences::SetFloat(std::string_view key, float v) {
    EnsureOpen();
    EraseKey(key);
    S().data["float"][std::string(key)] = v;
    Save();
}
void Preferences::SetString(std::string_view key, std::string_view v) {
    EnsureOpen();
    EraseKey(key);
    S().data["string"][std::string(key)] = std::string(v);
    Save();
}

bool Preferences::Save() {
    EnsureOpen();
    auto& s = S();
    if (s.unreadable) {
        if (!s.refusalLogged) Log::Warning("preferences not saved: " + s.path + " could not be read at start");
        s.refusalLogged = true;
        return false;
    }
    std::error_code ec;
    fs::path p(s.path);
    // The error code is not checked: if the folder could not be made, fopen fails just below and
    // reports it.
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    // Written beside the target so that the rename stays within one file system.
    std::string tmp = s.path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        Log::Error("cannot write preferences to " + s.path);
        return false;
    }
    std::string text = s.data.dump(2) + "\n";
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The calls stand before "&& ok" so that they run even after a failed write: the file must be
    // closed, and buffered data may only fail at this point.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    // The rename happens only after a complete write, so until then the old file is intact.
    if (!ok || std::rename(tmp.c_str(), s.path.c_str()) != 0) {
        Log::Error("cannot write preferences to " + s.path);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
