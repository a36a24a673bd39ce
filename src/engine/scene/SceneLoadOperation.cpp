/*
 * Finishes a scene operation once: Complete records the result, runs the stored callbacks, then
 * resumes awaiting coroutines.
 */
#include "engine/scene/SceneLoadOperation.h"

namespace Engine {

void SceneLoadOperation::OnCompleted(std::function<void(SceneLoadOperation&)> callback) {
    if (!callback) return;
    if (_done) {
        callback(*this);
        return;
    }
    _callbacks.push_back(std::move(callback));
}

void SceneLoadOperation::Complete(Scene scene) {
    if (_done) return;
    // A callback may drop the last outside reference to this operation.
    auto keepAlive = shared_from_this();
    _scene = scene;
    _progress = 1.f;
    _done = true;
    // Moved out so callbacks cannot disturb the loop.
    auto callbacks = std::move(_callbacks);
    for (auto& callback : callbacks) callback(*this);
    if (_completion) {
        auto completion = *_completion;
        completion.TrySetResult(scene);
    }
}

}  // namespace Engine
