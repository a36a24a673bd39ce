/*
 * Jobs pass from Submit through one mutex-guarded queue to workers that take the oldest one and
 * run it outside the lock. Stop raises the flag and takes queue and threads out under the same
 * lock, then wakes and joins the workers. A stopped pool cannot be restarted.
 */
#include "engine/async/ThreadPool.h"

#include "engine/core/Log.h"

namespace Engine {

ThreadPool::ThreadPool(int threads) : _threadCount(threads < 1 ? 1 : threads) {}

ThreadPool::~ThreadPool() {
    Stop();
}

void ThreadPool::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping) return;
        _jobs.push_back(std::move(job));
        if (_threads.empty()) {
            for (int i = 0; i < _threadCount; ++i) _threads.emplace_back([this] { WorkerLoop(); });
        }
    }
    _wake.notify_one();
}

void ThreadPool::Stop() {
    // Both are emptied outside the lock: a worker needs the mutex to see the flag and leave, and
    // destroying a dropped job may run code of its own.
    std::deque<std::function<void()>> dropped;
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(_mutex);
        if (_stopping && _threads.empty()) return;
        _stopping = true;
        dropped.swap(_jobs);
        threads.swap(_threads);
    }
    _wake.notify_all();
    for (auto& thread : threads) thread.join();
}

void ThreadPool::WorkerLoop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        // An exception leaving a thread's function would end the process.
        try {
            job();
        } catch (const std::exception& e) {
            Log::Exception(e);
        } catch (...) {
            Log::Exception("unknown exception on a worker");
        }
    }
}

}  // namespace Engine
