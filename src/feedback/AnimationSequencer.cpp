/*
 * Plays timed steps in a coroutine and completes the task of the latest play when they run out. A
 * play without `rebuild` joins a sequence that is still alive instead of restarting it. The
 * generation number ties each run to the play that started it.
 */
#include "feedback/AnimationSequencer.h"

#include "engine/async/Delay.h"

namespace ZAV::Runtime::Services {

void AnimationSequencer::Rewind() {
    if (_sequenceSource) {
        _sequenceSource->Cancel();
        _sequenceSource.reset();
    }
    _sequenceAlive = false;
    // Makes Finish turn away a run that was started before this point.
    ++_generation;
}

Engine::Task<> AnimationSequencer::PlayAsync(bool rebuild, Engine::CancellationToken cancellation) {
    if (_steps.empty()) {
        _finished.Invoke();
        return Engine::Task<>::CompletedTask();
    }
    if (rebuild || !_sequenceAlive) {
        Rewind();
        _sequenceSource = std::make_unique<Engine::CancellationTokenSource>();
        _sequenceAlive = true;
        RunSequence(_generation, _sequenceSource->Token()).Forget();
    }
    if (_pending) _pending->TrySetCanceled();
    _pending = std::make_unique<Engine::TaskCompletionSource<void>>();
    auto task = _pending->Task();
    // Drops the previous caller's token, so that it can no longer cancel this play.
    _linked.Reset();
    if (cancellation.CanBeCanceled()) {
        _linked = cancellation.Register([this] {
            Rewind();
            if (_pending) _pending->TrySetCanceled();
        });
    }
    return task;
}

Engine::Task<> AnimationSequencer::RunSequence(uint64_t generation, Engine::CancellationToken token) {
    // Copied: the steps may change while the sequence plays.
    const std::vector<float> steps = _steps;
    for (float seconds : steps) co_await Engine::Delay(seconds, token);
    Finish(generation);
}

void AnimationSequencer::Finish(uint64_t generation) {
    if (generation != _generation || !IsAlive()) return;
    _sequenceAlive = false;
    _sequenceSource.reset();
    _finished.Invoke();
    if (_pending) {
        // Moved out first, so that code resumed by the result can start a new play.
        auto pending = std::move(_pending);
        pending->TrySetResult();
    }
}

void AnimationSequencer::OnDestroy() {
    // The callback holds `this`, so it has to go first.
    _linked.Reset();
    Rewind();
}

}  // namespace ZAV::Runtime::Services
