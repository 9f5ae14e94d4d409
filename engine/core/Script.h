#pragma once
// A component with life-cycle callbacks; the game's classes derive from it.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/SafeList.h"

namespace eng {

class Collider2D;
class Collision2D;
class Routine;
class RoutineState;

// Handle to a running routine, for StopRoutine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool running() const;
    explicit operator bool() const { return running(); }

private:
    friend class Script;
    friend class Scheduler;
    std::weak_ptr<RoutineState> state_;
};

class Script : public Component {
public:
    ~Script() override;
    Script* AsScript() final { return this; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}

    virtual void OnTriggerEnter2D(Collider2D& other) { (void)other; }
    virtual void OnTriggerStay2D(Collider2D& other) { (void)other; }
    virtual void OnTriggerExit2D(Collider2D& other) { (void)other; }
    virtual void OnCollisionEnter2D(Collision2D& c) { (void)c; }
    virtual void OnCollisionStay2D(Collision2D& c) { (void)c; }
    virtual void OnCollisionExit2D(Collision2D& c) { (void)c; }

    // Step functions. The first step runs inside StartRoutine. A routine ends with its
    // owner (destroyed, or its object deactivated).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Named delayed and repeating calls (scaled time). The name must be in the class's
    // invokable table (Fields::method in Bind); an unknown name logs an error.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float rate);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;
    bool IsInvoking() const;
    // Runs the named method now; false when the class has no such invokable.
    bool CallMethod(std::string_view method);

    bool started() const { return started_; }

protected:
    Script();

private:
    friend class World;
    friend class Scheduler;
    bool HasInvokable(std::string_view method);
    bool started_ = false;
    bool pendingStart_ = false;
    ListSlot slot_;  // place in the world's script list (awoken scripts until removed)
};

}  // namespace eng
