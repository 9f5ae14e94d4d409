#pragma once
// Scaled copies of pictures kept from frame to frame for the software rasteriser: a sprite drawn
// at one size frame after frame, or many times in a frame (a field of pick-ups), is scaled once and
// then copied at 1:1. A size asked for only once (a scale being animated) is not kept: the first
// request for a key only notes it, the second builds the copy.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "engine/render/PixelImage.h"
#include "engine/render/Rasterizer.h"

namespace eng {

class ScaledCopyCache {
public:
    static constexpr int64_t kMaxPixels = 512 * 512;  // larger copies are drawn scaled every time
    static constexpr size_t kBudgetBytes = size_t(32) << 20;
    static constexpr int kKeepFrames = 120;  // unused this long: dropped

    struct Key {
        uint64_t texture = 0, version = 0;  // the picture's identity and content version
        PixelRect src;
        int w = 0, h = 0;
        RasterFilter filter = RasterFilter::Bilinear;
        bool operator==(const Key&) const = default;
    };

    // `src` scaled as `key` says, or nullptr: not kept (yet), draw it scaled.
    const PixelImage* Find(const Key& key, const PixelImage& src);
    // Once a frame: drops what has not been used for a while.
    void BeginFrame();
    void Clear();

    size_t bytes() const { return bytes_; }
    size_t size() const { return entries_.size(); }

private:
    struct Hash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        PixelImage image;  // empty until asked for a second time
        bool built = false;
        int64_t lastFrame = 0;
    };
    void Drop(bool (*keep)(const Entry&, int64_t frame));
    bool MakeRoom(size_t need);

    std::unordered_map<Key, Entry, Hash> entries_;
    size_t bytes_ = 0;
    int64_t frame_ = 0;
};

}  // namespace eng
