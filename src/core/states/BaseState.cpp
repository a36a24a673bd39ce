#include "core/states/BaseState.h"

#include <utility>

namespace ZAV::Runtime::Core {

void BaseState::Initialize(IStateMachine& machine) {
    _fsm = &machine;
    OnInitialize();
}

void BaseState::ReleaseCancellation() {
    // Cancelling runs the entry's callbacks at once, and one of them may move the machine, which exits or
    // enters this state again from inside Cancel. So the source leaves the field before it is cancelled: the
    // nested call then finds nothing to release, and the source stays alive until its own Cancel returns. A
    // source that a nested entry created meanwhile is released as well, so no entry's work is left running.
    while (Cancellation) {
        Engine::CancellationTokenSource source = std::move(*Cancellation);
        Cancellation.reset();
        source.Cancel();
        source.Dispose();
    }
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
