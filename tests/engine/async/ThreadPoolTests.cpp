/*
 * Checks the trip to a worker thread and back: work runs on the pool, its result or exception is
 * queued, and the waiting coroutine resumes on the main thread when a frame is stepped or the
 * application shuts down. No completion is delivered while the main thread merely sleeps, so the
 * tests have to step frames to make progress. Values shared with workers are atomic, or are read
 * only after the task has completed.
 */
#include "AsyncTestHost.h"
#include "engine/async/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Engine {
namespace {

using Testing::AsyncTest;

using ThreadPoolTest = AsyncTest;

// Records both thread ids, one from inside the work and one after the wait. The worker writes
// through a pointer to the test's local, so the test must not return before the task is done.
Task<int> Hop(std::thread::id* workerThread, std::thread::id* resumedThread, int value) {
    int doubled = co_await RunOnThreadPool([workerThread, value] {
        *workerThread = std::this_thread::get_id();
        return value * 2;
    });
    *resumedThread = std::this_thread::get_id();
    co_return doubled;
}

// Steps frames until `task` completes, with a bound so that a fault shows as a failure, not a hang.
template <typename T>
void StepUntil(Application& app, const Task<T>& task) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!task.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
        app.StepFrames(1);
        // Gives the workers real time to finish, since stepping the manual clock does not wait for
        // them.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST_F(ThreadPoolTest, WorkRunsOnAWorkerAndResumesOnTheMainThreadInAFramePass) {
    std::thread::id worker, resumed;
    auto task = Hop(&worker, &resumed, 21);
    // Nothing comes back outside the frame loop, however long the worker has been done.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(task.IsCompleted());
    StepUntil(*app, task);
    EXPECT_EQ(task.GetResult(), 42);
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(resumed, std::this_thread::get_id());
    EXPECT_EQ(app->Background().Pending(), 0);
}

Task<std::string> Throws() {
    // The return type is spelled out because the body only throws; it would otherwise be deduced
    // as void.
    co_return co_await RunOnThreadPool([]() -> std::string { throw std::runtime_error("disk full"); });
}

TEST_F(ThreadPoolTest, ExceptionsComeBackToTheWaiter) {
    auto task = Throws();
    StepUntil(*app, task);
    ASSERT_TRUE(task.IsFaulted());
    try {
        task.GetResult();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "disk full");
    }
}

// The inner call throws on the worker, before its return statement is reached. That exception
// travels back like any other and comes out of the outer task.
TEST_F(ThreadPoolTest, WaitsAndHopsStartedOnAWorkerAreRefused) {
    auto task = RunOnThreadPool([] {
        auto nested = RunOnThreadPool([] { return 1; });
        return nested.IsCompleted();
    });
    StepUntil(*app, task);
    EXPECT_THROW(task.GetResult(), std::logic_error);
}

Task<> SaveLike(std::atomic<int>* written, std::vector<std::string>* trace) {
    co_await RunOnThreadPool([written] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        written->fetch_add(1);
    });
    trace->push_back("first written");
    // The continuation starts more background work; the quit path waits for that too.
    co_await RunOnThreadPool([written] { written->fetch_add(1); });
    trace->push_back("second written");
}

// No frame is stepped here, so Shutdown has to do the delivery. It must resume the coroutine after
// the first job, notice the second job which that starts, and wait for it as well. The 30 ms job
// fits well within the 2 s drain limit from SetUp.
TEST_F(ThreadPoolTest, QuitPathDeliversCompletionsWhileItDrains) {
    std::atomic<int> written{0};
    std::vector<std::string> trace;
    auto task = SaveLike(&written, &trace);
    // The second job does not exist yet; it is started only after the first has been delivered.
    EXPECT_EQ(app->Background().Pending(), 1);
    app->Shutdown();
    EXPECT_EQ(written.load(), 2);
    EXPECT_EQ(trace, (std::vector<std::string>{"first written", "second written"}));
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(app->Background().Pending(), 0);
}

TEST_F(ThreadPoolTest, ManyHopsFromManyWaitersAllReturn) {
    std::vector<Task<int>> tasks;
    std::atomic<int> ran{0};
    for (int i = 0; i < 64; ++i) {
        tasks.push_back(RunOnThreadPool([i, &ran] {
            ran.fetch_add(1);
            return i;
        }));
    }
    // Waiting for one task also delivers others that are ready, so later rounds often have nothing
    // to do. After the loop no job uses the local counter any more.
    for (auto& task : tasks) StepUntil(*app, task);
    // Jobs may finish in any order; each task must still hold the number of its own job.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(tasks[i].GetResult(), i);
    EXPECT_EQ(ran.load(), 64);
}

Task<> WaitsOnSlowWork(std::atomic<bool>* resumed) {
    co_await RunOnThreadPool([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
    *resumed = true;
}

// The scheduler is closed before any frame has run, so the completion has had no pass to arrive
// in. The two frames afterwards show that it is not delivered late.
TEST_F(ThreadPoolTest, ClosingWithWorkInFlightNeverResumesTheWaiter) {
    std::atomic<bool> resumed{false};
    WaitsOnSlowWork(&resumed).Forget();
    app->GetScheduler().Close();
    app->StepFrames(2);
    EXPECT_FALSE(resumed.load());
    EXPECT_EQ(app->Background().Pending(), 0);
}

}  // namespace
}  // namespace Engine
