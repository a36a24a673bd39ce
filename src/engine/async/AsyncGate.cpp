/*
 * Passes one slot from holder to holder through state shared by the gate and each Releaser that
 * holds. WaitAsync takes a free slot at once or queues a waiter; a release offers the slot to the
 * front waiter, and `held` drops to false when the queue is empty. Since a holding Releaser keeps
 * the state alive, it can still release after the gate is gone.
 */
#include "engine/async/AsyncGate.h"

namespace Engine {

struct AsyncGate::Releaser::State : std::enable_shared_from_this<State> {
    struct Waiter {
        uint64_t id;
        TaskCompletionSource<Releaser> source;
        CancellationRegistration registration;
    };
    bool held = false;
    uint64_t nextId = 1;
    std::deque<Waiter> waiters;

    void Release() {
        while (!waiters.empty()) {
            Waiter next = std::move(waiters.front());
            waiters.pop_front();
            // Unregistered before the waiter resumes, so a later cancel of its token no longer
            // calls back for a wait that is over.
            next.registration.Reset();
            // The slot stays held: it passes to `next`, who may resume (and release) inside this call.
            if (next.source.TrySetResult(Releaser(shared_from_this()))) return;
        }
        held = false;
    }

    void Cancel(uint64_t id) {
        for (auto it = waiters.begin(); it != waiters.end(); ++it) {
            if (it->id == id) {
                // The source is copied out because erase destroys the waiter, and the entry must
                // be gone before the cancelled coroutine can run and look at the gate.
                auto source = it->source;
                waiters.erase(it);
                source.TrySetCanceled();
                return;
            }
        }
    }
};

AsyncGate::Releaser& AsyncGate::Releaser::operator=(Releaser&& other) noexcept {
    if (this != &other) {
        Release();
        _gate = std::move(other._gate);
    }
    return *this;
}

void AsyncGate::Releaser::Release() {
    // Moving the member out first empties this Releaser, so a second call, or one made by code
    // resumed inside the release, does nothing.
    if (auto gate = std::move(_gate)) gate->Release();
}

AsyncGate::AsyncGate() : _state(std::make_shared<Releaser::State>()) {}

AsyncGate::~AsyncGate() {
    auto waiters = std::move(_state->waiters);
    _state->waiters.clear();
}

Task<AsyncGate::Releaser> AsyncGate::WaitAsync(CancellationToken token) {
    if (token.IsCancellationRequested()) return Task<Releaser>::FromCanceled();
    if (!_state->held && _state->waiters.empty()) {
        _state->held = true;
        return Task<Releaser>::FromResult(Releaser(_state));
    }
    uint64_t id = _state->nextId++;
    _state->waiters.push_back({id, {}, {}});
    auto task = _state->waiters.back().source.Task();
    // The token's callback holds the state weakly, so a long-lived token does not keep a dead
    // gate's state alive.
    std::weak_ptr<Releaser::State> weak = _state;
    auto registration = token.Register([weak, id] {
        if (auto state = weak.lock()) state->Cancel(id);
    });
    // Register may have cancelled at once (and removed the waiter) on a racing cancel.
    for (auto& waiter : _state->waiters) {
        if (waiter.id == id) waiter.registration = std::move(registration);
    }
    return task;
}

bool AsyncGate::IsHeld() const {
    return _state->held;
}

size_t AsyncGate::WaitingCount() const {
    return _state->waiters.size();
}

}  // namespace Engine
