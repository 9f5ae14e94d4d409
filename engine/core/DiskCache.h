#pragma once
// Entries the engine makes from data (synthesised clips, pictures drawn from shapes) kept on disk,
// so that each is made once per machine, not at every start. An entry is keyed by the full text
// of what makes it and by the maker's version; one that is missing, stale or damaged reads as
// missing and is made again. Nothing depends on the cache: when its folder cannot be made or
// written, entries are made as they would be without it.
//
// One file per entry, `<folder>/<hash of the key text>.<extension>`; the folder is
// $XDG_CACHE_HOME/daru/<kind> (an absolute XDG_CACHE_HOME only), else ~/.cache/daru/<kind>, else
// none (no home folder). Header (native byte order): magic, maker's version, element count, key
// text length, checksum of the key text and the data; then the key text and the data.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace eng {

class DiskCache {
public:
    static constexpr size_t kHeaderBytes = 8 + 8 + 8 + 8 + 8;

    DiskCache(std::string kind, const char (&magic)[9], uint64_t version, std::string extension);

    // The folder of the entries: the one set by SetFolder, else the environment's; "" when the
    // cache is off (set so, or no home folder).
    std::string Folder() const;
    // Sets the folder; "" turns the cache off. UseDefaultFolder goes back to the environment's.
    void SetFolder(std::string dir);
    void UseDefaultFolder();

    // The file of the entry for a key text, in Folder(); "" when the cache is off.
    std::string EntryPath(const std::string& keyText) const;

    // Reads the entry at `path` into `out` (count elements of `elementBytes`); false unless it
    // holds exactly that many for `keyText`, undamaged (`out` is then left with unknown bytes).
    bool Load(const std::string& path, const std::string& keyText, size_t count, size_t elementBytes, void* out) const;
    // Writes the entry (a temporary file renamed into place, so a reader never sees half of one
    // and writers racing for one entry are safe); false when it cannot. Thread-safe.
    bool Store(const std::string& path, const std::string& keyText, const void* data, size_t count,
               size_t elementBytes) const;

private:
    std::string kind_, extension_;
    char magic_[8];
    uint64_t version_;
    std::optional<std::string> folder_;
};

}  // namespace eng
