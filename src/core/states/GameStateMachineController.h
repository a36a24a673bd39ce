#pragma once
// Owns the game state machine for the whole run. The loading bootstrapper calls Initialize and Start once;
// scene bootstrappers and the end-of-match overlay change the state through it.

#include "core/states/BaseState.h"
#include "core/states/IGameStateMachineController.h"
#include "core/states/StateMachine.h"

#include <memory>
#include <vector>

namespace Engine {
class Resolver;
}

namespace ZAV::Runtime::Core {

class GameStateMachineController : public IGameStateMachineController {
public:
    // Every state registered as a BaseState, in registration order.
    explicit GameStateMachineController(std::vector<std::shared_ptr<BaseState>> states);
    // Built by the container: the states arrive through Construct.
    GameStateMachineController() = default;
    // Takes every state registered under BaseState in the scope and its parents.
    void Construct(Engine::Resolver& resolver);

    using IGameStateMachineController::ChangeState;

    void Initialize() override;
    void Start() override;
    void ChangeState(const std::type_info& stateType) override;

    // The machine, for reading its current and previous state; null before Initialize.
    const IStateMachineContext* Machine() const { return _fsm.get(); }

private:
    void OnStateChanged(IState* state);

    std::vector<std::shared_ptr<BaseState>> _states;
    std::unique_ptr<StateMachine> _fsm;
    bool _running = false;
    Engine::Subscription _stateChangedSubscription;
};

}  // namespace ZAV::Runtime::Core
