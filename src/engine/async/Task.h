#pragma once
// Task<T> and Task<> (= Task<void>): the game's asynchronous operations, on C++20 coroutines.
//
// Contract:
// - A coroutine returning Task starts at once and runs synchronously until its first real suspension;
//   the caller gets the Task back at that point (already completed when nothing suspended).
// - Any number of waiters may co_await one task, before or after it completes; a completed task is
//   awaited without suspending. Waiters resume in the order they started waiting, inline, on the thread
//   that completes the task (the main thread for everything the engine completes).
// - The result or the exception is kept. A failure is rethrown at every co_await; a cancellation is the
//   exception OperationCanceled and leaves the task canceled rather than faulted.
// - Forget() is for work nobody waits for: a failure other than a cancellation goes to the
//   unobserved-failure handler. A failed task whose failure nobody has seen when its last copy goes away
//   is reported the same way.
// - A task whose producer disappears without completing it (its coroutine frame destroyed while
//   suspended, its completion source gone, its scheduler shut down) is abandoned: it never completes,
//   and the frames waiting on it are destroyed without resuming (their locals are destroyed, no code
//   after the co_await runs). This is how no frame outlives what it waits on.
//
// - A coroutine keeps what it takes by value in its frame; what it takes by reference (and a coroutine
//   lambda's captures, which live in the lambda object) must outlive the task.
//
// Threads: tasks are main-thread objects. Work on a worker goes through RunOnThreadPool, which completes
// its task back on the main thread.

#include "engine/async/Cancellation.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

template <typename T = void>
class Task;

// Receives failures nobody observed. The default logs them as exceptions (Engine::Log::Exception).
// Returns the handler that was set before; a null handler restores the default. Main thread.
using UnobservedFailureHandler = std::function<void(std::exception_ptr)>;
UnobservedFailureHandler SetUnobservedFailureHandler(UnobservedFailureHandler handler);
// Hands a failure to the current handler (cancellations are ignored). Main thread.
void ReportUnobservedFailure(std::exception_ptr error);

// True when error holds an OperationCanceled.
bool IsCancellation(const std::exception_ptr& error);

namespace Detail {

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

class TaskStateBase {
public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    ~TaskStateBase();

    bool IsCompleted() const { return _status != TaskStatus::Pending; }
    TaskStatus Status() const { return _status; }
    bool IsAbandoned() const { return _abandoned; }
    const std::exception_ptr& Error() const { return _error; }

    void SetError(std::exception_ptr error) { _error = std::move(error); }
    // Fixes the outcome (success unless an error was set); continuations are run separately.
    void MarkCompleted();
    // Runs every continuation in registration order. When `keepLast` and the last one is a coroutine, it
    // is returned instead of resumed so that the caller can transfer to it.
    std::coroutine_handle<> RunContinuations(bool keepLast = false);
    // Marks the state as never completing and destroys the frames waiting on it.
    void Abandon();

    uint64_t AddWaiter(std::coroutine_handle<> waiter);
    // Runs `callback` on completion (not on abandonment; then it is dropped).
    uint64_t AddCallback(std::function<void()> callback);
    void Remove(uint64_t id);

    void MarkObserved() { _observed = true; }
    void Forget();

