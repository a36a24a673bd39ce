/*
 * Runs the start of the app as one coroutine. Initialize starts the state machine and then the
 * sequence, which shows the loading screen, waits for the save records, loads resources and picks
 * the first scene. The choice is the in-game scene for a saved match or a pending tutorial,
 * otherwise the main menu. Resource failures are logged and passed over, while failed save records
 * end the sequence. The loading screen is hidden only when the chosen scene reports that it has
 * loaded.
 */
#include "core/composition/LoadingSceneScope.h"

#include "core/menus/ILoadingScreen.h"
#include "core/performance/PerformanceService.h"
#include "engine/async/When.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "ui/system/UIConfigIds.h"

#include <exception>
#include <vector>

namespace ZAV::Runtime::Core {

namespace {
using Services::ESceneId;
}  // namespace

void LoadingSceneScope::ConfigureScene(Engine::ContainerBuilder& builder) {
    // Registered under its own type as well as the interface, so it can be resolved by either.
    builder.RegisterComponentInHierarchy<LoadingSceneBootstrapper>().As<ISceneBootstrapper>().AsSelf();
}

// Every dependency is fetched with TryResolve and may be null, so the code below tests each
// pointer before using it.
void LoadingSceneBootstrapper::Construct(Engine::Resolver& resolver) {
    _gameStateMachineController = resolver.TryResolve<IGameStateMachineController>();
    _sceneNavigator = resolver.TryResolve<Services::ISceneNavigator>();
    _uiSystem = resolver.TryResolve<Services::IUISystem>();
    _resourceLifecycle = resolver.TryResolve<Services::ResourceLifecycleService>();
    _inGameStateRepository = resolver.TryResolve<IInGameStateRepository>();
    _saveSystemService = resolver.TryResolve<SaveSystem::ISaveSystemService>();
    _playerData = resolver.TryResolve<SaveSystem::IMOXPlayerDataData>();
}

void LoadingSceneBootstrapper::SetSplashScreen(Engine::GameObject* splash) {
    _splashScreen = splash;
    // Remembers that a splash was supplied. The sequence tests this flag, not the reference, when
    // it reports a missing splash.
    _hasSplashScreen = splash != nullptr;
}

void LoadingSceneBootstrapper::Initialize() {
    Engine::Log::Info("#mox# Initialize");
    if (auto* app = Engine::Application::Current()) app->SetMultiTouchEnabled(false);
    if (_gameStateMachineController) {
        // The machine runs before the sequence begins, because the sequence ends by loading a
        // scene whose bootstrapper enters a state.
        _gameStateMachineController->Initialize();
        _gameStateMachineController->Start();
    } else {
        Engine::Log::Error("[LoadingSceneBootstrapper] GameStateMachineController is not resolved; no state will run.");
    }
    // Kept in a member so that LoadingSequence can expose it. Nothing awaits it here, so
    // Initialize can return while the sequence is still suspended.
    _sequence = RunLoadingSequenceAsync();
    _sequence.Forget();
    PerformanceService::SetTargetFrameRate();
}

void LoadingSceneBootstrapper::OnDestroy() {
    // The handler captures this component, so the subscription must not outlive it.
    _sceneLoadedSubscription.Reset();
}

void LoadingSceneBootstrapper::ReportFailure(const std::string& step, std::exception_ptr error, bool stops) {
    const std::string message = "[LoadingSceneBootstrapper] " + step + " failed: " + Engine::Log::Describe(error);
    Engine::Log::Error(message);
    if (!stops) return;
    // Null when no loading screen came up, and then the log is the only report. With the step
    // "Loading the saved data", the player reads "Loading the saved data failed. Please restart
    // the game."
    if (auto* screen = _loadingScreenElement.As<ILoadingScreen>()) {
        screen->ShowError(step + " failed. Please restart the game.");
    }
}

Engine::Task<> LoadingSceneBootstrapper::ShowInitialLoadingScreenAsync() {
    if (!_uiSystem) {
        Engine::Log::Warning(
            "[LoadingSceneBootstrapper] UI Manager is not available; loading screen cannot be displayed.");
        co_return;
    }
    Services::UIElementRef element =
        co_await _uiSystem->ShowAsync(std::string(Services::UIConfigIds::Loading), {}, true);
    if (!element) {
        Engine::Log::Warning("[LoadingSceneBootstrapper] Failed to retrieve LoadingScreen instance from UI Manager.");
        co_return;
    }
    // Hidden only once the loading screen exists, so one of the two stays visible.
    if (auto* splash = _splashScreen.Get()) splash->SetActive(false);
    // An element without ILoadingScreen still replaces the splash, but is not kept, so the intro
    // fill and the error texts are skipped.
    if (element.As<ILoadingScreen>() != nullptr) _loadingScreenElement = element;
}

Engine::Task<> LoadingSceneBootstrapper::RunLoadingSequenceAsync() {
    Engine::Log::Info("#mox# RunLoadingSequenceAsync");
    if (!_hasSplashScreen) Engine::Log::Error("[LoadingSceneBootstrapper] Splash screen reference is missing.");
    // Tested after each waiting step, since this component can be destroyed while the coroutine is
    // suspended.
    auto token = DestroyCancellationToken();

    // A screen that cannot be shown leaves the splash up; the game still starts.
    std::exception_ptr failure;
    try {
        co_await ShowInitialLoadingScreenAsync();
        // An intro time of 0 skips the fill; the setter turns negative times into 0.
        if (auto* screen = _loadingScreenElement.As<ILoadingScreen>(); screen != nullptr && _introFillSeconds > 0.f) {
            co_await screen->PlayIntroFillAsync(_introFillSeconds);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) ReportFailure("Showing the loading screen", failure, false);
    if (token.IsCancellationRequested()) co_return;

    // Going on with records that did not load would let the next save write defaults over the player's
    // files: stop here instead, on the loading screen.
    if (_saveSystemService) {
        try {
            co_await _saveSystemService->WaitUntilAllDataLoaded();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            ReportFailure("Loading the saved data", failure, true);
            co_return;
        }
    }
    if (token.IsCancellationRequested()) co_return;
    Engine::Log::Info("#mox# RunLoadingSequenceAsync 2222");

    // A missing repository counts as no saved match, and missing player data below counts as no
    // pending tutorial. With both missing, the main menu opens.
    const bool savedMatch = _inGameStateRepository && _inGameStateRepository->HasSavedGame();
    const bool tutorialPending = _playerData && !_playerData->GetTutorialSeen();
    const bool openInGame = savedMatch || tutorialPending;

    // Missing resources make a slower scene, not a dead end: the target scene is loaded regardless.
    if (_resourceLifecycle) {
        try {
            if (!_resourceLifecycle->AreGlobalResourcesLoaded()) co_await _resourceLifecycle->StartAsync(token);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            ReportFailure("Loading the global resources", failure, false);
            // Cleared so that the check after the preload does not report this error a second
            // time.
            failure = nullptr;
        }
        if (token.IsCancellationRequested()) co_return;
        try {
            // The main menu is preloaded in both cases; the in-game scene is added only when it is
            // the target.
            auto mainMenu = _resourceLifecycle->PreloadSceneResourcesAsync(ESceneId::MAIN_MENU);
            if (openInGame) {
                Engine::Log::Info(
                    "[LoadingSceneBootstrapper] InGame bootstrap required, preloading both MainMenu and InGame.");
                std::vector<Engine::Task<>> preloads;
                preloads.push_back(std::move(mainMenu));
                preloads.push_back(_resourceLifecycle->PreloadSceneResourcesAsync(ESceneId::IN_GAME));
                co_await Engine::WhenAll(std::move(preloads));
            } else {
                co_await mainMenu;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            ReportFailure("Preloading the scene resources", failure, false);
            failure = nullptr;
        }
        if (token.IsCancellationRequested()) co_return;
    }

    // Set before the subscription, because HandleSceneLoaded compares against it.
    _targetScene = openInGame ? ESceneId::IN_GAME : ESceneId::MAIN_MENU;
    if (savedMatch) {
        Engine::Log::Info("[LoadingSceneBootstrapper] Saved game detected, transitioning directly to InGame.");
    } else if (tutorialPending) {
        Engine::Log::Info("[LoadingSceneBootstrapper] Tutorial is pending, transitioning directly to InGame.");
    }

    if (!_sceneNavigator) {
        Engine::Log::Error("[LoadingSceneBootstrapper] SceneNavigator is not resolved; cannot load the first scene.");
        if (auto* screen = _loadingScreenElement.As<ILoadingScreen>()) {
            screen->ShowError("The game could not start. Please restart the game.");
        }
        co_return;
    }
    // Subscribed before LoadScene, so a load that completes at once is not missed.
    _sceneLoadedSubscription =
        _sceneNavigator->SceneLoaded().Subscribe([this](ESceneId sceneId) { HandleSceneLoaded(sceneId); });
    _sceneNavigator->LoadScene(_targetScene, {}, true);
}

void LoadingSceneBootstrapper::HandleSceneLoaded(ESceneId sceneId) {
    if (sceneId != _targetScene) return;
    // One use only: later scene loads must not hide the loading screen again.
    _sceneLoadedSubscription.Reset();
    if (_uiSystem) _uiSystem->HideAsync(std::string(Services::UIConfigIds::Loading), true).Forget();
}

}  // namespace ZAV::Runtime::Core
