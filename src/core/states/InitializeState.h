#pragma once
// The first state: it hands over to Login at once and, as it runs no asynchronous work, owns no cancellation.

#include "core/states/BaseState.h"

namespace ZAV::Runtime::Core {

class InitializeState : public BaseState {
public:
    void OnInitialize() override;
    void OnEnter() override;
    void OnExit() override;
};

}  // namespace ZAV::Runtime::Core
