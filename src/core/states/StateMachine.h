#pragma once
// A finite-state machine over states keyed by their concrete type. Main thread only.
//
// A transition exits the current state, records it as the previous one, enters the new state and then tells
// the StateChanged subscribers. A change requested from inside OnEnter runs to completion first, so both
// notifications then carry the newer state. Changing to the current state exits and re-enters it.

#include "core/states/IStateMachine.h"

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace ZAV::Runtime::Core {

class StateMachine : public IStateMachine {
public:
    // Calls every state's Initialize in the order given. A later state of the same concrete type replaces the
    // earlier one in the lookups (it keeps the earlier one's place in the order).
    StateMachine(std::string initialStateID, const std::vector<std::shared_ptr<IState>>& states);
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    using IStateMachine::ChangeState;

    IState* PreviousState() const override { return PreviousStateInternal; }
    IState* CurrentState() const override { return CurrentStateInternal; }
    // Performs a transition to `value`.
    virtual void SetCurrentState(IState* value);
    const std::string& InitialStateID() const override { return _initialStateID; }
    Engine::Event<IState*>& StateChanged() override { return _stateChanged; }

    void Start() override;
    void Stop() override;

    IState* ChangeState(const std::type_info& stateType, TransitionCallback onTransition) override;
    IState* ChangeState(std::string_view stateID, TransitionCallback onTransition = {}) override;

protected:
    IState* CurrentStateInternal = nullptr;
    IState* PreviousStateInternal = nullptr;

private:
    IState* FindByName(std::string_view name) const;
    IState* EnterAndReport(IState* state, const TransitionCallback& onTransition);

    std::string _initialStateID;
    Engine::Event<IState*> _stateChanged;
    struct StateEntry {
        std::type_index Type;
        std::string Name;
        std::shared_ptr<IState> State;
    };
    // Insertion order matters for the lookups by name.
    std::vector<StateEntry> _stateMap;
};

}  // namespace ZAV::Runtime::Core
