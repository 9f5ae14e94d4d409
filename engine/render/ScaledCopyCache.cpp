/*
 * Decides for each requested scaling whether to hand out a stored copy, build one, or leave the
 * caller to draw it scaled. Find only notes a new key and builds on a close repeat, once MakeRoom
 * has found space under the byte budget. The frame counter that BeginFrame advances drives both
 * that test and the eviction, so BeginFrame has to run once a frame. Code that adds or removes
 * copies keeps bytes_ in step.
 */
#include "engine/render/ScaledCopyCache.h"

#include <algorithm>
#include <vector>

namespace eng {

size_t ScaledCopyCache::Hash::operator()(const Key& k) const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    };
    mix(k.texture);
    mix(k.version);
    // Going through uint32_t keeps a negative coordinate from sign-extending over the one in the
    // upper half.
    mix(uint64_t(uint32_t(k.src.x0)) | uint64_t(uint32_t(k.src.y0)) << 32);
    mix(uint64_t(uint32_t(k.src.x1)) | uint64_t(uint32_t(k.src.y1)) << 32);
    mix(uint64_t(uint32_t(k.w)) | uint64_t(uint32_t(k.h)) << 32);
    mix(uint64_t(k.filter));
    return static_cast<size_t>(h);
}

const PixelImage* ScaledCopyCache::Find(const Key& key, const PixelImage& src) {
    if (key.w <= 0 || key.h <= 0 || int64_t(key.w) * key.h > largest_) return nullptr;
    auto [it, added] = entries_.try_emplace(key);
    Entry& e = it->second;
    // Read before it is overwritten: a key asked for in frames 10 and 11 is built in 11, one asked
    // for in 10 and 12 is not built in 12.
    const int64_t previous = e.lastFrame;
    e.lastFrame = frame_;
    if (added) return nullptr;
    if (e.built) return &e.image;
    // Asked for again only after a pause (an animated size that comes round again): a copy would
    // cost more than the scaled draws it saves.
    if (frame_ - previous > 1) return nullptr;
    const size_t need = size_t(key.w) * key.h * 4 + size_t(key.h) * 8;
    if (!MakeRoom(need)) return nullptr;
    e.image = Rasterizer::Scale(src, key.src, key.w, key.h, key.filter);
    e.built = true;
    bytes_ += e.image.bytes();
    return &e.image;
}

bool ScaledCopyCache::RowsUniform(const Key& key, const PixelImage& src) {
    // Size and filter are fixed so that all scalings of one source rectangle share the answer.
    const Key k{key.texture, key.version, key.src, 0, 0, RasterFilter::Nearest};
    if (auto it = rowsUniform_.find(k); it != rowsUniform_.end()) return it->second;
    const PixelRect r = key.src.Intersect({0, 0, src.w, src.h});
    bool uniform = !r.empty();
    for (int y = r.y0; y < r.y1 && uniform; ++y) {
        const uint32_t* row = src.Row(y);
        uniform = std::all_of(row + r.x0 + 1, row + r.x1, [&](uint32_t p) { return p == row[r.x0]; });
    }
    if (rowsUniform_.size() >= 4096) rowsUniform_.clear();  // pictures and versions come and go
    rowsUniform_.emplace(k, uniform);
    return uniform;
}

void ScaledCopyCache::BeginFrame() {
    ++frame_;
    // The sweep runs every 30 frames, so an unused entry goes 121 to 150 frames after its last
    // request.
    if (frame_ % 30 == 0)
        Drop([](const Entry& e, int64_t frame) { return frame - e.lastFrame <= kKeepFrames; });
}

void ScaledCopyCache::SetScreenSize(int width, int height) {
    const int64_t screen = int64_t(std::max(0, width)) * std::max(0, height);
    largest_ = std::clamp(screen, kMinLargest, kMaxLargest);
}

void ScaledCopyCache::Clear() {
    entries_.clear();
    rowsUniform_.clear();
    bytes_ = 0;
}

void ScaledCopyCache::Drop(bool (*keep)(const Entry&, int64_t)) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (keep(it->second, frame_)) {
            ++it;
        } else {
            bytes_ -= it->second.image.bytes();
            it = entries_.erase(it);
        }
    }
}

// Frees copies not used in this frame, least recently used first, until `need` more bytes fit.
bool ScaledCopyCache::MakeRoom(size_t need) {
    if (need > kBudgetBytes) return false;
    if (bytes_ + need <= kBudgetBytes) return true;
    std::vector<std::pair<int64_t, const Key*>> old;
    // Entries of the current frame are spared: pointers Find returned in this frame stay valid,
    // and so does the entry Find is filling while it calls this.
    for (auto& [k, e] : entries_)
        if (e.built && e.lastFrame < frame_) old.push_back({e.lastFrame, &k});
    std::sort(old.begin(), old.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [frame, key] : old) {
        if (bytes_ + need <= kBudgetBytes) break;
        auto it = entries_.find(*key);
        bytes_ -= it->second.image.bytes();
        entries_.erase(it);
    }
    return bytes_ + need <= kBudgetBytes;
}

}  // namespace eng
