#pragma once
// Moves to a scene once the global set and the scene's declared set are loaded, with a combined
// progress, and preloads the set of the scene that follows the one just entered. Main thread only.

#include "engine/di/Deps.h"
#include "scenes/ISceneNavigator.h"
#include "scenes/ISceneTransitionService.h"
#include "scenes/ResourceLifecycleService.h"

#include <map>
#include <memory>
#include <vector>

namespace ZAV::Runtime::Services {

class SceneTransitionService final : public ISceneTransitionService,
                                     public std::enable_shared_from_this<SceneTransitionService> {
public:
    using Inject = Engine::Deps<ISceneNavigator, Engine::Optional<ResourceLifecycleService>>;

    SceneTransitionService(std::shared_ptr<ISceneNavigator> sceneNavigator,
                           std::shared_ptr<ResourceLifecycleService> resourceLifecycle = nullptr);
    ~SceneTransitionService() override;

    bool IsTransitioning() const override { return _isTransitioning; }
    float Progress() const override { return _progress; }
    std::optional<ESceneId> TargetScene() const override { return _targetScene; }
    Engine::Event<float>& ProgressChanged() override { return _progressChanged; }
    Engine::Event<ESceneId>& TransitionStarted() override { return _transitionStarted; }
    Engine::Event<ESceneId>& TransitionCompleted() override { return _transitionCompleted; }

    void BeginPreload(ESceneId sceneId) override;
    // A request made while a transition runs returns at once.
    Engine::Task<> TransitionToAsync(ESceneId sceneId, Engine::CancellationToken cancellation = {}) override;

    void Dispose();

private:
    struct Preload {
        uint64_t generation;
        Engine::Task<> task;
    };

    void HandleNavigatorSceneLoaded(ESceneId sceneId);
    Engine::Task<> GetOrBeginPreloadTask(ESceneId sceneId);
    Engine::Task<> WatchPreload(ESceneId sceneId, uint64_t generation, Engine::Task<> task);
    Engine::Task<> RunTransition(ESceneId sceneId, Engine::CancellationToken cancellation);
    Engine::Task<> WaitForGlobalAsync(Engine::CancellationToken cancellation);
    Engine::Task<> WaitForSceneAsync(ESceneId sceneId, Engine::Task<> preload, Engine::CancellationToken cancellation);
    void RefreshProgress();
    void SetProgress(float value);
    // False when there is no navigator to load it.
    bool LoadTarget(ESceneId sceneId);

    std::shared_ptr<ISceneNavigator> _sceneNavigator;
    std::shared_ptr<ResourceLifecycleService> _resourceLifecycle;
    std::map<ESceneId, Preload> _preloadTasks;
    uint64_t _nextGeneration = 1;
    bool _isTransitioning = false;
    float _progress = 0.f;
    std::optional<ESceneId> _targetScene;
    bool _disposed = false;
    Engine::Event<float> _progressChanged;
    Engine::Event<ESceneId> _transitionStarted;
    Engine::Event<ESceneId> _transitionCompleted;
    Engine::Subscription _navigatorSubscription;
    std::vector<Engine::Subscription> _lifecycleSubscriptions;
};

}  // namespace ZAV::Runtime::Services
