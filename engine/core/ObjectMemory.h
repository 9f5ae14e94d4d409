#pragma once
// Where objects and components live: blocks of one size class (64-byte steps up to 2 KB) cut from
// 64 KB slabs and reused through a free list per class and thread. A crowd made at once lies
// packed together whatever the heap went through before, and freeing it is a push per object
// (no coalescing of the allocator's blocks). Slabs are kept for reuse, never given back. Larger
// objects, and every object in builds with AddressSanitizer (which must see each block's life),
// go to the global allocator.
#include <cstddef>

namespace eng::object_memory {

void* Allocate(std::size_t size);
void Free(void* p, std::size_t size) noexcept;

// Bytes held in slabs (for tests and benchmarks): grows with the largest crowd, never shrinks.
std::size_t SlabBytes();

}  // namespace eng::object_memory
