#pragma once
// A task completed by hand: with a result, an exception or a cancellation, once.
//
// Completing resumes the waiters inline, inside the TrySet call, in the order they started waiting.
// Copies share one source; when the last copy goes away without completing, the task is abandoned
// (see Task.h: its waiters are destroyed without resuming).
//
// Threads: main thread only (hand results from a worker over with RunOnThreadPool or Scheduler::Post).

#include "engine/async/Task.h"

#include <exception>
#include <memory>
#include <utility>

namespace Engine {

template <typename T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : _producer(std::make_shared<Producer>()) {}

    Engine::Task<T> Task() const { return Engine::Task<T>(_producer->state); }
    bool IsCompleted() const { return _producer->state->IsCompleted(); }

    // False, and nothing changes, when the task has already completed.
    template <typename U = T>
    requires(!std::is_void_v<U>) bool TrySetResult(U value) {
        auto state = _producer->state;
        if (state->IsCompleted()) return false;
        state->SetValue(std::move(value));
        return Finish(state);
    }
    bool TrySetResult() requires std::is_void_v<T> {
        auto state = _producer->state;
        if (state->IsCompleted()) return false;
        return Finish(state);
    }
    bool TrySetException(std::exception_ptr error) {
        auto state = _producer->state;
        if (state->IsCompleted() || !error) return false;
        state->SetError(std::move(error));
        return Finish(state);
    }
    bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceled())); }

private:
    struct Producer {
        std::shared_ptr<Detail::TaskState<T>> state = std::make_shared<Detail::TaskState<T>>();
        Producer() = default;
        Producer(const Producer&) = delete;
        Producer& operator=(const Producer&) = delete;
        ~Producer() {
            if (!state->IsCompleted()) state->Abandon();
        }
    };

    // `state` is a local copy: a waiter may destroy this source while it runs.
    static bool Finish(const std::shared_ptr<Detail::TaskState<T>>& state) {
        state->MarkCompleted();
        state->RunContinuations();
        return true;
    }

    std::shared_ptr<Producer> _producer;
};

}  // namespace Engine
