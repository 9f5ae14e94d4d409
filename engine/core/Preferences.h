#pragma once
// Key to int, float or string, stored as one JSON file, written atomically on every change
// (temporary file beside the real one, synced, renamed over it, folder synced; a symbolic link is
// written through to its target). A missing or corrupt file gives defaults, a log line, and (if
// corrupt) a kept copy.
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class Preferences {
public:
    // File in $XDG_DATA_HOME/daru, else ~/.local/share/daru, else the working folder.
    static std::string DefaultPath();
    // Opens (reads) the store at `path`; called at start-up and by tests.
    static void Open(const std::string& path);
    static const std::string& path();

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool Save();

    // A larger file is not read: it is damaged (no store of a few keys comes near), kept aside
    // as FILE.corrupt, and defaults are used. Saves that would exceed it are refused.
    static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
    // Whether `path` may be used as the store: missing, or a regular file (through symbolic
    // links). False, with the reason in *why, for a folder, a device, a FIFO or a socket.
    static bool UsablePath(const std::string& path, std::string* why);
};

}  // namespace eng
