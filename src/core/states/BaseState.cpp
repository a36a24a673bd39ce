#include "core/states/BaseState.h"

namespace ZAV::Runtime::Core {

void BaseState::Initialize(IStateMachine& machine) {
    _fsm = &machine;
    OnInitialize();
}

void BaseState::ReleaseCancellation() {
    if (!Cancellation) return;
    Cancellation->Cancel();
    Cancellation->Dispose();
    Cancellation.reset();
}

void BaseState::OnEnter() {
    ReleaseCancellation();
    Cancellation.emplace();
}

void BaseState::OnExit() {
    ReleaseCancellation();
}

Engine::CancellationToken BaseState::StateCancellationToken() const {
    return Cancellation ? Cancellation->Token() : Engine::CancellationToken::None();
}

}  // namespace ZAV::Runtime::Core
