#include "engine/tween/TweenPool.h"

#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TWEEN_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TWEEN_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TWEEN_POISON(p, n) ((void)(p), (void)(n))
#define TWEEN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace eng::detail {
namespace {

constexpr size_t kGrain = 16;
constexpr size_t kClasses = 48;  // slots up to 768 bytes; larger requests use the heap
constexpr size_t kBlockBytes = 32 * 1024;

struct Pools {
    std::vector<void*> free[kClasses];
};

Pools& Get() {
    static Pools* pools = new Pools;  // outlives every static that may still hold a tween
    return *pools;
}

size_t ClassOf(size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

void* TweenPool::Take(size_t size) {
    const size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    auto& list = Get().free[c];
    if (list.empty()) {
        const size_t slot = c * kGrain;
        const size_t count = kBlockBytes / slot > 0 ? kBlockBytes / slot : 1;
        auto* block = static_cast<unsigned char*>(::operator new(slot * count));
        list.reserve(list.size() + count);
        for (size_t i = count; i-- > 0;) list.push_back(block + i * slot);  // handed out in address order
        TWEEN_POISON(block, slot * count);
    }
    void* p = list.back();
    list.pop_back();
    TWEEN_UNPOISON(p, c * kGrain);
    return p;
}

void TweenPool::Give(void* p, size_t size) {
    const size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(p);
        return;
    }
    TWEEN_POISON(p, c * kGrain);  // a use after free shows under the address sanitizer
    Get().free[c].push_back(p);
}

}  // namespace eng::detail
