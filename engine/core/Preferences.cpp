/*
 * Keeps int, float and string values in one process-wide state that is loaded from a JSON file on
 * first use and written back whole after each change. Accessors open the default file unless Open
 * was called earlier, so a program with its own path calls Open first. The copy in memory is the
 * one that counts during a run: after a failed save the new value can still be read. A damaged
 * file is kept under a .corrupt name where possible, while one that cannot be read blocks saving.
 * The state has no lock, so callers on several threads must take turns.
 */
#include "engine/core/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace eng {
namespace fs = std::filesystem;
namespace {
struct PrefState {
    std::string path;
    // The three kinds are present as objects at all times; Open, Accept and DeleteAll keep it so,
    // and the accessors index them without checking.
    Json data = {{"int", Json::object()}, {"float", Json::object()}, {"string", Json::object()}};
    bool opened = false;
    // The file exists but could not be read: it is never written over (its values would be lost).
    bool unreadable = false;
    bool refusalLogged = false;
    bool failureSaid = false;  // a failed save is said once on standard error
};
// Created on first call, so it also works from the initialisers of other static objects.
PrefState& S() {
    static PrefState s;
    return s;
}
const char* const kKinds[] = {"int", "float", "string"};

void EnsureOpen() {
    if (!S().opened) Preferences::Open(Preferences::DefaultPath());
}

// An integer entry that an int holds (a larger one would read back wrapped).
bool FitsInt(const Json& v) {
    // Unsigned values are tested on their own because a very large one would turn negative when
    // read as signed. 3000000000 is refused here for exceeding 2147483647, while -5 goes on to the
    // signed test.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max());
    if (!v.is_number_integer()) return false;
    auto n = v.get<std::int64_t>();
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

// A float entry that a float holds (1e300 would be undefined when converted).
bool FitsFloat(const Json& v) {
    float unused = 0;
    return detail::NumberToFloat(v, unused);
}

// The file a path names, through symbolic links (a link is written through, never replaced).
fs::path Target(const fs::path& path) {
    fs::path p = path;
    std::error_code ec;
    // The hop limit ends a loop of links. A link to a missing file yields the name it points to,
    // so a save creates the file there.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        // A relative link counts from the folder of the link: /cfg/prefs.json pointing to
        // data/p.json gives /cfg/data/p.json.
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p;
}

// Synced to the disk before the rename makes it the store, so that a crash leaves the old file
// or the new one, never a short one.
bool SyncFolder(const fs::path& dir) {
    // The rename is an entry in the folder, so the folder needs its own sync. An empty path comes
    // from a bare file name and means the current folder.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Keeps the well-formed entries of a parsed file; returns how many were dropped (-1: none usable).
int Accept(const Json& j, Json& out) {
    if (!j.is_object()) return -1;
    out = {{"int", Json::object()}, {"float", Json::object()}, {"string", Json::object()}};
    int dropped = 0;
    // An unknown top-level key or a kind that is not an object counts as one drop, whatever it
    // holds. {"int": {"a": 1, "b": "x"}, "misc": {}} keeps a and returns 2.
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
            bool ok = (k == "int" && FitsInt(v)) || (k == "float" && FitsFloat(v)) ||
                      (k == "string" && v.is_string());
            if (ok) out[k][e.key()] = v;
            else ++dropped;
        }
    }
    return dropped;
}

// Setters clear the key from all kinds first, so after SetFloat a key that used to be an int is no
// longer found by GetInt.
void EraseKey(std::string_view key) {
    for (auto* k : kKinds) S().data[k].erase(std::string(key));
}
}  // namespace

