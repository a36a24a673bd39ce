#pragma once

#include "core/states/IState.h"
#include "core/states/IStateMachineContext.h"
#include "core/states/IStateMachineController.h"

#include <functional>
#include <string_view>
#include <typeinfo>

namespace ZAV::Runtime::Core {

class IStateMachine : public IStateMachineContext, public IStateMachineController {
public:
    using TransitionCallback = std::function<void()>;

    // Enters the state whose concrete type is exactly T. `onTransition` runs after the new state's OnEnter and
    // the StateChanged notification. Returns the state entered, or null when the machine holds no T.
    template <typename T>
    T* ChangeState(TransitionCallback onTransition = {}) {
        return dynamic_cast<T*>(ChangeState(typeid(T), std::move(onTransition)));
    }

    virtual IState* ChangeState(const std::type_info& stateType, TransitionCallback onTransition) = 0;
    // Enters the first state whose concrete type's simple name is `stateID` (case-sensitive).
    virtual IState* ChangeState(std::string_view stateID, TransitionCallback onTransition = {}) = 0;
};

}  // namespace ZAV::Runtime::Core
