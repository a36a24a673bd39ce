/*
 * Logs its lifecycle calls and, on entry, moves the machine straight on to Login.
 */
#include "core/states/InitializeState.h"

#include "core/states/IStateMachine.h"
#include "core/states/LoginState.h"
#include "engine/core/Log.h"

namespace ZAV::Runtime::Core {

void InitializeState::OnInitialize() {
    Engine::Log::Info("[FSM] Initialize Initialize");
}

void InitializeState::OnEnter() {
    Engine::Log::Info("[FSM] Enter Initialize");
    // Runs nested inside this state's own entry, so OnExit is called before OnEnter returns.
    FSM()->ChangeState<LoginState>();
}

void InitializeState::OnExit() {
    Engine::Log::Info("[FSM] Exit Initialize");
}

}  // namespace ZAV::Runtime::Core
