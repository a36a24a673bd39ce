#pragma once

#include "core/composition/SceneScopeBase.h"
#include "core/services/IInGameStateRepository.h"
#include "core/states/IGameStateMachineController.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "save/records/IMOXPlayerDataData.h"
#include "save/service/ISaveSystemService.h"
#include "scenes/ESceneId.h"
#include "scenes/ISceneNavigator.h"
#include "scenes/ResourceLifecycleService.h"
#include "ui/system/IUISystem.h"

#include <memory>
#include <string>

namespace Engine {
class GameObject;
}

namespace ZAV::Runtime::Core {

class ILoadingScreen;

class LoadingSceneScope final : public SceneScopeBase<LoadingSceneScope> {
protected:
    void ConfigureScene(Engine::ContainerBuilder& builder) override;
};

// The start of the app: starts the state machine, shows the loading screen, waits for the save records and
// the resources, chooses the first real scene and loads it.
class LoadingSceneBootstrapper final : public Engine::Component, public ISceneBootstrapper {
public:
    void Construct(Engine::Resolver& resolver) override;
    void Initialize() override;

    // Shown until the loading screen is up; required.
    void SetSplashScreen(Engine::GameObject* splash);
    void SetIntroFillSeconds(float seconds) { _introFillSeconds = seconds < 0.f ? 0.f : seconds; }

    // The sequence started by Initialize; empty before.
    const Engine::Task<>& LoadingSequence() const { return _sequence; }
    Services::ESceneId TargetScene() const { return _targetScene; }

protected:
    void OnDestroy() override;

private:
    Engine::Task<> RunLoadingSequenceAsync();
    Engine::Task<> ShowInitialLoadingScreenAsync();
    void HandleSceneLoaded(Services::ESceneId sceneId);
    // Logs the failed step and, when it must stop there, says so on the loading screen.
    void ReportFailure(const std::string& step, std::exception_ptr error, bool stops);

    std::shared_ptr<IGameStateMachineController> _gameStateMachineController;
    std::shared_ptr<Services::ISceneNavigator> _sceneNavigator;
    std::shared_ptr<Services::IUISystem> _uiSystem;
    std::shared_ptr<Services::ResourceLifecycleService> _resourceLifecycle;
    std::shared_ptr<IInGameStateRepository> _inGameStateRepository;
    std::shared_ptr<SaveSystem::ISaveSystemService> _saveSystemService;
    std::shared_ptr<SaveSystem::IMOXPlayerDataData> _playerData;

    float _introFillSeconds = 1.0f;
    Engine::Ref<Engine::GameObject> _splashScreen;
    bool _hasSplashScreen = false;
    Services::UIElementRef _loadingScreenElement;
    Services::ESceneId _targetScene = Services::ESceneId::LOADING;
    Engine::Subscription _sceneLoadedSubscription;
    Engine::Task<> _sequence;
};

}  // namespace ZAV::Runtime::Core
