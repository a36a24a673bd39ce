#pragma once
// Cooperative cancellation: a source decides, tokens observe, registrations react.
//
// Threads: the state behind sources and tokens is guarded, so Cancel, IsCancellationRequested and
// ThrowIfCancellationRequested may be called from any thread (a worker may poll a token). Callbacks run
// synchronously on the thread that calls Cancel; the engine's awaits register callbacks that resume
// coroutines, so sources whose tokens are awaited on are cancelled from the main thread only.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Engine {

namespace Detail {
struct CancellationState;
}

class CancellationToken;

// Thrown by an await that ends because its token was cancelled. Derives from std::runtime_error so that a
// catch of std::exception still sees it.
class OperationCanceled : public std::runtime_error {
public:
    OperationCanceled();
    explicit OperationCanceled(const char* message) : std::runtime_error(message) {}
};

// Unregisters its callback when destroyed or reset. Safe to outlive the source. Move-only.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<Detail::CancellationState> state, uint64_t id)
        : _state(std::move(state)), _id(id) {}
    CancellationRegistration(CancellationRegistration&& other) noexcept
        : _state(std::move(other._state)), _id(other._id) {
        other._id = 0;
    }
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration() { Reset(); }

    // Unregisters; a callback that has not started will not run. Does not wait for one that is running.
    void Reset();
    bool IsActive() const { return _id != 0; }

private:
    std::weak_ptr<Detail::CancellationState> _state;
    uint64_t _id = 0;
};

// A view of a source. Cheap to copy. A default-constructed token (or None()) never cancels.
class CancellationToken {
public:
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const;
    // False for None() and for tokens of a disposed source that was never cancelled.
    bool CanBeCanceled() const;
    // Throws OperationCanceled when cancellation was requested.
    void ThrowIfCancellationRequested() const;

    // Runs fn once when the source is cancelled, on the cancelling thread. When cancellation was already
    // requested, fn runs at once, inside this call, and the returned registration is empty. A token that
    // can never cancel returns an empty registration and drops fn.
    [[nodiscard]] CancellationRegistration Register(std::function<void()> fn) const;

    bool operator==(const CancellationToken& other) const { return _state == other._state; }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<Detail::CancellationState> state) : _state(std::move(state)) {}
    std::shared_ptr<Detail::CancellationState> _state;
};

// Owns one cancellation. Move-only; destroying a source neither cancels it nor invalidates its tokens
// (they keep reporting its state), but it drops the links of a linked source.
class CancellationTokenSource {
public:
    CancellationTokenSource();
    CancellationTokenSource(CancellationTokenSource&&) noexcept = default;
    CancellationTokenSource& operator=(CancellationTokenSource&& other) noexcept;
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;
    ~CancellationTokenSource();

    // A source that is cancelled when any of the tokens is (at once if one already is). Tokens that can
    // never cancel are ignored.
    static CancellationTokenSource CreateLinked(std::initializer_list<CancellationToken> tokens);
    static CancellationTokenSource CreateLinked(const std::vector<CancellationToken>& tokens);
    template <typename... Tokens>
    static CancellationTokenSource CreateLinked(const CancellationToken& first, const Tokens&... rest) {
        return CreateLinked({first, rest...});
    }

    CancellationToken Token() const { return CancellationToken(_state); }
    bool IsCancellationRequested() const;

    // Requests cancellation and runs the registered callbacks in the order they were registered. Runs once;
    // later calls, and calls after Dispose, do nothing. A callback that throws is logged as an exception
    // and the others still run.
    void Cancel();
    // Drops the registered callbacks and the links of a linked source; the source can no longer be
    // cancelled. Its tokens keep reporting a cancellation that happened before.
    void Dispose();
    bool IsDisposed() const;

private:
    std::shared_ptr<Detail::CancellationState> _state;
};

}  // namespace Engine
