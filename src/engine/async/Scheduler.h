#pragma once
// Resumes waiting tasks from the frame loop. Each Application owns one (Application::GetScheduler());
// there is no process-wide scheduler, so every test host has its own.
//
// The application drives it: at UpdateContinuations it first delivers work posted from other threads
// (thread-pool completions), then resumes the waits due at Timing::Update; at LateUpdate (before the
// components' LateUpdate) the waits due at Timing::LateUpdate; at EndOfFrame those at
// Timing::EndOfFrame; and while the quit path drains, it keeps delivering posted work.
//
// Within one pass, waits resume in the order they were registered. A wait registered during a pass is
// not considered before the next pass of its timing.
//
// Once closed (the application is going away) nothing resumes any more: pending waits are abandoned
// (their frames are destroyed without resuming, see Task.h) and new waits are abandoned at once.
//
// Threads: Post and RequireMainThread may be called from any thread while the scheduler lives (the pool
// is joined before it goes); everything else from the main thread only.

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/BackgroundWork.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Engine {

class Time;
class ThreadPool;

// The point of the frame at which a wait resumes.
enum class Timing { Update, LateUpdate, EndOfFrame };

namespace Detail {
// Work handed to a worker whose result comes back to the main thread (see ThreadPool.h).
class PoolHop {
public:
    virtual ~PoolHop() = default;
    // On a worker: runs the work and keeps its result or exception.
    virtual void Execute() = 0;
    // Main thread: completes the waiting task from what the worker left.
    virtual void Deliver() = 0;
};
}  // namespace Detail

class Scheduler {
public:
    Scheduler(Time& time, BackgroundWork& background);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler of the live Application, or null. Main thread.
    static Scheduler* Current();
    // Current(), or throws std::logic_error naming `what` when there is no application. The waits and
    // RunHop throw std::logic_error when called off the main thread (the thread that built the scheduler).
    static Scheduler& Require(const char* what);

    // Waits; none completes inside the call that starts it, and each ends at once with OperationCanceled
    // when its token is cancelled (or already was).
    // Seconds count game time (scaled) or unscaled time as the frames after the current one advance it;
    // seconds <= 0 resumes at `timing` of the next frame.
    Task<> Delay(double seconds, bool scaled, Timing timing, CancellationToken token);
    // Resumes at `timing` of the frame `frames` frames after the current one; frames <= 0 is a Yield.
    Task<> DelayFrames(int frames, Timing timing, CancellationToken token);
    // Resumes at the next pass of `timing`, which may be later in this same frame.
    Task<> Yield(Timing timing, CancellationToken token);
    // Checks the predicate at every pass of `timing` from the next one on and completes at the first at
    // which it holds. A predicate that throws fails the wait with its exception.
    Task<> WaitUntil(std::function<bool()> predicate, Timing timing, CancellationToken token);

    // Any thread: runs `work` on the main thread at the next delivery (UpdateContinuations, or the drain
    // of the quit path). Dropped once the scheduler is closed. A throw is logged as an exception.
    void Post(std::function<void()> work);

    // Frame hooks, called by the application (or a test host).
    void DeliverPosted();
    void RunTiming(Timing timing);

    // For a frame loop that waits while nothing is due: the real seconds, from the start of the current
    // frame, until a wait may end. 0 when one may end at the next frame (posted work, waits for frames or
    // for a predicate, a wait whose time has come); infinity when no wait has a time.
    double SecondsUntilDue() const;
    // Any thread: whether work has been posted and not yet delivered.
    bool HasPosted();
    // Called on the posting thread after each Post (set before any thread posts), to wake a loop that
    // waits for it.
    void SetWakeHook(std::function<void()> hook) { _wake = std::move(hook); }

    // Abandons every pending wait and stops the thread pool (waiting for the work that is running).
    // Idempotent; the destructor calls it.
    void Close();
    bool IsClosed() const { return _closed; }

    // Pending waits of all timings, not counting thread-pool work.
    size_t PendingWaits() const;
    BackgroundWork& Background() { return _background; }

    // Throws std::logic_error naming `what` off the main thread: waits and hops started from a worker
    // would corrupt the main thread's lists. Any thread.
    void RequireMainThread(const char* what) const;

    // Used by RunOnThreadPool: executes the hop on the pool and delivers it at the next delivery. Counts
    // as background work from now until it has been delivered.
    void RunHop(std::unique_ptr<Detail::PoolHop> hop);
    // Workers in the pool (started on first use).
    static constexpr int POOL_THREADS = 2;

private:
    struct Wait;
    Task<> Register(std::shared_ptr<Wait> wait, const CancellationToken& token);
    bool IsDue(Wait& wait) const;
    void FinishHop(uint64_t id);

    Time& _time;
    BackgroundWork& _background;
    std::thread::id _mainThread;
    bool _closed = false;
    bool _running = false;
    std::array<std::vector<std::shared_ptr<Wait>>, 3> _waits;

    std::mutex _postedMutex;
    std::vector<std::function<void()>> _posted;
    std::function<void()> _wake;
    bool _acceptsPosts = true;

    struct HopEntry {
        std::unique_ptr<Detail::PoolHop> hop;
        BackgroundWork::Guard guard;
    };
    uint64_t _nextHop = 1;
    std::unordered_map<uint64_t, HopEntry> _hops;
    std::unique_ptr<ThreadPool> _pool;
};

}  // namespace Engine
