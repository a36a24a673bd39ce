#pragma once
// Entered when the main-menu scene has been built: shows the menu, preloads the match's resources and moves
// to the in-game scene on the first Play of each entry.

#include "core/services/IGameStartContext.h"
#include "core/states/BaseState.h"
#include "engine/async/Task.h"
#include "engine/core/Event.h"
#include "engine/di/Deps.h"
#include "scenes/ISceneTransitionService.h"
#include "ui/system/IUISystem.h"
#include "ui/system/UIElementRef.h"

#include <memory>

namespace ZAV::Runtime::Core {

class MainMenuState : public BaseState {
public:
    using Inject =
        Engine::Deps<Engine::Optional<Services::IUISystem>, Engine::Optional<Services::ISceneTransitionService>,
                     Engine::Optional<IGameStartContext>>;

    explicit MainMenuState(std::shared_ptr<Services::IUISystem> uiSystem = nullptr,
                           std::shared_ptr<Services::ISceneTransitionService> sceneTransitionService = nullptr,
                           std::shared_ptr<IGameStartContext> gameStartContext = nullptr);

    void OnInitialize() override;
    void OnEnter() override;
    void OnExit() override;

    bool IsTransitioning() const { return _isTransitioning; }
    // Whether this entry still listens to the screen's Play.
    bool IsListeningToScreen() const { return _playSubscription.IsActive(); }

private:
    Engine::Task<> ShowMainMenuScreenAsync(Engine::CancellationToken token);
    void HandlePlayRequested();
    Engine::Task<> StartInGameTransitionAsync();
    void StopListeningToScreen();

    std::shared_ptr<Services::IUISystem> _uiSystem;
    std::shared_ptr<Services::ISceneTransitionService> _sceneTransitionService;
    std::shared_ptr<IGameStartContext> _gameStartContext;
    Services::UIElementRef _mainMenuScreen;
    Engine::Subscription _playSubscription;
    bool _isTransitioning = false;
};

}  // namespace ZAV::Runtime::Core
