/*
 * Turns a key text into a file path and keeps one entry there. A caller gets the path from
 * EntryPath, tries Load, and on false makes the data and passes it to Store with the same path and
 * key. The hash only names the file; the full key text inside it decides whether the entry
 * matches. The folder is worked out at each EntryPath call, so changing it does not affect paths
 * already handed out.
 */
#include "engine/core/DiskCache.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace eng {
namespace {

// File names come from this hash, so any change to it leaves existing entries unfound.
uint64_t Fnv1a(const std::string& s) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// A fast checksum of bytes: four lanes of 64-bit words, each mixed by a multiply, then folded.
uint64_t Checksum(const void* data, size_t n, uint64_t h) {
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    // Different starting values make equal words count differently in each lane.
    uint64_t lane[4] = {h, h ^ 1, h ^ 2, h ^ 3};
    const unsigned char* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 32 <= n; i += 32)
        for (int k = 0; k < 4; ++k) {
            uint64_t w;
            std::memcpy(&w, p + i + 8 * k, 8);
            lane[k] = (lane[k] ^ w) * kMul;
            // A multiply carries bits only upwards; the shift brings high bits back down.
            lane[k] ^= lane[k] >> 29;
        }
    // The tail goes to the first lane: of 70 bytes, two rounds take 64 and this takes 6.
    for (; i < n; ++i) lane[0] = (lane[0] ^ p[i]) * kMul;
    uint64_t out = n;
    for (uint64_t l : lane) {
        out = (out ^ l) * kMul;
        out ^= out >> 31;
    }
    return out;
}

// The key's checksum seeds the data's, so the result depends on both.
uint64_t EntryChecksum(const std::string& keyText, const void* data, size_t bytes) {
    return Checksum(data, bytes, Checksum(keyText.data(), keyText.size(), 0));
}

// Written to disk as it lies in memory: 8 + 4 * 8 = 40 bytes, with no padding.
struct Header {
    char magic[8];
    uint64_t version, count, keyBytes, checksum;
};
static_assert(sizeof(Header) == DiskCache::kHeaderBytes);

// Owns the handle, which is null when opening failed. Whoever closes it early must null it, or the
// destructor closes it again.
struct File {
    std::FILE* f = nullptr;
    File(const std::string& path, const char* mode) : f(std::fopen(path.c_str(), mode)) {}
    ~File() {
        if (f) std::fclose(f);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
};

}  // namespace

DiskCache::DiskCache(std::string kind, const char (&magic)[9], uint64_t version, std::string extension)
    : kind_(std::move(kind)), extension_(std::move(extension)), version_(version) {
    std::memcpy(magic_, magic, sizeof magic_);
}

std::string DiskCache::Folder() const {
    // A set but empty folder means off, which differs from unset, where the environment decides.
    if (folder_) return *folder_;
    // XDG: a relative XDG_CACHE_HOME is ignored.
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && x[0] == '/') return std::string(x) + "/daru/" + kind_;
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.cache/daru/" + kind_;
    return {};
}

void DiskCache::SetFolder(std::string dir) { folder_ = std::move(dir); }
void DiskCache::UseDefaultFolder() { folder_.reset(); }

std::string DiskCache::EntryPath(const std::string& keyText) const {
    const std::string dir = Folder();
    if (dir.empty()) return {};
    char name[40];
    std::snprintf(name, sizeof name, "%016llx.", static_cast<unsigned long long>(Fnv1a(keyText)));
    return dir + "/" + name + extension_;
}

bool DiskCache::Load(const std::string& path, const std::string& keyText, size_t count, size_t elementBytes,
                     void* out) const {
    if (path.empty()) return false;
    File file(path, "rb");
    if (!file.f) return false;
    Header h{};
    if (std::fread(&h, sizeof h, 1, file.f) != 1) return false;
    if (std::memcmp(h.magic, magic_, sizeof magic_) != 0 || h.version != version_ || h.count != count ||
        h.keyBytes != keyText.size())
        return false;
    std::string key(keyText.size(), '\0');
    if (!key.empty() && std::fread(key.data(), 1, key.size(), file.f) != key.size()) return false;
    // Two keys with one hash share a file; the one not stored there reads as missing.
    if (key != keyText) return false;
    const size_t bytes = count * elementBytes;
    const bool whole = bytes == 0 || std::fread(out, 1, bytes, file.f) == bytes;
    // A byte left after the data also makes the entry invalid.
    return whole && std::fgetc(file.f) == EOF && EntryChecksum(keyText, out, bytes) == h.checksum;
}

bool DiskCache::Store(const std::string& path, const std::string& keyText, const void* data, size_t count,
                      size_t elementBytes) const {
    if (path.empty()) return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error is dropped, since a missing folder shows up when the file fails to open.
    fs::create_directories(fs::path(path).parent_path(), ec);
    // A name of this writer's own: the process and a counter.
    static std::atomic<unsigned> counter{0};
    // The process id separates processes and the counter separates threads. It stays in the
    // entry's folder because a rename cannot cross file systems.
    const std::string tmp = path + "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
    const size_t bytes = count * elementBytes;
    Header h{};
    std::memcpy(h.magic, magic_, sizeof magic_);
    h.version = version_;
    h.count = count;
    h.keyBytes = keyText.size();
    h.checksum = EntryChecksum(keyText, data, bytes);
    bool ok = false;
    {
        File file(tmp, "wb");
        if (!file.f) return false;
        ok = std::fwrite(&h, sizeof h, 1, file.f) == 1 &&
             std::fwrite(keyText.data(), 1, keyText.size(), file.f) == keyText.size() &&
             (bytes == 0 || std::fwrite(data, 1, bytes, file.f) == bytes) && std::fflush(file.f) == 0;
        // Buffered writes can fail as late as the close, so its result counts too, and it comes
        // before the rename.
        if (std::fclose(file.f) != 0) ok = false;
        file.f = nullptr;
    }
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    // Reached when a write, the close or the rename failed; the temporary file must not pile up.
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

}  // namespace eng
