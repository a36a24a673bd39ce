#pragma once
// Per-owner routines and delayed calls, the primitive that components build on (the scene layer stops
// them when its component is disabled or destroyed).
//
// A routine is a coroutine body given a token. Stopping it destroys the body's frame when it is suspended
// in a task await (its locals are destroyed and no code of the body runs after the stop), then cancels the
// token, so that what the body started with it ends with OperationCanceled. A routine that stops itself
// while it runs only sees its token cancelled: its next wait with that token throws OperationCanceled.
// Failures other than a cancellation go to the unobserved-failure handler.
//
// Threads: main thread only.

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

// Names one routine of a RoutineRunner; a default handle names none.
struct RoutineHandle {
    uint64_t id = 0;
    bool IsValid() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class RoutineRunner {
public:
    using Body = std::function<Task<>(CancellationToken)>;

    RoutineRunner();
    // Stops every routine.
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Runs `body` at once, up to its first suspension. The body (and what it captures) lives until the
    // routine's task ends. A body that completes synchronously returns a handle that is not running.
    RoutineHandle Start(Body body);
    // Stops one routine; stopping one that has ended does nothing.
    void Stop(RoutineHandle handle);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount() const;

private:
    struct State;
    std::shared_ptr<State> _state;
};

// Calls by name after a delay in game time, cancellable by name; a call runs on the main thread at the
// Update timing. Several calls may be pending under one name.
class DelayedCalls {
public:
    DelayedCalls() = default;
    // Cancels every pending call.
    ~DelayedCalls() = default;

    // Calls `fn` once `seconds` of game time have passed; seconds <= 0 calls it at the next Update pass,
    // never inside this call.
    void Invoke(const std::string& name, double seconds, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelAll();
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;

private:
    RoutineRunner _runner;
    std::vector<std::pair<std::string, RoutineHandle>> _calls;
    void Prune();
};

}  // namespace Engine
