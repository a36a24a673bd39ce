/*
 * Settles an asset operation once: the first Succeed or Fail fixes the status and later calls are
 * ignored, then Finish runs the callbacks and completes the task behind Completion().
 */
#include "engine/assets/AssetHandle.h"

namespace Engine {

void AssetOperation::Succeed(std::shared_ptr<void> result) {
    if (_status != AsyncOperationStatus::None) return;
    _status = AsyncOperationStatus::Succeeded;
    if (!_released) _result = std::move(result);
    Finish();
}

void AssetOperation::Fail(std::string error) {
    if (_status != AsyncOperationStatus::None) return;
    _status = AsyncOperationStatus::Failed;
    _error = std::move(error);
    Finish();
}

void AssetOperation::Release() {
    _released = true;
    _result.reset();
    _callbacks.clear();
}

void AssetOperation::OnCompleted(std::function<void()> callback) {
    if (_status != AsyncOperationStatus::None) {
        callback();
        return;
    }
    _callbacks.push_back(std::move(callback));
}

void AssetOperation::Finish() {
    // Both members are taken into locals, so a callback may call Release() without disturbing this
    // loop.
    auto callbacks = std::move(_callbacks);
    _callbacks.clear();
    auto done = _done;
    for (auto& callback : callbacks) callback();
    done.TrySetResult();
}

}  // namespace Engine
