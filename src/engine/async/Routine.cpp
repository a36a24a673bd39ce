/*
 * Runs coroutines that can be stopped from outside, and builds named delayed calls on top of them.
 * Start records each routine under a fresh id, and the entry leaves the map when the task
 * completes or Stop takes it out, so being in the map is what running means. DelayedCalls keeps
 * pairs of name and handle and asks its runner which are still live, so its list may hold finished
 * calls until the next prune.
 */
#include "engine/async/Routine.h"

#include "engine/async/Delay.h"

#include <algorithm>
#include <map>

namespace Engine {

struct RoutineRunner::State {
    struct Running {
        CancellationTokenSource source;
        std::shared_ptr<Detail::TaskStateBase> task;
    };
    uint64_t nextId = 1;
    // Ordered by id, so StopAll stops in the order the routines started.
    std::map<uint64_t, Running> running;

    void Stop(uint64_t id) {
        // The entry leaves the map before anything is torn down, so a nested Stop of the same id
        // finds nothing, while the node keeps the routine's data alive until this call returns.
        auto node = running.extract(id);
        if (node.empty()) return;
        auto& routine = node.mapped();
        // First the routine's own frame, so that none of its code runs after the stop; then whatever it
        // started with its token.
        if (routine.task) routine.task->DestroySuspendedFrame();
        routine.source.Cancel();
    }
};

RoutineRunner::RoutineRunner() : _state(std::make_shared<State>()) {}

RoutineRunner::~RoutineRunner() {
    StopAll();
}

RoutineHandle RoutineRunner::Start(Body body) {
    uint64_t id = _state->nextId++;
    // The entry exists before the body runs, because the body executes up to its first suspension
    // inside this call and may already be stopped there.
    auto token = _state->running[id].source.Token();
    // The body object must outlive its coroutine frame (a lambda's captures live in it).
    auto keptBody = std::make_shared<Body>(std::move(body));
    Task<> task;
    try {
        task = (*keptBody)(token);
    } catch (...) {
        // A body that throws before it returns a task is treated like a routine that failed.
        task = Task<>::FromException(std::current_exception());
    }
    if (task.IsCompleted()) {
        _state->running.erase(id);
        task.Forget();
        return RoutineHandle{id};
    }
    std::weak_ptr<State> weak = _state;
    const auto& state = Detail::TaskAccess::State(task);
    // Looked up again, since the body may have stopped itself during its first step and lost its
    // entry.
    if (auto it = _state->running.find(id); it != _state->running.end()) it->second.task = state;
    // The callback owns the body, which keeps its captures alive with the task, and holds the
    // runner weakly, so a completion after the runner is gone is ignored.
    state->AddCallback([weak, id, keptBody] {
        if (auto runner = weak.lock()) runner->running.erase(id);
    });
    task.Forget();
    return RoutineHandle{id};
}

void RoutineRunner::Stop(RoutineHandle handle) {
    _state->Stop(handle.id);
}

void RoutineRunner::StopAll() {
    // A routine may start another while it unwinds; those are stopped too.
    while (!_state->running.empty()) _state->Stop(_state->running.begin()->first);
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
    return _state->running.count(handle.id) != 0;
}

size_t RoutineRunner::RunningCount() const {
    return _state->running.size();
}

namespace {
Task<> CallAfter(double seconds, std::function<void()> fn, CancellationToken token) {
    // Yield can resume later in the current frame, whereas Delay would wait for the next one even
    // with zero seconds.
    if (seconds <= 0.0) {
        co_await Yield(Timing::Update, token);
    } else {
        co_await Delay(seconds, token);
    }
    fn();
}
}  // namespace

void DelayedCalls::Prune() {
    std::erase_if(_calls, [this](const auto& call) { return !_runner.IsRunning(call.second); });
}

void DelayedCalls::Invoke(const std::string& name, double seconds, std::function<void()> fn) {
    // Dropping finished calls here keeps the list from growing with every call ever made.
    Prune();
    auto handle =
        _runner.Start([seconds, fn = std::move(fn)](CancellationToken token) { return CallAfter(seconds, fn, token); });
    // Names need not be unique: two calls named "blink" give two entries, and
    // CancelInvoke("blink") stops both.
    _calls.emplace_back(name, handle);
}

void DelayedCalls::CancelInvoke(const std::string& name) {
    for (auto& [callName, handle] : _calls) {
        if (callName == name) _runner.Stop(handle);
    }
    // Entries are removed after the loop, as erasing inside it would invalidate the iteration.
    Prune();
}

void DelayedCalls::CancelAll() {
    _runner.StopAll();
    _calls.clear();
}

bool DelayedCalls::IsInvoking(const std::string& name) const {
    // The runner is asked as well because a finished call may still be listed. While fn itself
    // runs, its routine has not completed, so the answer is still true.
    return std::any_of(_calls.begin(), _calls.end(),
                       [&](const auto& call) { return call.first == name && _runner.IsRunning(call.second); });
}

bool DelayedCalls::IsInvoking() const {
    return _runner.RunningCount() != 0;
}

}  // namespace Engine