    // The coroutine frame producing this state, while it exists, and whether it is suspended in a task
    // await (not running, so it can be destroyed safely).
    void SetFrame(std::coroutine_handle<> frame) { _frame = frame; }
    void SetFrameSuspended(bool suspended) { _frameSuspended = suspended; }
    // Destroys the producing frame when it is suspended in a task await: it never resumes, and the task is
    // abandoned. False when there is no such frame or it is running.
    bool DestroySuspendedFrame();
    // Throws the kept error, marking it observed.
    void ThrowIfFailed() {
        _observed = true;
        if (_error) std::rethrow_exception(_error);
    }

private:
    struct Continuation {
        uint64_t id;
        std::coroutine_handle<> waiter;
        std::function<void()> callback;
    };
    TaskStatus _status = TaskStatus::Pending;
    std::exception_ptr _error;
    bool _observed = false;
    bool _forgotten = false;
    bool _abandoned = false;
    bool _frameSuspended = false;
    std::coroutine_handle<> _frame;
    uint64_t _nextId = 1;
    std::vector<Continuation> _continuations;
};

template <typename T>
class TaskState : public TaskStateBase {
public:
    template <typename U>
    void SetValue(U&& value) {
        _value.emplace(std::forward<U>(value));
    }
    // The result for one reader: a copy when T can be copied (several waiters), else the value itself.
    T TakeValue() {
        if constexpr (std::is_copy_constructible_v<T>) {
            return *_value;
        } else {
            return std::move(*_value);
        }
    }

private:
    std::optional<T> _value;
};

template <>
class TaskState<void> : public TaskStateBase {};

template <typename T>
T ReadResult(TaskState<T>& state) {
    state.ThrowIfFailed();
    if constexpr (!std::is_void_v<T>) return state.TakeValue();
}

// What every task promise shares, so that an await can tell the state of the frame it suspends.
class TaskPromiseCore {
public:
    virtual TaskStateBase* CoreState() = 0;

protected:
    ~TaskPromiseCore() = default;
};

template <typename T>
class TaskAwaiter {
public:
    explicit TaskAwaiter(std::shared_ptr<TaskState<T>> state) : _state(std::move(state)) {}
    TaskAwaiter(const TaskAwaiter&) = delete;
    TaskAwaiter& operator=(const TaskAwaiter&) = delete;
    ~TaskAwaiter() {
        // The awaiting frame was destroyed while suspended here: leave no dangling waiter behind.
        if (_id != 0) _state->Remove(_id);
    }

    bool await_ready() const noexcept { return _state->IsCompleted(); }
    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> waiter) {
        if (_state->IsAbandoned()) {
            // Nothing will ever resume us; this destroys the awaiter too, so touch nothing afterwards.
            waiter.destroy();
            return;
        }
        _id = _state->AddWaiter(waiter);
        if constexpr (std::is_base_of_v<TaskPromiseCore, Promise>) {
            _waiterState = waiter.promise().CoreState();
            _waiterState->SetFrameSuspended(true);
        }
    }
    T await_resume() {
        _id = 0;
        if (_waiterState) _waiterState->SetFrameSuspended(false);
        return ReadResult(*_state);
    }

private:
    std::shared_ptr<TaskState<T>> _state;
    TaskStateBase* _waiterState = nullptr;
    uint64_t _id = 0;
};

template <typename T>
class TaskPromiseBase : public TaskPromiseCore {
public:
    TaskPromiseBase() : _state(std::make_shared<TaskState<T>>()) {}
    TaskPromiseBase(const TaskPromiseBase&) = delete;
    TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;
    ~TaskPromiseBase() {
        _state->SetFrame(nullptr);
        _state->SetFrameSuspended(false);
        // Destroyed while suspended: the task can never finish.
        if (!_state->IsCompleted()) _state->Abandon();
    }
    TaskStateBase* CoreState() final { return _state.get(); }

    std::suspend_never initial_suspend() const noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
            auto state = self.promise()._state;
            state->SetFrame(nullptr);
            state->MarkCompleted();
            self.destroy();
            auto next = state->RunContinuations(true);
            return next ? next : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() const noexcept { return {}; }

    void unhandled_exception() { _state->SetError(std::current_exception()); }

protected:
    std::shared_ptr<TaskState<T>> _state;
};

template <typename T>
class TaskPromise : public TaskPromiseBase<T> {
public:
    Task<T> get_return_object();
    template <typename U>
    requires std::is_convertible_v<U&&, T>
    void return_value(U&& value) { this->_state->SetValue(std::forward<U>(value)); }
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
public:
    Task<void> get_return_object();
    void return_void() const noexcept {}
};

struct TaskAccess;

}  // namespace Detail

