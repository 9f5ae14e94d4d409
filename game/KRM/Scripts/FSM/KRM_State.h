#pragma once
// Base of a family of states that share one typed data record. The family's own base names
// itself: class Player_StateBase : public KRM_State<Player_StateBase, Player_StateData>.
// States are owned by std::shared_ptr; Init gives a state its data and returns it, ready for
// KRM_FSM::AddState:
//   fsm.AddState(Name::Idle, std::make_shared<Player_State_Idle>()->Init(data));
#include <concepts>
#include <memory>

#include "KRM/Scripts/FSM/IState.h"
#include "KRM/Scripts/FSM/IStateData.h"

namespace KRM {

template <class TState, class TData>
class KRM_State : public IState, public std::enable_shared_from_this<KRM_State<TState, TData>> {
public:
    std::shared_ptr<TData> _Data;

    // Stores `data`; returns this state as a TState (nullptr when it is not one, or when it
    // is not owned by a shared_ptr).
    virtual std::shared_ptr<TState> Init(std::shared_ptr<TData> data) {
        static_assert(std::derived_from<TState, KRM_State>, "TState must derive from KRM_State<TState, TData>");
        static_assert(std::derived_from<TData, IStateData>, "TData must implement IStateData");
        _Data = std::move(data);
        return std::dynamic_pointer_cast<TState>(this->weak_from_this().lock());
    }
    void OnEnter() override {}
    void OnExit() override {}
    void OnUpdate() override {}
    void OnFixedUpdate() override {}

protected:
    KRM_State() = default;
};

}  // namespace KRM
