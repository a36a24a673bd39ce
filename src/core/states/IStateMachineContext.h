#pragma once

#include "engine/core/Event.h"

#include <string>

namespace ZAV::Runtime::Core {

class IState;

class IStateMachineContext {
public:
    virtual ~IStateMachineContext() = default;

    // Null before the first transition.
    virtual IState* PreviousState() const = 0;
    virtual IState* CurrentState() const = 0;
    virtual const std::string& InitialStateID() const = 0;
    // Raised after every transition with the state current once the new state's OnEnter has returned.
    virtual Engine::Event<IState*>& StateChanged() = 0;
};

}  // namespace ZAV::Runtime::Core
