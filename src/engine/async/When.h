#pragma once
// Combinators over tasks, and awaiting the next raise of an event. Main thread only.

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Event.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

namespace Engine {

namespace Detail {

template <typename T>
using WhenAllValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// Waits for `task` to end, whatever its outcome.
template <typename T>
Task<> Settle(Task<T> task) {
    try {
        co_await task;
    } catch (...) {
    }
}

// The outcome WhenAll reports: the first failure in argument order, else a cancellation, else none.
inline void ThrowCombinedFailure(const std::vector<std::exception_ptr>& errors) {
    bool canceled = false;
    for (const auto& error : errors) {
        if (!error) continue;
        if (!IsCancellation(error)) std::rethrow_exception(error);
        canceled = true;
    }
    if (canceled) throw OperationCanceled();
}

template <typename T>
WhenAllValue<T> ValueOf(const Task<T>& task) {
    if constexpr (std::is_void_v<T>) {
        return {};
    } else {
        return task.GetResult();
    }
}

// Completes with the index of the first of `states` to complete (in argument order among those already
// complete), rethrowing its failure.
Task<size_t> WhenAnyOf(std::vector<std::shared_ptr<TaskStateBase>> states);

}  // namespace Detail

// Completes when every task has completed. When some failed, fails with the first failure in argument
// order; when none failed but some were cancelled, is cancelled; else yields the results in order.
template <typename T>
auto WhenAll(std::vector<Task<T>> tasks) -> Task<std::conditional_t<std::is_void_v<T>, void, std::vector<T>>> {
    std::vector<std::exception_ptr> errors;
    for (auto& task : tasks) {
        co_await Detail::Settle(task);
        errors.push_back(task.Exception());
    }
    Detail::ThrowCombinedFailure(errors);
    if constexpr (!std::is_void_v<T>) {
        std::vector<T> results;
        results.reserve(tasks.size());
        for (auto& task : tasks) results.push_back(task.GetResult());
        co_return results;
    }
}

namespace Detail {
template <typename... Ts>
Task<> WhenAllVoid(Task<Ts>... tasks) {
    std::vector<Task<>> settled{Settle(tasks)...};
    for (auto& task : settled) co_await task;
    ThrowCombinedFailure({tasks.Exception()...});
}

template <typename... Ts>
Task<std::tuple<WhenAllValue<Ts>...>> WhenAllTuple(Task<Ts>... tasks) {
    std::vector<Task<>> settled{Settle(tasks)...};
    for (auto& task : settled) co_await task;
    ThrowCombinedFailure({tasks.Exception()...});
    co_return std::tuple<WhenAllValue<Ts>...>{ValueOf(tasks)...};
}
}  // namespace Detail

// Tasks of mixed types: Task<> when all are Task<>, else a tuple of the results (std::monostate for a
// Task<>). Same failure rules as the vector form.
template <typename... Ts>
auto WhenAll(Task<Ts>... tasks) {
    if constexpr ((std::is_void_v<Ts> && ...)) {
        return Detail::WhenAllVoid(std::move(tasks)...);
    } else {
        return Detail::WhenAllTuple(std::move(tasks)...);
    }
}

// Completes as soon as one task completes, with its index; a winner that failed or was cancelled
// rethrows that. Among tasks already complete, the first in argument order wins at once. The others run
// on unobserved.
template <typename T>
Task<size_t> WhenAny(const std::vector<Task<T>>& tasks) {
    std::vector<std::shared_ptr<Detail::TaskStateBase>> states;
    for (const auto& task : tasks) states.push_back(Detail::TaskAccess::State(task));
    return Detail::WhenAnyOf(std::move(states));
}
template <typename... Ts>
Task<size_t> WhenAny(const Task<Ts>&... tasks) {
    return Detail::WhenAnyOf({std::static_pointer_cast<Detail::TaskStateBase>(Detail::TaskAccess::State(tasks))...});
}

// Awaits `task` but ends early with OperationCanceled when `token` is cancelled first; `task` itself runs
// on (cancelling a wait does not stop the work behind it). Otherwise ends as `task` ends.
template <typename T>
Task<T> WithCancellation(Task<T> task, CancellationToken token) {
    if (token.IsCancellationRequested()) return Task<T>::FromCanceled();
    if (!token.CanBeCanceled() || task.IsCompleted()) return task;
    struct Link {
        TaskCompletionSource<T> source;
        CancellationRegistration registration;
        std::weak_ptr<Detail::TaskState<T>> input;
        uint64_t callback = 0;
    };
    auto link = std::make_shared<Link>();
    auto result = link->source.Task();
    const auto& state = Detail::TaskAccess::State(task);
    link->input = state;
    // The input's callback owns the link: if the input is abandoned, so is the result.
    link->callback = state->AddCallback([link] {
        link->registration.Reset();
        auto input = link->input.lock();
        auto source = link->source;
        if (input->Error()) {
            input->MarkObserved();
            source.TrySetException(input->Error());
        } else if constexpr (std::is_void_v<T>) {
            source.TrySetResult();
        } else {
            source.TrySetResult(input->TakeValue());
        }
    });
    std::weak_ptr<Link> weak = link;
    link->registration = token.Register([weak] {
        auto keep = weak.lock();
        if (!keep) return;
        if (auto input = keep->input.lock()) input->Remove(keep->callback);
        keep->source.TrySetCanceled();
    });
    return result;
}

// Completes at the next Invoke of `event` (the subscription is dropped then, or when cancelled).
template <typename... Args>
Task<> NextEvent(Event<Args...>& event, CancellationToken token = {}) {
    if (token.IsCancellationRequested()) return Task<>::FromCanceled();
    struct Waiting {
        TaskCompletionSource<> source;
        Subscription subscription;
        CancellationRegistration registration;
    };
    auto waiting = std::make_shared<Waiting>();
    auto task = waiting->source.Task();
    // The event's handler owns the wait: if the event dies first, the task is abandoned.
    waiting->subscription = event.Subscribe([waiting](Args...) {
        auto keep = waiting;
        keep->registration.Reset();
        keep->subscription.Reset();
        keep->source.TrySetResult();
    });
    std::weak_ptr<Waiting> weak = waiting;
    waiting->registration = token.Register([weak] {
        if (auto keep = weak.lock()) {
            keep->subscription.Reset();
            keep->source.TrySetCanceled();
        }
    });
    return task;
}

// "The event or the task, whichever comes first": 0 when the event was raised first, 1 when the task
// completed first (rethrowing its failure). The subscription ends either way.
template <typename T, typename... Args>
Task<size_t> WhenAny(Event<Args...>& event, Task<T> task) {
    CancellationTokenSource stop;
    auto raised = NextEvent(event, stop.Token());
    size_t index = 0;
    try {
        index = co_await WhenAny(raised, task);
    } catch (...) {
        stop.Cancel();
        throw;
    }
    stop.Cancel();
    co_return index;
}

}  // namespace Engine
