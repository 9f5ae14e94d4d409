#include "engine/core/ObjectMemory.h"

#include <atomic>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define DARU_OBJECT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DARU_OBJECT_POOL 0
#endif
#endif
#ifndef DARU_OBJECT_POOL
#define DARU_OBJECT_POOL 1
#endif

namespace eng::object_memory {

namespace {

constexpr std::size_t kStep = 64;  // also the blocks' alignment: any object's, and a cache line's
constexpr std::size_t kClasses = 32;
constexpr std::size_t kLargest = kStep * kClasses;
constexpr std::size_t kSlab = 64 * 1024;

std::atomic<std::size_t> g_slabBytes{0};

#if DARU_OBJECT_POOL
struct FreeBlock {
    FreeBlock* next;
};

// Each thread frees onto its own lists and takes from them; a block freed on another thread
// than the one that made it simply moves there.
thread_local FreeBlock* t_free[kClasses + 1];

std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep; }

FreeBlock* CutSlab(std::size_t c) {
    const std::size_t block = c * kStep, count = kSlab / block;
    char* slab = static_cast<char*>(::operator new(block * count, std::align_val_t(kStep)));
    g_slabBytes.fetch_add(block * count, std::memory_order_relaxed);
    // Handed out in address order: a crowd made at once lies in order.
    FreeBlock* head = nullptr;
    for (std::size_t i = count; i-- > 1;) {
        auto* b = reinterpret_cast<FreeBlock*>(slab + i * block);
        b->next = head;
        head = b;
    }
    t_free[c] = head;
    return reinterpret_cast<FreeBlock*>(slab);
}
#endif

}  // namespace

void* Allocate(std::size_t size) {
#if DARU_OBJECT_POOL
    if (size > 0 && size <= kLargest) {
        const std::size_t c = ClassOf(size);
        if (FreeBlock* b = t_free[c]) {
            t_free[c] = b->next;
            return b;
        }
        return CutSlab(c);
    }
#endif
    return ::operator new(size, std::align_val_t(kStep));
}

void Free(void* p, std::size_t size) noexcept {
    if (!p) return;
#if DARU_OBJECT_POOL
    if (size > 0 && size <= kLargest) {
        const std::size_t c = ClassOf(size);
        auto* b = static_cast<FreeBlock*>(p);
        b->next = t_free[c];
        t_free[c] = b;
        return;
    }
#endif
    ::operator delete(p, size, std::align_val_t(kStep));
}

std::size_t SlabBytes() { return g_slabBytes.load(std::memory_order_relaxed); }

}  // namespace eng::object_memory