// A variable that is set but empty counts as unset. The last resort is relative to the working
// directory.
std::string Preferences::DefaultPath() {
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
    s.failureSaid = false;
    s.data = {{"int", Json::object()}, {"float", Json::object()}, {"string", Json::object()}};
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // A missing file is the normal first run: nothing is logged and the first save creates it.
    if (st.type() == fs::file_type::not_found) return;
    if (st.type() == fs::file_type::none) s.unreadable = true;  // cannot even tell whether it is there
    // Only a regular file is read: a FIFO would block, a device is not ours.
    if (!s.unreadable && !fs::is_regular_file(st)) s.unreadable = true;
    if (!s.unreadable) {
        // Checked before reading, so a huge file is not pulled into memory. The link target is
        // what gets moved, so a symbolic link stays in place.
        const std::uintmax_t size = fs::file_size(path, ec);
        if (!ec && size > Preferences::kMaxFileBytes) {
            std::string kept = path + ".corrupt";
            fs::rename(Target(path), kept, ec);
            Log::Warning("preferences file " + path + " is " + std::to_string(size) + " bytes, over the " +
                         std::to_string(Preferences::kMaxFileBytes) + " a store may have: it is damaged; using defaults" +
                         (ec ? std::string() : " (the bad file is kept as " + kept + ")"));
            return;
        }
    }
    std::stringstream ss;
    if (!s.unreadable) {
        std::ifstream in(path, std::ios::binary);
        // Inserting an empty file also fails, because no characters arrive, so the input stream
        // must be bad as well before the file counts as unreadable. An empty file then fails to
        // parse and is handled as damaged.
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
    // The next save replaces the original with the accepted entries alone, so the copy is where
    // dropped ones survive. An earlier .corrupt file is overwritten.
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
    // The conversion cannot wrap: Accept admits only integers that fit and SetInt stores an int. A
    // key held as another kind gives the default.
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
        if (!s.refusalLogged) {
            const std::string message = "preferences not saved: " + s.path + " could not be read at start";
            Log::Warning(message);
            std::fprintf(stderr, "daru: %s\n", message.c_str());
        }
        s.refusalLogged = true;
        return false;
    }
    const fs::path target = Target(s.path);
    std::string why;
    std::string text = s.data.dump(2) + "\n";
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // The temporary file sits beside the target because a rename replaces a file in one step only
    // within one file system.
    const std::string tmp = target.string() + ".tmp";
    // Open would set aside a larger file as damaged, so it is refused here and the previous store
    // stays.
    if (text.size() > kMaxFileBytes) {
        why = "the store would exceed " + std::to_string(kMaxFileBytes) + " bytes";
    } else if (std::FILE* f = std::fopen(tmp.c_str(), "wb")) {
        bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        // ok stands last so that each step runs even after a failure; fclose in particular must
        // run to release the file.
        ok = std::fflush(f) == 0 && ok;
        ok = ::fsync(::fileno(f)) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
        if (!ok) why = "writing failed";
        else if (std::rename(tmp.c_str(), target.c_str()) != 0) why = "cannot replace it";
        else SyncFolder(target.parent_path());
        // After a successful rename why is empty and the temporary name is gone; on failure the
        // old store is still in place.
        if (!why.empty()) std::remove(tmp.c_str());
    } else {
        why = "cannot create " + tmp;
    }
    if (why.empty()) return true;
    const std::string message = "cannot save preferences to " + s.path + ": " + why;
    Log::Error(message);
    if (!s.failureSaid) std::fprintf(stderr, "daru: %s\n", message.c_str());
    s.failureSaid = true;
    return false;
}

bool Preferences::UsablePath(const std::string& path, std::string* why) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // A missing file is usable since a save can create it. A path whose status cannot be
    // determined passes too; Open then marks it unreadable.
    if (!fs::exists(st) || fs::is_regular_file(st)) return true;
    if (why) {
        switch (st.type()) {
            case fs::file_type::directory: *why = path + " is a folder, not a file"; break;
            case fs::file_type::fifo: *why = path + " is a FIFO, not a regular file"; break;
            case fs::file_type::socket: *why = path + " is a socket, not a regular file"; break;
            case fs::file_type::block:
            case fs::file_type::character: *why = path + " is a device, not a regular file"; break;
            default: *why = path + " is not a regular file"; break;
        }
    }
    return false;
}

}  // namespace eng
