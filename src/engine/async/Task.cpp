#include "engine/async/Task.h"

#include "engine/core/Log.h"

namespace Engine {

namespace {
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
            _observed = true;
            ReportUnobservedFailure(_error);
        }
    }
}

std::coroutine_handle<> TaskStateBase::RunContinuations(bool keepLast) {
    auto continuations = std::move(_continuations);
    _continuations.clear();
    std::coroutine_handle<> last;
    for (size_t i = 0; i < continuations.size(); ++i) {
        auto& continuation = continuations[i];
        if (continuation.waiter) {
            if (keepLast && i + 1 == continuations.size()) {
                last = continuation.waiter;
            } else {
                continuation.waiter.resume();
            }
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
    return last;
}

void TaskStateBase::Abandon() {
    if (_abandoned || IsCompleted()) return;
    _abandoned = true;
    auto continuations = std::move(_continuations);
    _continuations.clear();
    for (auto& continuation : continuations) {
        if (continuation.waiter) continuation.waiter.destroy();
    }
}

uint64_t TaskStateBase::AddWaiter(std::coroutine_handle<> waiter) {
    uint64_t id = _nextId++;
    _continuations.push_back({id, waiter, nullptr});
    return id;
}

uint64_t TaskStateBase::AddCallback(std::function<void()> callback) {
    uint64_t id = _nextId++;
    _continuations.push_back({id, nullptr, std::move(callback)});
    return id;
}

void TaskStateBase::Remove(uint64_t id) {
    for (auto it = _continuations.begin(); it != _continuations.end(); ++it) {
        if (it->id == id) {
            _continuations.erase(it);
            return;
        }
    }
}

void TaskStateBase::Forget() {
    if (!IsCompleted()) {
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
