/*
 * Shows the main menu and turns its Play event into a transition to the in-game scene. Entering
 * starts two independent jobs, showing the screen and preloading the match; the subscription is
 * made once the screen has resolved. Play drops that subscription, records the game mode and
 * starts the transition, while a flag blocks a second one until the first has ended. The injected
 * services may be null, and each use checks for that.
 */
#include "core/states/MainMenuState.h"

#include "core/menus/IMainMenuScreen.h"
#include "engine/core/Log.h"
#include "ui/system/UIConfigIds.h"

#include <exception>
#include <string>
#include <utility>

namespace ZAV::Runtime::Core {

MainMenuState::MainMenuState(std::shared_ptr<Services::IUISystem> uiSystem,
                             std::shared_ptr<Services::ISceneTransitionService> sceneTransitionService,
                             std::shared_ptr<IGameStartContext> gameStartContext)
    : _uiSystem(std::move(uiSystem)),
      _sceneTransitionService(std::move(sceneTransitionService)),
      _gameStartContext(std::move(gameStartContext)) {}

void MainMenuState::OnInitialize() {
    Engine::Log::Info("[FSM] Initialize Main Menu");
}

void MainMenuState::OnEnter() {
    BaseState::OnEnter();
    Engine::Log::Info("[FSM] Enter Main Menu");
    // Not awaited, so OnEnter returns while the menu may still be loading. The token lets the
    // coroutine notice that this entry has been left.
    ShowMainMenuScreenAsync(StateCancellationToken()).Forget();
    // Started before the menu has finished showing, so the match's resources load while the player looks.
    if (_sceneTransitionService) _sceneTransitionService->BeginPreload(Services::ESceneId::IN_GAME);
}

void MainMenuState::OnExit() {
    BaseState::OnExit();
    Engine::Log::Info("[FSM] Exit Main Menu");
    StopListeningToScreen();
}

Engine::Task<> MainMenuState::ShowMainMenuScreenAsync(Engine::CancellationToken token) {
    Engine::Log::Info("[MainMenuState] Showing Main Menu Screen");
    Services::UIElementRef element;
    // Without a UI system the element stays empty and the null check below ends the method with a
    // warning.
    if (_uiSystem) element = co_await _uiSystem->ShowAsync(std::string(Services::UIConfigIds::MainMenu), {}, false);
    // A state that was left meanwhile must not answer the screen of a later entry.
    if (token.IsCancellationRequested()) co_return;
    Engine::Log::Info("[MainMenuState] Showing Main Menu Screen 2");
    auto* screen = element.As<IMainMenuScreen>();
    if (screen == nullptr) {
        Engine::Log::Warning("[MainMenuState] Failed to spawn MainMenuScreen via UI system.");
        co_return;
    }
    Engine::Log::Info("[MainMenuState] Showing Main Menu Screen 3");
    // The reference is kept next to the subscription, and StopListeningToScreen releases both
    // together.
    _mainMenuScreen = element;
    _playSubscription = screen->PlayRequested().Subscribe([this] { HandlePlayRequested(); });
}

void MainMenuState::StopListeningToScreen() {
    _playSubscription.Reset();
    _mainMenuScreen.Reset();
}

// The subscription goes even when a transition is already running; the next OnEnter makes a new
// one.
void MainMenuState::HandlePlayRequested() {
    // One entry answers one Play.
    StopListeningToScreen();
    if (_isTransitioning) return;
    if (_gameStartContext) _gameStartContext->SetInfinite(EMainMenuEntryPoint::PlayButton);
    // Set before the coroutine starts: if that ran to its end at once, as it can without a
    // transition service, a later assignment would undo its clearing of the flag.
    _isTransitioning = true;
    StartInGameTransitionAsync().Forget();
}

Engine::Task<> MainMenuState::StartInGameTransitionAsync() {
    if (!_sceneTransitionService) {
        Engine::Log::Error("[MainMenuState] SceneTransitionService is not available; cannot start game.");
        _isTransitioning = false;
        co_return;
    }
    // The exception is kept so that success and failure share the one line that clears the flag.
    // It is rethrown below only to read its message and goes no further than the log, as nobody
    // awaits this task.
    std::exception_ptr failure;
    try {
        co_await _sceneTransitionService->TransitionToAsync(Services::ESceneId::IN_GAME);
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared on failure too: a flag left set would make every later Play of the run do nothing.
    _isTransitioning = false;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("[MainMenuState] Transition to the game failed: ") + e.what());
        } catch (...) {
            Engine::Log::Error("[MainMenuState] Transition to the game failed.");
        }
    }
}

}  // namespace ZAV::Runtime::Core
