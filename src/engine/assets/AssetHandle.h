#pragma once
// The handle of one asynchronous asset operation (an initialisation or a load). Main thread only.
//
// Copies share the operation. Status is None while it runs, then Succeeded or Failed; Result() is the
// asset (null unless Succeeded). Release() lets go of the result for every copy: the handle is no longer
// valid, and a load still running drops its asset when it finishes. A handle can be awaited
// (co_await handle gives Result()) or given a completion callback; both run on the main thread.

#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/AssetType.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

enum class AsyncOperationStatus { None, Succeeded, Failed };

class AssetOperation {
public:
    AssetOperation(std::string key, AssetType type) : _key(std::move(key)), _type(type) {}

    const std::string& Key() const { return _key; }
    AssetType Type() const { return _type; }
    AsyncOperationStatus Status() const { return _status; }
    const std::string& Error() const { return _error; }
    bool IsReleased() const { return _released; }
    const std::shared_ptr<void>& Result() const { return _result; }
    Task<> Completion() const { return _done.Task(); }

    void Succeed(std::shared_ptr<void> result);
    void Fail(std::string error);
    void Release();
    void OnCompleted(std::function<void()> callback);

private:
    void Finish();

    std::string _key;
    AssetType _type;
    AsyncOperationStatus _status = AsyncOperationStatus::None;
    std::shared_ptr<void> _result;
    std::string _error;
    bool _released = false;
    TaskCompletionSource<> _done;
    std::vector<std::function<void()>> _callbacks;
};

template <typename T = void>
class AssetHandle {
public:
    AssetHandle() = default;
    explicit AssetHandle(std::shared_ptr<AssetOperation> op) : _op(std::move(op)) {}
    template <typename U>
    requires(std::is_void_v<T> && !std::is_void_v<U>) AssetHandle(const AssetHandle<U>& typed)
        : _op(typed.Operation()) {}  // NOLINT: erasing the type is safe

    bool IsValid() const { return _op && !_op->IsReleased(); }
    bool IsDone() const { return IsValid() && _op->Status() != AsyncOperationStatus::None; }
    AsyncOperationStatus Status() const { return IsValid() ? _op->Status() : AsyncOperationStatus::None; }
    std::shared_ptr<T> Result() const {
        if (!IsValid() || _op->Status() != AsyncOperationStatus::Succeeded) return nullptr;
        return std::static_pointer_cast<T>(_op->Result());
    }
    // Why it failed; empty otherwise.
    std::string Error() const { return _op ? _op->Error() : std::string(); }
    std::string Key() const { return _op ? _op->Key() : std::string(); }
    void Release() const {
        if (_op) _op->Release();
    }
    // Runs once the operation has finished (at once when it has); not for a released handle.
    void OnCompleted(std::function<void(AssetHandle<T>)> callback) const {
        if (!IsValid() || !callback) return;
        AssetHandle<T> self = *this;
        _op->OnCompleted([self, callback] { callback(self); });
    }
    // Completes when the operation finishes (never fails; read Status()).
    Task<> Completion() const { return _op ? _op->Completion() : Task<>::CompletedTask(); }

    struct Awaiter {
        AssetHandle<T> handle;
        Detail::TaskAwaiter<void> inner;
        bool await_ready() { return inner.await_ready(); }
        // Typed, so that a routine waiting here can still be stopped (see Task.h).
        template <typename Promise>
        void await_suspend(std::coroutine_handle<Promise> waiter) {
            inner.await_suspend(waiter);
        }
        std::shared_ptr<T> await_resume() {
            inner.await_resume();
            return handle.Result();
        }
    };
    Awaiter operator co_await() const { return Awaiter{*this, Completion().operator co_await()}; }

    bool operator==(const AssetHandle& other) const { return _op == other._op; }
    const std::shared_ptr<AssetOperation>& Operation() const { return _op; }

private:
    std::shared_ptr<AssetOperation> _op;
};

}  // namespace Engine
