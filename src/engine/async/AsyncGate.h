#pragma once
// A one-slot semaphore that is awaited instead of blocking: one holder at a time, waiters enter in the
// order they asked (a newcomer never overtakes a waiter), and the slot passes straight from the releasing
// holder to the next waiter, who resumes inline inside the release.
//
// Threads: main thread only.

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"

#include <deque>
#include <memory>

namespace Engine {

class AsyncGate {
public:
    // Holds the slot until destroyed or Release()d. Move-only; safe to outlive the gate.
    class Releaser {
    public:
        Releaser() = default;
        Releaser(Releaser&& other) noexcept : _gate(std::move(other._gate)) {}
        Releaser& operator=(Releaser&& other) noexcept;
        Releaser(const Releaser&) = delete;
        Releaser& operator=(const Releaser&) = delete;
        ~Releaser() { Release(); }

        void Release();
        bool Holds() const { return static_cast<bool>(_gate); }

    private:
        friend class AsyncGate;
        struct State;
        explicit Releaser(std::shared_ptr<State> gate) : _gate(std::move(gate)) {}
        std::shared_ptr<State> _gate;
    };

    AsyncGate();
    // Waiters still queued are abandoned (see Task.h): they never enter.
    ~AsyncGate();
    AsyncGate(const AsyncGate&) = delete;
    AsyncGate& operator=(const AsyncGate&) = delete;

    // Completes at once when the slot is free and nobody waits, else when the slot reaches this waiter.
    // Cancelling the token takes a waiter out of the queue with OperationCanceled.
    Task<Releaser> WaitAsync(CancellationToken token = {});
    // True while someone holds the slot.
    bool IsHeld() const;
    size_t WaitingCount() const;

private:
    std::shared_ptr<Releaser::State> _state;
};

}  // namespace Engine
