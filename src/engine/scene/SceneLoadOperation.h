#pragma once
// The progress of an asynchronous scene load or unload. Completion callbacks and awaiting coroutines
// resume on the main thread, inline, when the scene manager finishes the operation during a frame.

#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Engine {

class SceneLoadOperation : public std::enable_shared_from_this<SceneLoadOperation> {
public:
    bool IsDone() const { return _done; }
    // 0 until the scene is ready, 0.9 while activation is held, 1 when done.
    float Progress() const { return _progress; }
    // While false, a loaded scene waits at 0.9 instead of replacing the current one.
    bool AllowSceneActivation() const { return _allowActivation; }
    void SetAllowSceneActivation(bool allow) { _allowActivation = allow; }
    // The scene that was loaded (invalid for an unload, or before completion).
    Scene GetScene() const { return _scene; }

    // Called once when the operation completes; at once when it is already done.
    void OnCompleted(std::function<void(SceneLoadOperation&)> callback);

    // Awaiting gives the loaded scene. An operation that goes away unfinished (its scene manager was
    // destroyed first) destroys the frames waiting on it without resuming them, as an abandoned task does.
    using Awaiter = Detail::TaskAwaiter<Scene>;
    Awaiter operator co_await() const { return _completion->Task().operator co_await(); }

private:
    friend class SceneManager;
    void Complete(Scene scene);
    // Destroys the waiting frames without resuming them; the operation never completes.
    void Abandon() { _completion.reset(); }

    bool _done = false;
    bool _allowActivation = true;
    float _progress = 0.f;
    Scene _scene;
    std::vector<std::function<void(SceneLoadOperation&)>> _callbacks;
    std::optional<TaskCompletionSource<Scene>> _completion{std::in_place};
};

}  // namespace Engine
