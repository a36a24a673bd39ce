#pragma once
// The base of the game states. Every entry gets its own cancellation source, cancelled when the state is left
// (or re-entered), so asynchronous work started on entry stops with the entry that started it.

#include "core/states/IState.h"
#include "engine/async/Cancellation.h"

#include <optional>

namespace ZAV::Runtime::Core {

class BaseState : public IState {
public:
    IStateMachine* FSM() const override { return _fsm; }
    // Stores the machine, then calls OnInitialize.
    void Initialize(IStateMachine& machine) override;

    void OnInitialize() override {}
    // Overrides call the base first and read StateCancellationToken only after it.
    void OnEnter() override;
    void OnExit() override;

    // The current entry's token; a token that never cancels outside an entry.
    Engine::CancellationToken StateCancellationToken() const;

protected:
    std::optional<Engine::CancellationTokenSource> Cancellation;

private:
    void ReleaseCancellation();

    IStateMachine* _fsm = nullptr;
};

}  // namespace ZAV::Runtime::Core
