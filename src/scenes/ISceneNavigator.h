/*
 * Contract for moving between scenes: callers start a load at once or deferred, and follow it
 * through the state, the events or a completion callback.
 */
#pragma once
// Loads one scene at a time in single mode and reports what it left and entered.

#include "engine/core/Event.h"
#include "scenes/ESceneId.h"
#include "scenes/ESceneState.h"

#include <functional>
#include <optional>

namespace ZAV::Runtime::Services {

class ISceneNavigator {
public:
    using Completed = std::function<void()>;

    virtual ~ISceneNavigator() = default;

    virtual ESceneState CurrentState() const = 0;
    virtual std::optional<ESceneId> CurrentScene() const = 0;
    virtual Engine::Event<ESceneState>& SceneStateChanged() = 0;
    virtual Engine::Event<ESceneId>& SceneLoaded() = 0;
    virtual Engine::Event<ESceneId>& SceneUnloaded() = 0;

    // The default callback is an empty std::function, which throws std::bad_function_call when
    // invoked, so implementations must test it first.
    virtual void LoadScene(ESceneId id, Completed onCompleted = {}, bool async = true) = 0;
    virtual void LoadSceneDeferred(ESceneId id, Completed onCompleted = {}) = 0;
    virtual void ActivatePendingScene() = 0;
    virtual void LoadNextScene(ESceneId current, Completed onCompleted = {}, bool async = true) = 0;
    // The result comes back through `next`; read it only when the call returns true.
    virtual bool TryGetNextScene(ESceneId current, ESceneId& next) const = 0;
    virtual void UnloadScene(ESceneId id) = 0;
};

}  // namespace ZAV::Runtime::Services
