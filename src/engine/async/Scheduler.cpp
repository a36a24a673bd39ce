/*
 * Keeps a list of pending waits per Timing and completes their tasks from the frame loop. A
 * starting method builds a Wait, has Register tie it to the token and appends it to the list of
 * its timing; RunTiming later asks IsDue about it and completes its source. Pool work takes
 * another path: RunHop stores the hop and submits it, the worker posts its id back, and
 * DeliverPosted leads to FinishHop. Waiters run inline and may call back in here, so entries are
 * marked done or moved out of the members first.
 */
#include "engine/async/Scheduler.h"

#include "engine/async/ThreadPool.h"
#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <string>

namespace Engine {

namespace {
// Game time is a sum of per-frame doubles; a delay of exactly N frames must not miss by rounding.
constexpr double TIME_TOLERANCE = 1e-6;

// The values 0 to 2 index the three lists in _waits, so a further Timing needs a larger array.
size_t Index(Timing timing) {
    return static_cast<size_t>(timing);
}
}  // namespace

struct Scheduler::Wait {
    enum class Kind { Seconds, Frames, Next, Predicate };
    Kind kind = Kind::Next;
    bool scaled = true;
    double targetTime = 0.0;
    // Frame waits: the frame to resume in. Second waits: the first frame that may end them (never the one
    // they started in).
    int64_t targetFrame = 0;
    std::function<bool()> predicate;
    TaskCompletionSource<> source;
    CancellationRegistration registration;
    // Set by whichever ends the wait first, a pass or the cancellation callback. The entry stays
    // listed until a pass of its timing erases it, so code that walks the lists must skip it.
    bool done = false;
};

Scheduler::Scheduler(Time& time, BackgroundWork& background)
    : _time(time),
      _background(background),
      _mainThread(std::this_thread::get_id()),
      _pool(std::make_unique<ThreadPool>(POOL_THREADS)) {}

Scheduler::~Scheduler() {
    // Runs while the members still exist: dropping the waits destroys frames whose destructors may
    // call back into this scheduler.
    Close();
}

Scheduler* Scheduler::Current() {
    auto* frame = IFrame::Current();
    return frame ? &frame->GetScheduler() : nullptr;
}

Scheduler& Scheduler::Require(const char* what) {
    auto* scheduler = Current();
    if (!scheduler) throw std::logic_error(std::string(what) + " needs a live Application");
    return *scheduler;
}

void Scheduler::RequireMainThread(const char* what) const {
    if (std::this_thread::get_id() != _mainThread) {
        throw std::logic_error(std::string(what) + " may only be called on the main thread");
    }
}

Task<> Scheduler::Register(std::shared_ptr<Wait> wait, const CancellationToken& token) {
    if (token.IsCancellationRequested()) return Task<>::FromCanceled();
    auto task = wait->source.Task();
    if (_closed) return task;  // `wait` dies here, and with it the source: the task is abandoned
    // The callback holds the wait weakly, so it does not keep the wait and its source alive once
    // the lists have dropped them.
    std::weak_ptr<Wait> weak = wait;
    wait->registration = token.Register([weak] {
        auto wait = weak.lock();
        if (!wait || wait->done) return;
        wait->done = true;
        auto source = wait->source;
        source.TrySetCanceled();
    });
    return task;
}

Task<> Scheduler::Delay(double seconds, bool scaled, Timing timing, CancellationToken token) {
    RequireMainThread("Delay");
    if (token.IsCancellationRequested()) return Task<>::FromCanceled();
    auto wait = std::make_shared<Wait>();
    wait->kind = Wait::Kind::Seconds;
    wait->scaled = scaled;
    wait->targetTime = (scaled ? _time.GameTime() : _time.UnscaledTime()) + std::max(seconds, 0.0);
    // Both targets must be met. Delay(0.5) started in frame 10 at time 2.0 gets time 2.5 and frame
    // 11. A negative delay is clamped to the current time, and the frame target alone then holds
    // it back until frame 11.
    wait->targetFrame = _time.FrameCount() + 1;
    auto task = Register(wait, token);
    if (!_closed) _waits[Index(timing)].push_back(std::move(wait));
    return task;
}

Task<> Scheduler::DelayFrames(int frames, Timing timing, CancellationToken token) {
    RequireMainThread("DelayFrames");
    if (token.IsCancellationRequested()) return Task<>::FromCanceled();
    // This differs from one frame: 1 in frame 10 waits for frame 11, while a Yield may still end
    // in frame 10.
    if (frames <= 0) return Yield(timing, token);
    auto wait = std::make_shared<Wait>();
    wait->kind = Wait::Kind::Frames;
    wait->targetFrame = _time.FrameCount() + frames;
    auto task = Register(wait, token);
    if (!_closed) _waits[Index(timing)].push_back(std::move(wait));
    return task;
}

Task<> Scheduler::Yield(Timing timing, CancellationToken token) {
    RequireMainThread("Yield");
    auto wait = std::make_shared<Wait>();
    wait->kind = Wait::Kind::Next;
    auto task = Register(wait, token);
    // There is no early return for a cancelled token above. Register then hands back a canceled
    // task without marking the wait done, so listing it would leave a stray pending entry.
    if (!_closed && !token.IsCancellationRequested()) _waits[Index(timing)].push_back(std::move(wait));
    return task;
}

Task<> Scheduler::WaitUntil(std::function<bool()> predicate, Timing timing, CancellationToken token) {
    RequireMainThread("WaitUntil");
    if (token.IsCancellationRequested()) return Task<>::FromCanceled();
    auto wait = std::make_shared<Wait>();
    wait->kind = Wait::Kind::Predicate;
    wait->predicate = std::move(predicate);
    auto task = Register(wait, token);
    if (!_closed) _waits[Index(timing)].push_back(std::move(wait));
    return task;
}

bool Scheduler::IsDue(Wait& wait) const {
    switch (wait.kind) {
        case Wait::Kind::Seconds:
            return _time.FrameCount() >= wait.targetFrame &&
                   (wait.scaled ? _time.GameTime() : _time.UnscaledTime()) + TIME_TOLERANCE >= wait.targetTime;
        case Wait::Kind::Frames:
            return _time.FrameCount() >= wait.targetFrame;
        case Wait::Kind::Next:
            return true;
        case Wait::Kind::Predicate:
            return wait.predicate();
    }
    return true;
}

void Scheduler::RunTiming(Timing timing) {
    // A pass started from resumed code, for whichever timing, returns at once; its erase would
    // otherwise shift the entries under the index of the outer loop.
    if (_closed || _running) return;
    _running = true;
    auto& waits = _waits[Index(timing)];
    // Waits added while this pass runs are left for the next one.
    const size_t count = waits.size();
    for (size_t i = 0; i < count && !_closed; ++i) {
        // A copy, not a reference: resumed code may add waits and reallocate the vector, or close
        // the scheduler and empty it.
        auto wait = waits[i];
        if (wait->done) continue;
        std::exception_ptr error;
        bool due = false;
        // A throwing predicate ends only its own wait; the pass goes on with the others.
        try {
            due = IsDue(*wait);
        } catch (...) {
            error = std::current_exception();
        }
        if (!due && !error) continue;
        // Marked before the source completes, because the waiters run inside that call and may
        // cancel the token or count the pending waits.
        wait->done = true;
        wait->registration.Reset();
        auto source = wait->source;
        if (error) {
            source.TrySetException(error);
        } else {
            source.TrySetResult();
        }
    }
    _running = false;
    if (_closed) return;
    std::erase_if(waits, [](const std::shared_ptr<Wait>& wait) { return wait->done; });
}

void Scheduler::Post(std::function<void()> work) {
    {
        std::lock_guard lock(_postedMutex);
        if (!_acceptsPosts) return;
        _posted.push_back(std::move(work));
    }
    // Called after the lock is released, so the hook may itself call HasPosted or Post, which take
    // the same mutex.
    if (_wake) _wake();
}

bool Scheduler::HasPosted() {
    std::lock_guard lock(_postedMutex);
    return !_posted.empty();
}

double Scheduler::SecondsUntilDue() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& list : _waits) {
        for (const auto& wait : list) {
            if (wait->done) continue;
            // Frame and predicate waits have no time to compute from, so one of them is enough to
            // ask for the next frame.
            if (wait->kind != Wait::Kind::Seconds) return 0.0;
            const double now = wait->scaled ? _time.GameTime() : _time.UnscaledTime();
            double left = wait->targetTime - TIME_TOLERANCE - now;
            if (left <= 0.0) return 0.0;
            if (wait->scaled) {
                // Stopped game time ends no scaled wait; whatever starts it again runs in a frame.
                if (!(_time.TimeScale() > 0.f)) continue;
                // Converts game time to real time: 2 game seconds left at a time scale of 0.5 are
                // 4 real seconds.
                left /= _time.TimeScale();
            }
            soonest = std::min(soonest, left);
        }
    }
    return soonest;
}

