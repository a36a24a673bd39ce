/*
 * Holds the unobserved-failure handler and the part of a task's state that does not depend on its
 * result type. A producer sets an error or a value, MarkCompleted fixes the status, and
 * RunContinuations then wakes the waiters; a producer that vanishes leads to Abandon, which
 * destroys them instead. The observed and forgotten flags decide whether a failure is reported,
 * and when.
 */
#include "engine/async/Task.h"

#include "engine/core/Log.h"

namespace Engine {

namespace {
// A local static is built on first use, so the handler can be set or called during static
// initialization.
UnobservedFailureHandler& Handler() {
    static UnobservedFailureHandler handler;
    return handler;
}
}  // namespace

UnobservedFailureHandler SetUnobservedFailureHandler(UnobservedFailureHandler handler) {
    auto previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void ReportUnobservedFailure(std::exception_ptr error) {
    if (!error || IsCancellation(error)) return;
    try {
        if (auto& handler = Handler()) {
            handler(error);
        } else {
            Log::Exception(error);
        }
    } catch (...) {
        // The handler of last resort must not throw into a destructor or the frame loop.
        Log::Exception("the unobserved-failure handler threw");
    }
}

bool IsCancellation(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        // Rethrowing is the standard way to learn the type inside an exception_ptr; types derived
        // from OperationCanceled match too.
        std::rethrow_exception(error);
    } catch (const OperationCanceled&) {
        return true;
    } catch (...) {
        return false;
    }
}

namespace Detail {

TaskStateBase::~TaskStateBase() {
    if (_status == TaskStatus::Faulted && !_observed) ReportUnobservedFailure(_error);
}

void TaskStateBase::MarkCompleted() {
    if (!_error) {
        _status = TaskStatus::Succeeded;
    } else {
        _status = IsCancellation(_error) ? TaskStatus::Canceled : TaskStatus::Faulted;
        if (_forgotten) {
            // Marked before reporting so the destructor does not report the same failure again.
            // This happens before the continuations run, so a forgotten task reports even if it
            // has waiters.
            _observed = true;
            ReportUnobservedFailure(_error);
        }
    }
}

// Continuations are taken one at a time: one of them may destroy a later waiter's frame, whose await
// then takes itself off the list.
std::coroutine_handle<> TaskStateBase::RunContinuations(bool keepLast) {
    while (!_continuations.empty()) {
        Continuation continuation = std::move(_continuations.front());
        _continuations.erase(_continuations.begin());
        if (continuation.waiter) {
            // With coroutine waiters A, B and C, A and B resume in this loop and C is returned.
            // Transferring to C keeps a chain of awaiting tasks from nesting on the stack.
            if (keepLast && _continuations.empty()) return continuation.waiter;
            continuation.waiter.resume();
        } else {
            try {
                continuation.callback();
            } catch (const std::exception& e) {
                Log::Exception(e);
            } catch (...) {
                Log::Exception("unknown exception in a task continuation");
            }
        }
    }
    return nullptr;
}

void TaskStateBase::Abandon() {
    if (_abandoned || IsCompleted()) return;
    // Set before frames are destroyed, so an await begun by one of their destructors is turned
    // away instead of joining the list.
    _abandoned = true;
    while (!_continuations.empty()) {
        Continuation continuation = std::move(_continuations.front());
        _continuations.erase(_continuations.begin());
        if (continuation.waiter) continuation.waiter.destroy();
    }
}

uint64_t TaskStateBase::AddWaiter(std::coroutine_handle<> waiter) {
    // Ids start at 1 because an awaiter uses 0 for not waiting.
    uint64_t id = _nextId++;
    _continuations.push_back({id, waiter, nullptr});
    return id;
}

uint64_t TaskStateBase::AddCallback(std::function<void()> callback) {
    uint64_t id = _nextId++;
    _continuations.push_back({id, nullptr, std::move(callback)});
    return id;
}

// Finding no match is normal: an entry is taken off the list before its waiter is resumed or
// destroyed.
void TaskStateBase::Remove(uint64_t id) {
    for (auto it = _continuations.begin(); it != _continuations.end(); ++it) {
        if (it->id == id) {
            _continuations.erase(it);
            return;
        }
    }
}

bool TaskStateBase::DestroySuspendedFrame() {
    if (!_frame || !_frameSuspended || IsCompleted()) return false;
    auto frame = _frame;
    // Cleared before the destroy, so a destructor in the frame that calls this again finds nothing
    // to destroy twice.
    _frame = nullptr;
    _frameSuspended = false;
    frame.destroy();
    return true;
}

void TaskStateBase::Forget() {
    if (!IsCompleted()) {
        // The outcome is still open, so MarkCompleted does the reporting later.
        _forgotten = true;
        return;
    }
    if (!_observed && _status == TaskStatus::Faulted) {
        _observed = true;
        ReportUnobservedFailure(_error);
    }
}

}  // namespace Detail
}  // namespace Engine
