#pragma once

#include <type_traits>
#include <typeinfo>

namespace ZAV::Runtime::Core {

class BaseState;

// The only way code outside the states moves the game state machine.
class IGameStateMachineController {
public:
    virtual ~IGameStateMachineController() = default;

    virtual void Initialize() = 0;
    virtual void Start() = 0;

    template <typename T>
    void ChangeState() {
        static_assert(std::is_base_of_v<BaseState, T>, "game states derive from BaseState");
        ChangeState(typeid(T));
    }
    virtual void ChangeState(const std::type_info& stateType) = 0;
};

}  // namespace ZAV::Runtime::Core
