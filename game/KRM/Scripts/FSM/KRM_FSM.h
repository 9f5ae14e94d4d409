#pragma once
// Finite-state machine over an enumeration of state names. States are registered once
// (AddState) and entered by name (ChangeState: old OnExit, OnStateChange(old, new), new
// OnEnter). The machine catches nothing.
#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "KRM/Scripts/FSM/FSMDelegate.h"
#include "KRM/Scripts/FSM/IState.h"
#include "KRM/Scripts/Tools/KRM_Event.h"

namespace KRM {

template <class TStateName, class TState>
class KRM_FSM {
    static_assert(std::is_enum_v<TStateName>, "state names are an enumeration");

public:
    KRM_FSM() = default;
    virtual ~KRM_FSM() = default;

    TStateName currStateName{};
    TStateName lastStateName{};
    // The name being entered during a change, and afterwards the name last entered.
    TStateName nextStateName{};
    KRM_Event<KRM_FSM, TStateName, TStateName> OnStateChange;
    std::shared_ptr<TState> currState;
    std::unordered_map<TStateName, std::shared_ptr<TState>> states;

    virtual void OnUpdate() {
        if (currState) static_cast<IState&>(*currState).OnUpdate();
    }
    virtual void OnFixedUpdate() {
        if (currState) static_cast<IState&>(*currState).OnFixedUpdate();
    }

    virtual bool ChangeState(TStateName stateName) {
        auto it = states.find(stateName);
        if (it == states.end()) {
            eng::Log::Warning("不存在状态--" + eng::EnumName(stateName) + "--无法切换。");
            return false;
        }
        std::shared_ptr<TState> next = it->second;
        nextStateName = stateName;
        if (currState) static_cast<IState&>(*currState).OnExit();
        lastStateName = currStateName;
        if (!OnStateChange.empty()) OnStateChange.Raise(currStateName, stateName);
        currStateName = stateName;
        currState = next;
        static_cast<IState&>(*next).OnEnter();
        return true;
    }

    // False when the name is taken (the earlier state stays) or the state is absent.
    bool AddState(TStateName name, std::shared_ptr<TState> state) {
        static_assert(std::derived_from<TState, IState>, "states implement IState");
        if (!state) {
            eng::Log::Warning("状态为空--" + eng::EnumName(name) + "--无法添加。");
            return false;
        }
        return states.emplace(name, std::move(state)).second;
    }
};

}  // namespace KRM
