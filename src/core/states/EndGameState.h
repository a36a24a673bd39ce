#pragma once
// Follows a finished match: shows the end-of-match overlay over the in-game screen, whose buttons lead to a
// new match (the In-Game state again, in the same scene) or home. Leaving hides the overlay at once.

#include "core/states/BaseState.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/di/Deps.h"
#include "ui/system/IUISystem.h"

#include <memory>
#include <optional>
#include <string>

namespace ZAV::Runtime::Core {

class EndGameState : public BaseState {
public:
    using Inject = Engine::Deps<Engine::Optional<Services::IUISystem>>;

    explicit EndGameState(std::shared_ptr<Services::IUISystem> uiSystem = nullptr);

    void OnInitialize() override;
    void OnEnter() override;
    void OnExit() override;

    Engine::Task<> ShowEndGameScreenAsync(Engine::CancellationToken cancellation);

private:
    std::shared_ptr<Services::IUISystem> _uiSystem;
    std::optional<std::string> _activeOverlayId;
};

}  // namespace ZAV::Runtime::Core
