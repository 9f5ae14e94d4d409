#pragma once
// Base of everything with a life in the scene graph (objects and components).
// Each object holds a slot of the object table for its lifetime; weak references (`Ref<T>`)
// name the slot and the generation it had, so they find nothing once the object is removed.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace eng {

class Object;

// One entry of the object table: the object living in a slot and the slot's generation.
struct ObjectSlot {
    Object* ptr = nullptr;
    uint32_t generation = 0;
};

namespace detail {
// The object table. Slot 0 stays empty with generation 0 (what unset handles name). The table
// grows and never shrinks; a freed slot is reused with the next generation.
extern ObjectSlot* g_objectSlots;
}  // namespace detail

// Names one object for its lifetime: a slot and the generation it had. A default handle names
// nothing. Copying is free (no count, no allocation).
class ObjectHandle {
public:
    ObjectHandle() = default;
    // The object, or nullptr once it has been removed (or when unset).
    Object* get() const {
        const ObjectSlot& s = detail::g_objectSlots[slot_];
        return s.generation == generation_ ? s.ptr : nullptr;
    }
    // Still names a live object (unset handles never do).
    bool alive() const { return generation_ != 0 && detail::g_objectSlots[slot_].generation == generation_; }
    bool isSet() const { return generation_ != 0; }
    bool operator==(const ObjectHandle&) const = default;
    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

private:
    friend class Object;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t instanceId() const { return id_; }
    const ObjectHandle& handle() const { return handle_; }
    // Destroy was requested: no further callbacks; removed at the end of the loop phase.
    bool doomed() const { return doomed_; }

    // Slots in use (objects alive), for tests and benchmarks.
    static size_t liveObjectCount();

    // Objects and components live in the object memory (ObjectMemory.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

protected:
    Object();

private:
    friend class World;
    friend class SceneObject;
    void MarkDoomed() { doomed_ = true; }
    ObjectHandle handle_;
    uint64_t id_;
    bool doomed_ = false;
};

// Thrown when a missing reference is dereferenced.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace eng
