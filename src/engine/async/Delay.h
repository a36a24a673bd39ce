#pragma once
// Waits on the live application's frame loop. All of them are main-thread only, throw std::logic_error
// when there is no live Application, never complete inside the call that starts them, end at once with
// OperationCanceled when their token is cancelled (a token cancelled already gives a cancelled task), and
// are abandoned (never resume) once the application is going away. See Scheduler.h for the order in
// which waits resume.

#include "engine/async/Cancellation.h"
#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"

#include <functional>

namespace Engine {

// `seconds` of game time (scaled by the time scale, so a paused game time never ends it), counted as
// the frames after the current one advance it; resumes at `timing` of the first frame at which they have
// passed. seconds <= 0 resumes at `timing` of the next frame.
inline Task<> Delay(double seconds, CancellationToken token = {}) {
    return Scheduler::Require("Delay").Delay(seconds, true, Timing::Update, token);
}
inline Task<> Delay(double seconds, Timing timing, CancellationToken token = {}) {
    return Scheduler::Require("Delay").Delay(seconds, true, timing, token);
}

// As Delay, in unscaled time.
inline Task<> DelayUnscaled(double seconds, CancellationToken token = {}) {
    return Scheduler::Require("DelayUnscaled").Delay(seconds, false, Timing::Update, token);
}
inline Task<> DelayUnscaled(double seconds, Timing timing, CancellationToken token = {}) {
    return Scheduler::Require("DelayUnscaled").Delay(seconds, false, timing, token);
}

// Resumes at `timing` of the frame `frames` frames after the current one; frames <= 0 is Yield(timing).
inline Task<> DelayFrames(int frames, Timing timing = Timing::Update, CancellationToken token = {}) {
    return Scheduler::Require("DelayFrames").DelayFrames(frames, timing, token);
}
inline Task<> DelayFrames(int frames, CancellationToken token) {
    return DelayFrames(frames, Timing::Update, token);
}

// Resumes at `timing` of the next frame.
inline Task<> NextFrame(Timing timing = Timing::Update, CancellationToken token = {}) {
    return DelayFrames(1, timing, token);
}
inline Task<> NextFrame(CancellationToken token) {
    return DelayFrames(1, Timing::Update, token);
}

// Resumes at the next pass of `timing`, which is later in this same frame when that point has not been
// reached yet (for example the end of the current frame from an Update).
inline Task<> Yield(Timing timing = Timing::Update, CancellationToken token = {}) {
    return Scheduler::Require("Yield").Yield(timing, token);
}

// Checks `predicate` at every pass of `timing`, from the next one on (which may be in this frame), and
// completes at the first at which it holds. A predicate that throws fails the wait.
inline Task<> WaitUntil(std::function<bool()> predicate, CancellationToken token = {}) {
    return Scheduler::Require("WaitUntil").WaitUntil(std::move(predicate), Timing::Update, token);
}
inline Task<> WaitUntil(std::function<bool()> predicate, Timing timing, CancellationToken token = {}) {
    return Scheduler::Require("WaitUntil").WaitUntil(std::move(predicate), timing, token);
}

}  // namespace Engine
