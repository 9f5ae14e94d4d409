#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "engine/core/ObjectMemory.h"
#include "engine/core/Ref.h"

namespace eng {
namespace {
uint64_t g_nextId = 1;

// The table starts as one constant-initialised empty slot, so that objects made by static
// initialisers anywhere find it ready.
constinit ObjectSlot g_firstSlot{};
uint32_t g_slotCount = 1;
uint32_t g_slotCapacity = 1;
uint32_t g_liveCount = 0;

// Freed slots, reused last-freed first. Never destroyed: objects may go during static destruction.
std::vector<uint32_t>& FreeSlots() {
    static auto* v = new std::vector<uint32_t>();
    return *v;
}

uint32_t TakeSlot(Object* o) {
    auto& free = FreeSlots();
    uint32_t i;
    if (!free.empty()) {
        i = free.back();  // its generation moved on when it was freed
        free.pop_back();
    } else {
        if (g_slotCount == g_slotCapacity) {
            const uint32_t cap = g_slotCapacity < 1024 ? 1024 : g_slotCapacity * 2;
            auto* grown = new ObjectSlot[cap];
            std::memcpy(static_cast<void*>(grown), detail::g_objectSlots, sizeof(ObjectSlot) * g_slotCount);
            if (detail::g_objectSlots != &g_firstSlot) delete[] detail::g_objectSlots;
            detail::g_objectSlots = grown;
            g_slotCapacity = cap;
        }
        i = g_slotCount++;
        detail::g_objectSlots[i].generation = 1;
    }
    detail::g_objectSlots[i].ptr = o;
    ++g_liveCount;
    return i;
}

void GiveSlot(uint32_t i) {
    ObjectSlot& s = detail::g_objectSlots[i];
    s.ptr = nullptr;
    --g_liveCount;
    // Handles of the old generation fail from now on. A slot whose generation wraps to 0 (what
    // unset handles hold) is retired instead of reused.
    if (++s.generation != 0) FreeSlots().push_back(i);
}
}  // namespace

namespace detail {
ObjectSlot* g_objectSlots = &g_firstSlot;
}

Object::Object() : id_(g_nextId++) {
    handle_.slot_ = TakeSlot(this);
    handle_.generation_ = detail::g_objectSlots[handle_.slot_].generation;
}

Object::~Object() { GiveSlot(handle_.slot_); }

size_t Object::liveObjectCount() { return g_liveCount; }

void* Object::operator new(std::size_t size) { return object_memory::Allocate(size); }
void Object::operator delete(void* p, std::size_t size) noexcept { object_memory::Free(p, size); }

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : type.name();
    std::free(d);
    return out;
}

}  // namespace eng
