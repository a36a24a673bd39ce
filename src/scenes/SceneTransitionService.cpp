/*
 * Moves from scene to scene: it waits for the global resources, then for those of the target, then
 * asks the navigator to load it. Whenever the navigator reports a scene, the resources of the
 * following one are preloaded, and a later transition joins that preload through _preloadTasks
 * instead of starting another. Lifecycle events keep one combined progress value up to date for
 * the target scene. One transition runs at a time, guarded by _isTransitioning.
 */
#include "scenes/SceneTransitionService.h"

#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"
#include "scenes/ProgressMath.h"
#include "scenes/SceneNameHelper.h"

#include <fmt/format.h>

namespace ZAV::Runtime::Services {

SceneTransitionService::SceneTransitionService(std::shared_ptr<ISceneNavigator> sceneNavigator,
                                               std::shared_ptr<ResourceLifecycleService> resourceLifecycle)
    : _sceneNavigator(std::move(sceneNavigator)), _resourceLifecycle(std::move(resourceLifecycle)) {
    if (_sceneNavigator) {
        _navigatorSubscription =
            _sceneNavigator->SceneLoaded().Subscribe([this](ESceneId id) { HandleNavigatorSceneLoaded(id); });
        // A scene entered before this subscription raised its event unheard, so its preload step
        // is made up for here.
        if (auto current = _sceneNavigator->CurrentScene()) HandleNavigatorSceneLoaded(*current);
    }
    if (_resourceLifecycle) {
        auto& life = *_resourceLifecycle;
        _lifecycleSubscriptions.push_back(
            life.GlobalResourcesProgressed().Subscribe([this](float) { RefreshProgress(); }));
        _lifecycleSubscriptions.push_back(life.SceneResourcesProgressed().Subscribe([this](ESceneId scene, float) {
            // The target is empty until the first transition, and an empty optional equals no
            // scene, so background preloads do not move the progress.
            if (_targetScene == scene) RefreshProgress();
        }));
        _lifecycleSubscriptions.push_back(life.GlobalResourcesLoaded().Subscribe([this] { RefreshProgress(); }));
        _lifecycleSubscriptions.push_back(life.SceneResourcesLoaded().Subscribe([this](ESceneId scene, const auto&) {
            if (_targetScene == scene) RefreshProgress();
        }));
        // Once resources are being released, their preload task no longer stands for loaded data.
        // Dropping it makes the next request start a new preload.
        _lifecycleSubscriptions.push_back(life.SceneResourcesReleasing().Subscribe(
            [this](ESceneId scene, const auto&) { _preloadTasks.erase(scene); }));
    }
}

SceneTransitionService::~SceneTransitionService() {
    Dispose();
}

// May be called more than once. The subscriptions capture this, so they have to be gone before the
// object is.
void SceneTransitionService::Dispose() {
    if (_disposed) return;
    _disposed = true;
    _lifecycleSubscriptions.clear();
    _navigatorSubscription.Reset();
}

void SceneTransitionService::HandleNavigatorSceneLoaded(ESceneId sceneId) {
    // Nothing is preloaded from IN_GAME, whatever scene follows it in the navigator's order.
    if (sceneId == ESceneId::IN_GAME || !_sceneNavigator) return;
    ESceneId next;
    if (_sceneNavigator->TryGetNextScene(sceneId, next)) static_cast<void>(GetOrBeginPreloadTask(next));
}

void SceneTransitionService::BeginPreload(ESceneId sceneId) {
    static_cast<void>(GetOrBeginPreloadTask(sceneId));
}

Engine::Task<> SceneTransitionService::GetOrBeginPreloadTask(ESceneId sceneId) {
    // With nothing declared or everything loaded there is nothing to wait for, so no entry is
    // made.
    if (!_resourceLifecycle || !_resourceLifecycle->HasDeclaredSceneResources(sceneId) ||
        _resourceLifecycle->AreSceneResourcesLoaded(sceneId))
        return Engine::Task<>::CompletedTask();
    if (auto it = _preloadTasks.find(sceneId); it != _preloadTasks.end()) return it->second.task;
    Engine::Task<> preload = _resourceLifecycle->PreloadSceneResourcesAsync(sceneId);
    uint64_t generation = _nextGeneration++;
    // Stored before the watcher starts, because a preload that is already finished may let the
    // watcher run to its end at once, and it has to find the entry to erase it.
    _preloadTasks.insert_or_assign(sceneId, Preload{generation, preload});
    WatchPreload(sceneId, generation, preload).Forget();
    return preload;
}

Engine::Task<> SceneTransitionService::WatchPreload(ESceneId sceneId, uint64_t generation, Engine::Task<> task) {
    // Keeps the service alive across the wait if a shared_ptr already owns it, since the members
    // are used afterwards.
    auto self = weak_from_this().lock();
    std::exception_ptr failure;
    try {
        co_await task;
    } catch (...) {
        // Held back so that the entry is erased on failure too; otherwise later requests would be
        // given the failed task again.
        failure = std::current_exception();
    }
    // A release may have dropped this entry and a new preload taken its place.
    if (auto it = _preloadTasks.find(sceneId); it != _preloadTasks.end() && it->second.generation == generation)
        _preloadTasks.erase(it);
    // Reported here because the watcher is not awaited and WaitForSceneAsync swallows the same
    // failure.
    if (failure) Engine::ReportUnobservedFailure(failure);
}

// A request made during a transition is dropped, not queued. Its task is complete at once, so
// completion alone does not prove that the scene was loaded.
Engine::Task<> SceneTransitionService::TransitionToAsync(ESceneId sceneId, Engine::CancellationToken cancellation) {
    if (_isTransitioning) return Engine::Task<>::CompletedTask();
    return RunTransition(sceneId, cancellation);
}

Engine::Task<> SceneTransitionService::RunTransition(ESceneId sceneId, Engine::CancellationToken cancellation) {
    auto self = weak_from_this().lock();
    _isTransitioning = true;
    // Set before RefreshProgress, which does nothing without a target. The progress may fall here,
    // for example from 1 after the last transition to 0 for the new one.
    _targetScene = sceneId;
    RefreshProgress();
    _transitionStarted.Invoke(sceneId);

    bool aborted = false;
    try {
        co_await WaitForGlobalAsync(cancellation);
        if (_resourceLifecycle && _resourceLifecycle->HasDeclaredSceneResources(sceneId)) {
            Engine::Task<> preload = GetOrBeginPreloadTask(sceneId);
            co_await WaitForSceneAsync(sceneId, preload, cancellation);
            // The wait also ends normally when the preload fails, so the loaded state decides
            // whether to go on.
            if (!cancellation.IsCancellationRequested() && _resourceLifecycle->AreSceneResourcesLoaded(sceneId)) {
                aborted = !LoadTarget(sceneId);
            } else {
                aborted = true;
                if (!cancellation.IsCancellationRequested())
                    Engine::Log::Warning(fmt::format(
                        "[SceneTransitionService] Scene resources for '{}' were not ready; transition aborted.",
                        SceneNameHelper::Name(sceneId)));
            }
        } else {
            aborted = !LoadTarget(sceneId);
        }
    } catch (const Engine::OperationCanceled&) {
        aborted = true;
    } catch (const std::exception& error) {
        // Whatever went wrong, the next transition must be able to start.
        aborted = true;
        Engine::Log::Error(fmt::format("[SceneTransitionService] Transition to '{}' failed: {}",
                                       SceneNameHelper::Name(sceneId), error.what()));
    }
    // Cleared before the completed event, so that its handlers can start the next transition. An
    // aborted one raises no such event and leaves the progress where it stood.
    _isTransitioning = false;
    if (!aborted) {
        SetProgress(1.f);
        _transitionCompleted.Invoke(sceneId);
    }
}

// True means that the navigator was asked to load, not that the scene has been entered: the load
// runs on after this returns.
bool SceneTransitionService::LoadTarget(ESceneId sceneId) {
    if (!_sceneNavigator) {
        Engine::Log::Error(fmt::format("[SceneTransitionService] No scene navigator; '{}' cannot be loaded.",
                                       SceneNameHelper::Name(sceneId)));
        return false;
    }
    _sceneNavigator->LoadScene(sceneId);
    return true;
}

Engine::Task<> SceneTransitionService::WaitForGlobalAsync(Engine::CancellationToken cancellation) {
    if (!_resourceLifecycle || _resourceLifecycle->AreGlobalResourcesLoaded()) co_return;
    cancellation.ThrowIfCancellationRequested();
    Engine::TaskCompletionSource<> done;
    // The source is copied into both callbacks and all copies share one state, so whichever fires
    // first settles the wait. The two locals hold the registrations until the coroutine ends.
    auto loaded = _resourceLifecycle->GlobalResourcesLoaded().Subscribe([done]() mutable { done.TrySetResult(); });
    auto cancelled = cancellation.Register([done]() mutable { done.TrySetCanceled(); });
    co_await done.Task();
}

Engine::Task<> SceneTransitionService::WaitForSceneAsync(ESceneId sceneId, Engine::Task<> preload,
                                                         Engine::CancellationToken cancellation) {
    cancellation.ThrowIfCancellationRequested();
    Engine::TaskCompletionSource<> done;
    // Subscribed before the loaded state is tested again, so a load finishing in between is not missed.
    auto loaded =
        _resourceLifecycle->SceneResourcesLoaded().Subscribe([done, sceneId](ESceneId scene, const auto&) mutable {
            if (scene == sceneId) done.TrySetResult();
        });
    if (_resourceLifecycle->AreSceneResourcesLoaded(sceneId)) co_return;
    auto cancelled = cancellation.Register([done]() mutable { done.TrySetCanceled(); });
    // Ends the wait when the preload ends without a loaded event, as after a failure. Task and
    // source are parameters, not captures, because a coroutine copies its parameters into its
    // frame, while captures live in the lambda object and may go before it resumes.
    auto watcher = [](Engine::Task<> task, Engine::TaskCompletionSource<> source) -> Engine::Task<> {
        try {
            co_await task;
        } catch (...) {
        }
        source.TrySetResult();
    };
    watcher(preload, done).Forget();
    co_await done.Task();
}

// Averages the parts that exist, each with weight 1. Global 0.5 and scene 0.25 give 0.375; with no
// global resources the result is 0.25; with neither part it is 1.
void SceneTransitionService::RefreshProgress() {
    if (!_targetScene) return;
    float globalWeight = 0.f, globalValue = 0.f, sceneWeight = 0.f, sceneValue = 0.f;
    if (_resourceLifecycle) {
        if (!_resourceLifecycle->GetGlobalResources().empty()) {
            globalWeight = 1.f;
            globalValue = _resourceLifecycle->GlobalResourceProgress();
        }
        if (_resourceLifecycle->HasDeclaredSceneResources(*_targetScene)) {
            sceneWeight = 1.f;
            sceneValue = _resourceLifecycle->GetSceneResourceProgress(*_targetScene);
        }
    }
    float weights = globalWeight + sceneWeight;
    SetProgress(weights == 0.f ? 1.f : (globalValue * globalWeight + sceneValue * sceneWeight) / weights);
}

void SceneTransitionService::SetProgress(float value) {
    value = ProgressMath::Clamp01(value);
    // Compares with the last published value, which a skipped call leaves unchanged, so tiny steps
    // add up until the difference is large enough to be reported.
    if (ProgressMath::Approximately(value, _progress)) return;
    _progress = value;
    _progressChanged.Invoke(value);
}

}  // namespace ZAV::Runtime::Services