void Scheduler::DeliverPosted() {
    if (_closed) return;
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(_postedMutex);
        // Taking the whole batch lets the work run without the lock. Work posted meanwhile lands
        // in the emptied member and waits for the next delivery.
        posted.swap(_posted);
    }
    for (auto& work : posted) {
        try {
            work();
        } catch (const std::exception& e) {
            Log::Exception(e);
        } catch (...) {
            Log::Exception("unknown exception in posted work");
        }
    }
}

void Scheduler::RunHop(std::unique_ptr<Detail::PoolHop> hop) {
    RequireMainThread("RunOnThreadPool");
    if (_closed) return;  // the hop's source dies with it: the task is abandoned
    uint64_t id = _nextHop++;
    Detail::PoolHop* raw = hop.get();
    // Stored before the job is submitted, so the entry exists when the id comes back. The worker
    // uses only the raw pointer and never touches the map.
    _hops.emplace(id, HopEntry{std::move(hop), _background.Begin()});
    // The pool is joined before the hops are dropped, so `raw` and `this` outlive the job.
    _pool->Submit([this, raw, id] {
        raw->Execute();
        Post([this, id] { FinishHop(id); });
    });
}

void Scheduler::FinishHop(uint64_t id) {
    // Extracting first keeps the hop alive and out of the map while its waiters run, even if they
    // start more hops or close the scheduler. The node is empty when Close dropped the hop while
    // its completion was already in the batch being delivered.
    auto node = _hops.extract(id);
    if (node.empty()) return;
    // The guard is released after the waiters have run, so a quit waits for what they start next.
    node.mapped().hop->Deliver();
}

void Scheduler::Close() {
    if (_closed) return;
    // Set first, so that whatever the steps below trigger is refused. The pool stops next, since a
    // running job still uses its hop and may post.
    _closed = true;
    _pool->Stop();
    {
        std::lock_guard lock(_postedMutex);
        _acceptsPosts = false;
        _posted.clear();
    }
    // Dropping the sources abandons the tasks: the frames waiting on them are destroyed, and what their
    // destructors start is abandoned in turn because we are closed.
    auto hops = std::move(_hops);
    // A moved-from map has unspecified contents, so it is emptied explicitly before destructors
    // can look at it.
    _hops.clear();
    hops.clear();
    for (auto& list : _waits) {
        auto waits = std::move(list);
        list.clear();
        // Callbacks go before the first source of this list is dropped, so a destructor that
        // cancels a token does not complete another wait of the list.
        for (auto& wait : waits) wait->registration.Reset();
        waits.clear();
    }
}

size_t Scheduler::PendingWaits() const {
    size_t count = 0;
    for (const auto& list : _waits) {
        count +=
            static_cast<size_t>(std::count_if(list.begin(), list.end(), [](const auto& wait) { return !wait->done; }));
    }
    return count;
}

}  // namespace Engine