// See the contract at the top of this file. Copies share one operation.
template <typename T>
class [[nodiscard]] Task {
public:
    using promise_type = Detail::TaskPromise<T>;
    using ValueType = T;

    // An empty task: for Task<> it counts as completed and awaits at once; awaiting an empty Task<T>
    // throws std::logic_error.
    Task() = default;

    static Task FromException(std::exception_ptr error) {
        auto state = std::make_shared<Detail::TaskState<T>>();
        state->SetError(std::move(error));
        state->MarkCompleted();
        return Task(std::move(state));
    }
    static Task FromCanceled() { return FromException(std::make_exception_ptr(OperationCanceled())); }
    template <typename U = T>
    requires(!std::is_void_v<U>) static Task FromResult(U value) {
        auto state = std::make_shared<Detail::TaskState<T>>();
        state->SetValue(std::move(value));
        state->MarkCompleted();
        return Task(std::move(state));
    }
    static Task CompletedTask() requires std::is_void_v<T> {
        auto state = std::make_shared<Detail::TaskState<T>>();
        state->MarkCompleted();
        return Task(std::move(state));
    }

    bool IsValid() const { return static_cast<bool>(_state); }
    bool IsCompleted() const { return _state ? _state->IsCompleted() : std::is_void_v<T>; }
    bool IsCompletedSuccessfully() const {
        return _state ? _state->Status() == Detail::TaskStatus::Succeeded : std::is_void_v<T>;
    }
    bool IsFaulted() const { return _state && _state->Status() == Detail::TaskStatus::Faulted; }
    bool IsCanceled() const { return _state && _state->Status() == Detail::TaskStatus::Canceled; }
    // Its producer went away without completing it; it never will.
    bool IsAbandoned() const { return _state && _state->IsAbandoned(); }
    // The failure, or null. Reading it counts as observing it.
    std::exception_ptr Exception() const {
        if (!_state) return nullptr;
        _state->MarkObserved();
        return _state->Error();
    }

    // The result of a completed task; rethrows its failure. Throws std::logic_error while pending.
    T GetResult() const {
        if (!_state) {
            if constexpr (std::is_void_v<T>) return;
            throw std::logic_error("GetResult of an empty task");
        }
        if (!_state->IsCompleted()) throw std::logic_error("GetResult of a task that has not completed");
        return Detail::ReadResult(*_state);
    }

    // Lets the task run on with nobody waiting; a failure goes to the unobserved-failure handler.
    void Forget() const {
        if (_state) _state->Forget();
    }

    Detail::TaskAwaiter<T> operator co_await() const {
        if (!_state) {
            if constexpr (std::is_void_v<T>) return Detail::TaskAwaiter<T>(CompletedTask()._state);
            throw std::logic_error("co_await of an empty task");
        }
        return Detail::TaskAwaiter<T>(_state);
    }

private:
    friend struct Detail::TaskAccess;
    friend class Detail::TaskPromise<T>;
    template <typename U>
    friend class TaskCompletionSource;
    explicit Task(std::shared_ptr<Detail::TaskState<T>> state) : _state(std::move(state)) {}
    std::shared_ptr<Detail::TaskState<T>> _state;
};

namespace Detail {

template <typename T>
Task<T> TaskPromise<T>::get_return_object() {
    this->_state->SetFrame(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
    return Task<T>(this->_state);
}

inline Task<void> TaskPromise<void>::get_return_object() {
    _state->SetFrame(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
    return Task<void>(_state);
}

// Engine-internal access to a task's state (combinators, scheduler).
struct TaskAccess {
    template <typename T>
    static const std::shared_ptr<TaskState<T>>& State(const Task<T>& task) {
        return task._state;
    }
    template <typename T>
    static Task<T> Make(std::shared_ptr<TaskState<T>> state) {
        return Task<T>(std::move(state));
    }
};

}  // namespace Detail

// A completed task with `value`.
template <typename T>
Task<std::decay_t<T>> FromResult(T&& value) {
    return Task<std::decay_t<T>>::FromResult(std::forward<T>(value));
}

}  // namespace Engine
