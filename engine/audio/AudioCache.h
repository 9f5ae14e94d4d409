#pragma once
// Synthesised clips kept on disk, so a recipe is rendered once per machine, not at every start.
// An entry is keyed by the recipe's full text and the synthesiser's version; one that is missing,
// stale or damaged reads as missing and the clip renders again. The game never depends on the
// cache: when its folder cannot be made or written, clips render as they would without it.
// Format, key and folder: docs/audio.md; the files are a DiskCache's.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/core/DiskCache.h"

namespace eng {

class AudioCache {
public:
    // The folder of the entries: the one set by SetFolder, else $XDG_CACHE_HOME/daru/audio, else
    // ~/.cache/daru/audio; "" when the cache is off (set so, or no home folder).
    static std::string Folder();
    // Sets the folder; "" turns the cache off. UseDefaultFolder goes back to the environment's.
    static void SetFolder(std::string dir);
    static void UseDefaultFolder();

    // The text a recipe is keyed by: the synthesiser's version and every field of the recipe.
    static std::string KeyText(const Synth::Recipe& recipe);
    // The file of the entry for a key text, in Folder(); "" when the cache is off.
    static std::string EntryPath(const std::string& keyText);

    // Reads the entry at `path` into `out`; false (and `out` empty) unless it holds exactly
    // `frames` samples for `keyText`, undamaged.
    static bool Load(const std::string& path, const std::string& keyText, size_t frames, std::vector<float>& out);
    // Writes the entry (a temporary file renamed into place, so a reader never sees half of
    // one and writers racing for one entry are safe); false when it cannot. Thread-safe.
    static bool Store(const std::string& path, const std::string& keyText, const std::vector<float>& samples);

    // An entry (DiskCache.h, magic "DARUCLP1"): a header, the key text and the samples.
    static constexpr size_t kHeaderBytes = DiskCache::kHeaderBytes;
};

}  // namespace eng
