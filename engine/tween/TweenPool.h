#pragma once
// Small-block memory for tween state: fixed-size slots carved from blocks, one free list per
// 16-byte size class, so that tweens made one after the other lie next to each other (the
// frame update walks thousands of them). Main thread only. Blocks are never returned.
#include <cstddef>

namespace eng::detail {

class TweenPool {
public:
    static void* Take(size_t size);
    static void Give(void* p, size_t size);
};

}  // namespace eng::detail
