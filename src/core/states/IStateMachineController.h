/*
 * An interface through which callers start and stop a state machine.
 */
#pragma once

namespace ZAV::Runtime::Core {

class IStateMachineController {
public:
    virtual ~IStateMachineController() = default;

    virtual void Start() = 0;
    virtual void Stop() = 0;
};

}  // namespace ZAV::Runtime::Core
