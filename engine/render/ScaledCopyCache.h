#pragma once
// Scaled copies of pictures kept from frame to frame for the software rasteriser: a sprite drawn
// at one size frame after frame, or many times in a frame (a field of pick-ups), is scaled once and
// then copied at 1:1. A size asked for only once (a scale being animated) is not kept: the first
// request for a key only notes it, and a second one builds the copy when it comes in the same
// frame or the next (a size that an animation comes back to a second later is not worth a copy).
//
// The largest copy kept follows the screen: up to the screen's own area (a copy larger than that
// is never seen whole), at least 512 x 512 pixels, and at most a quarter of the budget, so that
// the large copies of a frame at 1080 x 1920 (a zone or a beam scaled up several times) are
// scaled once rather than every frame.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "engine/render/PixelImage.h"
#include "engine/render/Rasterizer.h"

namespace eng {

class ScaledCopyCache {
public:
    static constexpr int64_t kMinLargest = 512 * 512;  // the largest copy kept, whatever the screen
    static constexpr size_t kBudgetBytes = size_t(32) << 20;
    static constexpr int64_t kMaxLargest = int64_t(kBudgetBytes / 4 / 4);  // a quarter of the budget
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
    // Every row of `key.src` in `src` is one colour (checked once per picture, version and
    // rectangle): a scaled copy of it is a fill a row, with nothing to keep.
    bool RowsUniform(const Key& key, const PixelImage& src);
    // Once a frame: drops what has not been used for a while.
    void BeginFrame();
    void Clear();
    // The screen's size sets the largest copy kept; larger ones are drawn scaled every time.
    void SetScreenSize(int width, int height);
    int64_t largestPixels() const { return largest_; }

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
    std::unordered_map<Key, bool, Hash> rowsUniform_;  // keyed without the size and filter
    size_t bytes_ = 0;
    int64_t frame_ = 0;
    int64_t largest_ = kMinLargest;
};

}  // namespace eng
