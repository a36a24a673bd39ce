/*
 * Holds the registered states and runs the transitions between them. Start and both ChangeState
 * overloads look a state up, by name or by concrete type, and end in SetCurrentState, which does
 * the exit, the entry and the notification. The state map owns the states, so the raw pointers
 * handed out stay valid as long as the machine does.
 */
#include "core/states/StateMachine.h"

#include "engine/core/Log.h"
#include "engine/di/TypeName.h"

#include <algorithm>

namespace ZAV::Runtime::Core {

StateMachine::StateMachine(std::string initialStateID, const std::vector<std::shared_ptr<IState>>& states)
    : _initialStateID(std::move(initialStateID)) {
    for (const auto& state : states) {
        if (!state) continue;
        // Taking typeid of a reference to the polymorphic object gives the concrete type, which is
        // the lookup key.
        const IState& concrete = *state;
        const std::type_index type(typeid(concrete));
        auto it =
            std::find_if(_stateMap.begin(), _stateMap.end(), [&](const auto& entry) { return entry.Type == type; });
        if (it == _stateMap.end()) {
            _stateMap.push_back(StateEntry{type, Engine::TypeName(typeid(concrete)), state});
        } else {
            it->State = state;
        }
        // Runs during construction, when the map holds only the states up to this one. A replaced
        // state has had its Initialize called too.
        state->Initialize(*this);
    }
}

void StateMachine::SetCurrentState(IState* value) {
    if (CurrentStateInternal != nullptr) CurrentStateInternal->OnExit();
    // Whatever is current after the exit: an exit that itself changed the state leaves that state here.
    PreviousStateInternal = CurrentStateInternal;
    CurrentStateInternal = value;
    if (value != nullptr) value->OnEnter();
    // Passes the member, not `value`, since OnEnter may have moved on. If Initialize enters Login
    // from its OnEnter, the inner call reports Login and this outer one reports Login again.
    if (_stateChanged.HandlerCount() > 0) _stateChanged.Invoke(CurrentStateInternal);
}

// Names are those Engine::TypeName gives for the concrete types, so the initial state's ID must
// have the same form.
IState* StateMachine::FindByName(std::string_view name) const {
    for (const auto& entry : _stateMap) {
        if (entry.Name == name) return entry.State.get();
    }
    return nullptr;
}

void StateMachine::Start() {
    IState* initial = FindByName(_initialStateID);
    if (initial == nullptr) {
        Engine::Log::Warning("State [" + _initialStateID + "] not found, cannot start.");
        return;
    }
    SetCurrentState(initial);
}

// Leaves without a StateChanged notification and keeps the previous state as it was.
void StateMachine::Stop() {
    if (CurrentStateInternal != nullptr) CurrentStateInternal->OnExit();
    CurrentStateInternal = nullptr;
}

// The callback runs after the entry and the StateChanged handlers. The result is the state asked
// for, which is no longer the current one if its OnEnter changed state again.
IState* StateMachine::EnterAndReport(IState* state, const TransitionCallback& onTransition) {
    SetCurrentState(state);
    if (onTransition) onTransition();
    return state;
}

IState* StateMachine::ChangeState(const std::type_info& stateType, TransitionCallback onTransition) {
    const std::type_index type(stateType);
    auto it = std::find_if(_stateMap.begin(), _stateMap.end(), [&](const auto& entry) { return entry.Type == type; });
    // An unknown state leaves the current one in place and the callback uncalled.
    if (it == _stateMap.end()) {
        Engine::Log::Warning("State type [" + Engine::TypeName(stateType) + "] not registered.");
        return nullptr;
    }
    return EnterAndReport(it->State.get(), onTransition);
}

IState* StateMachine::ChangeState(std::string_view stateID, TransitionCallback onTransition) {
    IState* state = FindByName(stateID);
    if (state == nullptr) {
        Engine::Log::Warning("State [" + std::string(stateID) + "] not registered.");
        return nullptr;
    }
    return EnterAndReport(state, onTransition);
}

}  // namespace ZAV::Runtime::Core
