#pragma once
// The progress of an asynchronous scene load or unload. Completion callbacks and awaiting coroutines
// resume on the main thread, inline, when the scene manager finishes the operation during a frame.

#include "engine/scene/Scene.h"

#include <coroutine>
#include <functional>
#include <memory>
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

    struct Awaiter {
        std::shared_ptr<SceneLoadOperation> op;
        bool await_ready() const noexcept { return op->_done; }
        void await_suspend(std::coroutine_handle<> handle) { op->_waiters.push_back(handle); }
        Scene await_resume() const noexcept { return op->_scene; }
    };
    Awaiter operator co_await() { return Awaiter{shared_from_this()}; }

private:
    friend class SceneManager;
    void Complete(Scene scene);

    bool _done = false;
    bool _allowActivation = true;
    float _progress = 0.f;
    Scene _scene;
    std::vector<std::function<void(SceneLoadOperation&)>> _callbacks;
    std::vector<std::coroutine_handle<>> _waiters;
};

}  // namespace Engine
