/*
 * Connects the main menu and in-game scenes to the game state machine. Each scope's ConfigureScene
 * registers the scene's bootstrapper; once the container is built, SceneScopeBase first calls
 * ReceiveSceneContext, which stores the controller, and then Initialize, which uses it to enter
 * the scene's state. With no controller, Initialize logs and leaves the state unchanged.
 */
#include "core/composition/InGameSceneScope.h"
#include "core/composition/MainMenuSceneScope.h"
#include "core/states/InGameState.h"
#include "core/states/MainMenuState.h"
#include "engine/core/Log.h"
#include "scenes/SceneResolverProvider.h"

namespace ZAV::Runtime::Core {

void MainMenuSceneScope::ConfigureScene(Engine::ContainerBuilder& builder) {
    // AsImplementedInterfaces is what lets the base scope find this component when it resolves all
    // context receivers and bootstrappers; registered only as itself, it would never be started.
    builder.RegisterComponentInHierarchy<MainMenuSceneBootstrapper>().AsImplementedInterfaces().AsSelf();
}

void MainMenuSceneBootstrapper::ReceiveSceneContext(Engine::Resolver& resolver) {
    _gameStateMachineController = resolver.TryResolve<IGameStateMachineController>();
}

void MainMenuSceneBootstrapper::Initialize() {
    // Depends on ReceiveSceneContext having run first; the pointer is still empty if the lookup
    // there found nothing.
    if (!_gameStateMachineController) {
        Engine::Log::Error("[MainMenuSceneBootstrapper] GameStateMachineController is not resolved.");
        return;
    }
    _gameStateMachineController->ChangeState<MainMenuState>();
}

void InGameSceneScope::ConfigureScene(Engine::ContainerBuilder& builder) {
    builder.RegisterComponentInHierarchy<InGameSceneBootstrapper>().AsImplementedInterfaces().AsSelf();
    // The reference is a callable that makes its own registrations in the builder; when it is
    // empty, the scene is still built without them.
    if (_diceController) {
        _diceController(builder);
    } else {
        Engine::Log::Warning("[InGameSceneScope] DiceController reference is missing.");
    }
    // Registered before the base's callback, so UI made while the In-Game state enters is injected from
    // this scene.
    builder.RegisterBuildCallback([](Engine::Resolver& resolver) {
        // Without a holder this step is skipped. shared_from_this needs a resolver already owned
        // by a shared_ptr.
        if (auto holder = resolver.TryResolve<SceneResolverProvider>()) {
            holder->SetCurrentResolver(resolver.shared_from_this());
        }
    });
}

void InGameSceneBootstrapper::ReceiveSceneContext(Engine::Resolver& resolver) {
    _gameStateMachineController = resolver.TryResolve<IGameStateMachineController>();
}

void InGameSceneBootstrapper::Initialize() {
    if (!_gameStateMachineController) {
        Engine::Log::Warning("[InGameSceneBootstrapper] GameStateMachineController is not resolved.");
        return;
    }
    _gameStateMachineController->ChangeState<InGameState>();
}

}  // namespace ZAV::Runtime::Core
