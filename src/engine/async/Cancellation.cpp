/*
 * Implements cancellation around one mutex-guarded state shared by a source and its tokens, which
 * registrations refer to weakly. Register queues a callback under an id, Cancel sets the flag and
 * then drains the queue, and Dispose empties it without running anything. A linked source is a
 * normal one whose state also owns registrations on its parents, each of which cancels the child.
 * Callbacks are run, and links dropped, with the mutex released, because either may lock this
 * state or another.
 */
#include "engine/async/Cancellation.h"

#include "engine/core/Log.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace Engine {

namespace Detail {
struct CancellationState {
    struct Callback {
        uint64_t id;
        std::function<void()> fn;
    };

    std::mutex mutex;
    std::atomic<bool> cancelled{false};
    bool disposed = false;
    // Ids start at 1 because a registration uses 0 to mean that it holds nothing.
    uint64_t nextId = 1;
    std::vector<Callback> callbacks;
    // Registrations on the parents of a linked source.
    std::vector<CancellationRegistration> links;

    // Finding no entry is normal: Cancel removes a callback from the list before running it.
    void Unregister(uint64_t id) {
        std::lock_guard lock(mutex);
        for (auto it = callbacks.begin(); it != callbacks.end(); ++it) {
            if (it->id == id) {
                callbacks.erase(it);
                return;
            }
        }
    }

    void Cancel() {
        std::vector<CancellationRegistration> droppedLinks;
        {
            std::lock_guard lock(mutex);
            if (disposed || cancelled.load()) return;
            // The flag is set before the first callback runs, so callbacks already see the
            // cancellation, and one registered from now on runs inside Register instead of joining
            // the queue.
            cancelled.store(true);
            droppedLinks = std::move(links);
        }
        // One at a time, so that a callback which unregisters a later one keeps it from running.
        for (;;) {
            std::function<void()> fn;
            {
                // The lock covers just the removal of one entry. The mutex is not recursive, so a
                // callback that registers or unregisters on this same state would deadlock if it
                // were still held.
                std::lock_guard lock(mutex);
                if (callbacks.empty()) break;
                fn = std::move(callbacks.front().fn);
                callbacks.erase(callbacks.begin());
            }
            try {
                fn();
            } catch (const std::exception& e) {
                Log::Exception(e);
            } catch (...) {
                Log::Exception("unknown exception in a cancellation callback");
            }
        }
    }
};
}  // namespace Detail

OperationCanceled::OperationCanceled() : std::runtime_error("The operation was canceled.") {}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        Reset();
        _state = std::move(other._state);
        _id = other._id;
        other._id = 0;
    }
    return *this;
}

void CancellationRegistration::Reset() {
    if (_id == 0) return;
    uint64_t id = _id;
    // Cleared before unregistering, so the registration already reads as inactive and a repeated
    // Reset returns early.
    _id = 0;
    if (auto state = _state.lock()) state->Unregister(id);
    _state.reset();
}

bool CancellationToken::IsCancellationRequested() const {
    return _state && _state->cancelled.load();
}

bool CancellationToken::CanBeCanceled() const {
    if (!_state) return false;
    std::lock_guard lock(_state->mutex);
    // A source cancelled and then disposed still gives true; one disposed without a cancel gives
    // false.
    return _state->cancelled.load() || !_state->disposed;
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceled();
}

CancellationRegistration CancellationToken::Register(std::function<void()> fn) const {
    if (!_state || !fn) return {};
    {
        std::lock_guard lock(_state->mutex);
        // Cancelled is tested before disposed, so fn still runs for a source that was cancelled
        // first and disposed later.
        if (!_state->cancelled.load()) {
            if (_state->disposed) return {};
            uint64_t id = _state->nextId++;
            _state->callbacks.push_back({id, std::move(fn)});
            return CancellationRegistration(_state, id);
        }
    }
    // Reached when cancellation has already happened; the lock is released by now, so fn may use
    // this token again.
    fn();
    return {};
}

CancellationTokenSource::CancellationTokenSource() : _state(std::make_shared<Detail::CancellationState>()) {}

CancellationTokenSource& CancellationTokenSource::operator=(CancellationTokenSource&& other) noexcept {
    if (this != &other) {
        // Tokens may keep the old state alive after this source lets go of it, so its links are
        // taken out explicitly. They are destroyed after the lock ends, since each one locks its
        // parent's state.
        std::vector<CancellationRegistration> links;
        if (_state) {
            std::lock_guard lock(_state->mutex);
            links = std::move(_state->links);
        }
        _state = std::move(other._state);
    }
    return *this;
}

// Without this, a surviving token would keep the state and its links alive, and a parent's cancel
// would still reach it.
CancellationTokenSource::~CancellationTokenSource() {
    if (!_state) return;
    std::vector<CancellationRegistration> links;
    {
        std::lock_guard lock(_state->mutex);
        links = std::move(_state->links);
    }
}

CancellationTokenSource CancellationTokenSource::CreateLinked(std::initializer_list<CancellationToken> tokens) {
    return CreateLinked(std::vector<CancellationToken>(tokens));
}

CancellationTokenSource CancellationTokenSource::CreateLinked(const std::vector<CancellationToken>& tokens) {
    CancellationTokenSource source;
    // Parents refer to the child weakly, so a long-lived parent token does not keep the child's
    // state alive.
    std::weak_ptr<Detail::CancellationState> weak = source._state;
    for (const auto& token : tokens) {
        if (token.IsCancellationRequested()) {
            source.Cancel();
            break;
        }
        auto registration = token.Register([weak] {
            if (auto state = weak.lock()) state->Cancel();
        });
        // The registration is empty when the token can never cancel, or when it was cancelled
        // since the check above and the callback ran inside Register.
        if (registration.IsActive()) {
            std::lock_guard lock(source._state->mutex);
            source._state->links.push_back(std::move(registration));
        }
    }
    // A parent may cancel the child from another thread while links are still being added, and a
    // link stored after Cancel took the list would stay behind. The vector is declared before the
    // lock, so it is destroyed after the unlock.
    if (source.IsCancellationRequested()) {
        std::vector<CancellationRegistration> links;
        std::lock_guard lock(source._state->mutex);
        links.swap(source._state->links);
    }
    return source;
}

bool CancellationTokenSource::IsCancellationRequested() const {
    return _state && _state->cancelled.load();
}

void CancellationTokenSource::Cancel() {
    if (_state) _state->Cancel();
}

void CancellationTokenSource::Dispose() {
    if (!_state) return;
    // Both lists are emptied into locals that die after the unlock, because destroying a
    // callback's captures can run arbitrary code that comes back to this state.
    std::vector<Detail::CancellationState::Callback> callbacks;
    std::vector<CancellationRegistration> links;
    {
        std::lock_guard lock(_state->mutex);
        _state->disposed = true;
        callbacks = std::move(_state->callbacks);
        links = std::move(_state->links);
    }
}

bool CancellationTokenSource::IsDisposed() const {
    if (!_state) return true;
    std::lock_guard lock(_state->mutex);
    return _state->disposed;
}

}  // namespace Engine
