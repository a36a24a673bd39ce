#pragma once

namespace ZAV::Runtime::Core {

class IStateMachine;

class IState {
public:
    virtual ~IState() = default;

    // The machine that owns the state; null until Initialize.
    virtual IStateMachine* FSM() const = 0;
    virtual void Initialize(IStateMachine& machine) = 0;
    virtual void OnInitialize() = 0;
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;
};

}  // namespace ZAV::Runtime::Core
