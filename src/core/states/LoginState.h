#pragma once
// The machine rests here while the loading sequence runs, until the first real scene moves it on.

#include "core/states/BaseState.h"
#include "engine/di/Deps.h"

#include <memory>

namespace ZAV::Runtime::Core {

class EventBus;

class LoginState : public BaseState {
public:
    using Inject = Engine::Deps<EventBus>;

    explicit LoginState(std::shared_ptr<EventBus> eventBus = nullptr) : _eventBus(std::move(eventBus)) {}

    void OnInitialize() override;
    void OnEnter() override;
    void OnExit() override;

private:
    std::shared_ptr<EventBus> _eventBus;
};

}  // namespace ZAV::Runtime::Core
