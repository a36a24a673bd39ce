#pragma once
// A small pool of workers owned by the application's scheduler, and the hop that runs work on it.

#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

// Workers start on the first Submit. Submit may be called from any thread.
class ThreadPool {
public:
    explicit ThreadPool(int threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Queues `job`; dropped when the pool has stopped.
    void Submit(std::function<void()> job);
    // Lets the running jobs finish, drops the queued ones and joins the workers. Idempotent.
    void Stop();

private:
    void WorkerLoop();

    int _threadCount;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    std::vector<std::thread> _threads;
    bool _stopping = false;
};

namespace Detail {
template <typename R, typename F>
class TypedPoolHop final : public PoolHop {
public:
    TypedPoolHop(F fn, TaskCompletionSource<R> source) : _fn(std::move(fn)), _source(std::move(source)) {}
    void Execute() override {
        try {
            if constexpr (std::is_void_v<R>) {
                _fn();
            } else {
                _value.emplace(_fn());
            }
        } catch (...) {
            _error = std::current_exception();
        }
    }
    void Deliver() override {
        // Copy: the waiter resumed inside may outlive this hop.
        auto source = _source;
        if (_error) {
            source.TrySetException(_error);
        } else if constexpr (std::is_void_v<R>) {
            source.TrySetResult();
        } else {
            source.TrySetResult(std::move(*_value));
        }
    }

private:
    F _fn;
    TaskCompletionSource<R> _source;
    std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> _value{};
    std::exception_ptr _error;
};
}  // namespace Detail

// Runs fn() on a worker of the live application's pool; the task completes (and its waiters resume) on
// the main thread at the next delivery: the UpdateContinuations of the next frame-loop pass, or the drain
// of the quit path. An exception thrown by fn comes back to the waiters. The quit path waits (bounded)
// until the completion is delivered. fn must only touch what is safe on another thread; it is destroyed
// on the main thread. Main thread.
template <typename F>
auto RunOnThreadPool(F fn) -> Task<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    Scheduler& scheduler = Scheduler::Require("RunOnThreadPool");
    scheduler.RequireMainThread("RunOnThreadPool");
    TaskCompletionSource<R> source;
    auto task = source.Task();
    scheduler.RunHop(std::make_unique<Detail::TypedPoolHop<R, F>>(std::move(fn), std::move(source)));
    return task;
}

}  // namespace Engine
