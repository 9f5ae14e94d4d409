/*
 * Keeps rendered clips as float samples in one shared DiskCache. A caller turns a recipe into its
 * key text with KeyText, gets the file from EntryPath, and passes both to Load, or to Store after
 * rendering.
 */
#include "engine/audio/AudioCache.h"

#include <cstdint>

#include "engine/core/DiskCache.h"
#include "engine/core/SceneObject.h"  // completes the types Fields.h uses
#include "engine/core/Fields.h"

namespace eng {
namespace {

DiskCache& Cache() {
    static DiskCache cache("audio", "DARUCLP1", static_cast<uint64_t>(Synth::kVersion), "clip");
    return cache;
}

}  // namespace

std::string AudioCache::Folder() { return Cache().Folder(); }
void AudioCache::SetFolder(std::string dir) { Cache().SetFolder(std::move(dir)); }
void AudioCache::UseDefaultFolder() { Cache().UseDefaultFolder(); }

// The recipe's own Bind writes its fields into JSON, so a field that Bind leaves out does not
// change the key.
std::string AudioCache::KeyText(const Synth::Recipe& recipe) {
    Json j = Json::object();
    FieldContext ctx;
    Fields f = Fields::Writer(j, ctx);
    Synth::Recipe copy = recipe;  // Bind is both ways, so not const
    copy.Bind(f);
    return "synth " + std::to_string(Synth::kVersion) + " " + j.dump();
}

std::string AudioCache::EntryPath(const std::string& keyText) { return Cache().EntryPath(keyText); }

bool AudioCache::Load(const std::string& path, const std::string& keyText, size_t frames, std::vector<float>& out) {
    // DiskCache fills a caller's buffer, so it is sized first; a failed read clears it, leaving no
    // zeros to pass for sound.
    out.assign(frames, 0.0f);
    if (Cache().Load(path, keyText, frames, sizeof(float), out.data())) return true;
    out.clear();
    return false;
}

bool AudioCache::Store(const std::string& path, const std::string& keyText, const std::vector<float>& samples) {
    return Cache().Store(path, keyText, samples.data(), samples.size(), sizeof(float));
}

}  // namespace eng
