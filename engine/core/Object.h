#pragma once
// Base of everything with a life in the scene graph (objects and components).
// Each object owns a handle that outlives it; weak references (`Ref<T>`) test it.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace eng {

class Object;

struct ObjectHandle {
    Object* ptr = nullptr;  // cleared when the object is removed
};

class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t instanceId() const { return id_; }
    const std::shared_ptr<ObjectHandle>& handle() const { return handle_; }
    // Destroy was requested: no further callbacks; removed at the end of the loop phase.
    bool doomed() const { return doomed_; }

protected:
    Object();

private:
    friend class World;
    friend class SceneObject;
    std::shared_ptr<ObjectHandle> handle_;
    uint64_t id_;
    bool doomed_ = false;
};

// Thrown when a missing reference is dereferenced.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace eng
