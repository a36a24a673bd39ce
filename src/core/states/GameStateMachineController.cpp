/*
 * Wraps a StateMachine and guards the order Initialize, Start, ChangeState: a Start or ChangeState
 * made too early is logged and ignored. The states come from the constructor or from Construct,
 * and Initialize hands them to a fresh machine.
 */
#include "core/states/GameStateMachineController.h"

#include "engine/core/Log.h"
#include "engine/di/Resolver.h"

namespace ZAV::Runtime::Core {

GameStateMachineController::GameStateMachineController(std::vector<std::shared_ptr<BaseState>> states)
    : _states(std::move(states)) {}

void GameStateMachineController::Construct(Engine::Resolver& resolver) {
    _states = resolver.ResolveAll<BaseState>();
}

void GameStateMachineController::Initialize() {
    _running = false;
    // Repeating Initialize drops the old subscription before its machine is replaced, and Start is
    // needed again.
    _stateChangedSubscription.Reset();
    _fsm = std::make_unique<StateMachine>("InitializeState",
                                          std::vector<std::shared_ptr<IState>>(_states.begin(), _states.end()));
    _stateChangedSubscription = _fsm->StateChanged().Subscribe([this](IState* state) { OnStateChanged(state); });
}

void GameStateMachineController::Start() {
    if (_running) {
        Engine::Log::Error("[GameStateMachineController] FSM is already running");
        return;
    }
    if (!_fsm) {
        Engine::Log::Error("[GameStateMachineController] FSM is not initialized; call Initialize before Start.");
        return;
    }
    _fsm->Start();
    // Set only after Start returns, so a ChangeState made through this controller while the
    // machine is starting is refused.
    _running = true;
}

void GameStateMachineController::ChangeState(const std::type_info& stateType) {
    if (!_running) {
        Engine::Log::Error("[GameStateMachineController] FSM is not running!");
        return;
    }
    _fsm->ChangeState(stateType, {});
}

void GameStateMachineController::OnStateChanged(IState*) {}

}  // namespace ZAV::Runtime::Core
