#pragma once
// Moves to a scene once its declared resources are loaded, and preloads the scene that comes next.

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/core/Event.h"
#include "scenes/ESceneId.h"

#include <optional>

namespace ZAV::Runtime::Services {

class ISceneTransitionService {
public:
    virtual ~ISceneTransitionService() = default;

    virtual bool IsTransitioning() const = 0;
    virtual float Progress() const = 0;
    virtual std::optional<ESceneId> TargetScene() const = 0;
    virtual Engine::Event<float>& ProgressChanged() = 0;
    virtual Engine::Event<ESceneId>& TransitionStarted() = 0;
    virtual Engine::Event<ESceneId>& TransitionCompleted() = 0;

    // Starts loading the scene's resources in the background.
    virtual void BeginPreload(ESceneId sceneId) = 0;
    virtual Engine::Task<> TransitionToAsync(ESceneId sceneId, Engine::CancellationToken cancellation = {}) = 0;
};

}  // namespace ZAV::Runtime::Services
