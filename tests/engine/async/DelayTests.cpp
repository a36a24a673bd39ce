/*
 * Checks the frame-based waits by stepping a headless application by hand and noting when, and in
 * what order, coroutines resume. A wait is handed to a small helper coroutine that appends to a
 * trace or stores the frame number, and the test compares this with exact values. Frame counts
 * come from the fixed step of 1/60 s, so a wait of 0.5 s is 30 frames. The waits need a live
 * application: they are started after SetUp has run one frame, and the last test shows that
 * starting one after the application is gone throws.
 */
#include "AsyncTestHost.h"
#include "engine/async/Delay.h"
#include "engine/async/TaskCompletionSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Engine {
namespace {

using Testing::AsyncTest;
using Testing::Counted;
using Trace = std::vector<std::string>;

// Turns the end of a wait into a trace entry. The local counter lives as long as the coroutine
// frame, so a frame that is never freed fails the check in TearDown. Cancellation is caught here,
// so the returned task then completes normally.
Task<> Note(Trace* trace, std::string name, Task<> wait) {
    Counted local;
    try {
        co_await wait;
        trace->push_back(name);
    } catch (const OperationCanceled&) {
        trace->push_back(name + " canceled");
    }
}

// Stores the frame number at the moment of resumption; the caller presets it to -1, so a wait that
// never resumes cannot match a real frame.
Task<> RecordFrame(const Application* app, int64_t* frame, Task<> wait) {
    co_await wait;
    *frame = const_cast<Application*>(app)->GetTime().FrameCount();
}

using DelayTest = AsyncTest;

TEST_F(DelayTest, EachWaitResumesAtItsFrame) {
    struct Case {
        const char* name;
        float timeScale;
        std::function<Task<>()> start;
        int64_t framesLater;
    };
    // The last column is seconds times 60, divided by the time scale for scaled waits: 0.5 s at
    // half speed is 0.5 * 60 / 0.5 = 60 frames, while the unscaled one stays at 30. Zero and
    // negative lengths still take one frame.
    const std::vector<Case> cases = {
        {"next frame", 1.f, [] { return NextFrame(); }, 1},
        {"next frame at end of frame", 1.f, [] { return NextFrame(Timing::EndOfFrame); }, 1},
        {"three frames at late update", 1.f, [] { return DelayFrames(3, Timing::LateUpdate); }, 3},
        {"zero frames", 1.f, [] { return DelayFrames(0); }, 1},
        {"half a second", 1.f, [] { return Delay(0.5); }, 30},
        {"one frame's time", 1.f, [] { return Delay(1.0 / 60.0); }, 1},
        {"zero seconds", 1.f, [] { return Delay(0.0); }, 1},
        {"negative seconds", 1.f, [] { return Delay(-2.0, Timing::LateUpdate); }, 1},
        {"scaled at half speed", 0.5f, [] { return Delay(0.5); }, 60},
        {"unscaled at half speed", 0.5f, [] { return DelayUnscaled(0.5); }, 30},
        {"unscaled while time stands still", 0.f, [] { return DelayUnscaled(0.25, Timing::EndOfFrame); }, 15},
        {"yield at end of frame", 1.f, [] { return Yield(Timing::EndOfFrame); }, 1},
    };
    for (const auto& c : cases) {
        app->GetTime().SetTimeScale(c.timeScale);
        // The cases share one application and its clock keeps running, so each measures from its
        // own starting frame.
        const int64_t start = Frame();
        int64_t resumed = -1;
        auto task = RecordFrame(app.get(), &resumed, c.start());
        EXPECT_FALSE(task.IsCompleted()) << c.name << " completed inside the call";
        // Stops one frame short of the target to catch an early end. For a one-frame wait this
        // steps zero frames.
        app->StepFrames(static_cast<int>(c.framesLater) - 1);
        EXPECT_FALSE(task.IsCompleted()) << c.name << " ended early";
        app->StepFrames(1);
        EXPECT_EQ(resumed, start + c.framesLater) << c.name;
    }
}

TEST_F(DelayTest, ScaledDelayWaitsWhileGameTimeStandsStill) {
    app->GetTime().SetTimeScale(0.f);
    auto task = Delay(0.1);
    // These 100 frames add no scaled time, so the whole 0.1 s is still to come: 6 frames at 1/60 s
    // once the scale is back to 1.
    app->StepFrames(100);
    EXPECT_FALSE(task.IsCompleted());
    app->GetTime().SetTimeScale(1.f);
    app->StepFrames(6);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

// The expected trace fixes two orders at once. In Update the phase handler runs before the resumed
// waits, in LateUpdate after them. Within one pass the waits resume in the order they were
// started, whatever their kind, so frames, delay, predicate and yield keep their order.
TEST_F(DelayTest, OneFrameRunsContinuationsInPhaseOrderAndRegistrationOrder) {
    Trace trace;
    bool firstFrame = true;
    auto updateHook = app->AddPhaseHandler(FramePhase::Update, [&] {
        trace.push_back("component update");
        // The two extra waits are started in the first frame only; otherwise they would show up
        // again in later traces.
        if (!firstFrame) return;
        firstFrame = false;
        // From Update, the end of this very frame is still ahead, but a delay never ends in its own frame.
        Note(&trace, "yield to end of frame", Yield(Timing::EndOfFrame)).Forget();
        Note(&trace, "zero delay", Delay(0.0)).Forget();
    });
    auto lateHook = app->AddPhaseHandler(FramePhase::LateUpdate, [&] { trace.push_back("component late update"); });
    bool flag = false;
    auto frameOne = Note(&trace, "frames 1", DelayFrames(1));
    auto endOfFrame = Note(&trace, "end of frame", NextFrame(Timing::EndOfFrame));
    auto late = Note(&trace, "late", NextFrame(Timing::LateUpdate));
    auto delay = Note(&trace, "delay", Delay(1.0 / 60.0));
    auto predicate = Note(&trace, "predicate", WaitUntil([&] { return flag; }));
    auto yield = Note(&trace, "yield", Yield());
    // Set before any frame runs, so the predicate holds at its first check and resumes in line
    // with the others.
    flag = true;

    app->StepFrames(1);
    EXPECT_EQ(trace, (Trace{"component update", "frames 1", "delay", "predicate", "yield", "late",
                            "component late update", "end of frame", "yield to end of frame"}));
    trace.clear();
    app->StepFrames(1);
    // The zero delay was started inside the previous Update and comes one frame later, whereas the
    // yield to the end of the frame ended in the frame that started it.
    EXPECT_EQ(trace, (Trace{"component update", "zero delay", "component late update"}));
}

Task<> YieldsAgain(Trace* trace, const Application* app) {
    co_await Yield();
    trace->push_back("first at " + std::to_string(const_cast<Application*>(app)->GetTime().FrameCount()));
    co_await Yield();  // registered during the pass: not before the next one
    trace->push_back("second at " + std::to_string(const_cast<Application*>(app)->GetTime().FrameCount()));
}

TEST_F(DelayTest, WaitRegisteredDuringAPassWaitsForTheNextPass) {
    Trace trace;
    auto task = YieldsAgain(&trace, app.get());
    app->StepFrames(2);
    // SetUp has already run frame 1, so the first pass after the call belongs to frame 2.
    EXPECT_EQ(trace, (Trace{"first at 2", "second at 3"}));
}

// Each entry is a factory because it is used twice: once with a token cancelled while waiting,
// once with a token cancelled beforehand.
TEST_F(DelayTest, CancelledWaitsEndAtOnce) {
    const std::vector<std::pair<const char*, std::function<Task<>(CancellationToken)>>> waits = {
        {"delay", [](CancellationToken t) { return Delay(5.0, t); }},
        {"unscaled", [](CancellationToken t) { return DelayUnscaled(5.0, Timing::LateUpdate, t); }},
        {"frames", [](CancellationToken t) { return DelayFrames(50, Timing::EndOfFrame, t); }},
        {"next frame", [](CancellationToken t) { return NextFrame(t); }},
        {"yield", [](CancellationToken t) { return Yield(Timing::Update, t); }},
        {"until", [](CancellationToken t) { return WaitUntil([] { return false; }, t); }},
    };
    for (const auto& [name, start] : waits) {
        Trace trace;
        // Through a linked source, as a state's exit cancels the waits of what it started.
        CancellationTokenSource source;
        auto linked = CancellationTokenSource::CreateLinked(CancellationToken::None(), source.Token());
        auto task = Note(&trace, name, start(linked.Token()));
        source.Cancel();
        // No frame has been stepped since the cancel, so the waiter must have been resumed inside
        // Cancel itself.
        EXPECT_EQ(trace, Trace{std::string(name) + " canceled"});

        CancellationTokenSource already;
        already.Cancel();
        auto born = start(already.Token());
        EXPECT_TRUE(born.IsCanceled()) << name;
    }
    app->StepFrames(1);
    // Counted after one more frame: none of the long waits may stay registered once cancelled.
    EXPECT_EQ(app->GetScheduler().PendingWaits(), 0u);
}

TEST_F(DelayTest, CancellationRacingCompletionHasOneOutcome) {
    Trace trace;
    CancellationTokenSource source;
    // Both are due in the same pass; the first one's continuation cancels the second before it resumes.
    auto canceller = [](Trace* trace, CancellationTokenSource* source) -> Task<> {
        // The lambda takes pointers as parameters instead of capturing. The closure is a temporary
        // that is gone when this wait ends, while parameters are kept in the coroutine frame.
        co_await NextFrame();
        trace->push_back("first");
        source->Cancel();
    }(&trace, &source);
    auto second = Note(&trace, "second", NextFrame(source.Token()));
    app->StepFrames(1);
    EXPECT_EQ(trace, (Trace{"first", "second canceled"}));

    // Completion first: a later cancel changes nothing.
    CancellationTokenSource late;
    auto done = NextFrame(late.Token());
    app->StepFrames(1);
    late.Cancel();
    EXPECT_TRUE(done.IsCompletedSuccessfully());
}

TEST_F(DelayTest, WaitUntilChecksOncePerPassAndCarriesAThrow) {
    int checks = 0;
    int value = 0;
    // The value goes 1, 2, 3 with one check a frame, so the third check is the one that passes.
    // Three further frames must leave the count at 3, which shows that a finished wait is no
    // longer polled.
    auto task = WaitUntil([&] {
        ++checks;
        return value >= 3;
    });
    EXPECT_EQ(checks, 0) << "the first check is at the next pass";
    for (int i = 0; i < 3; ++i) {
        ++value;
        app->StepFrames(1);
    }
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(checks, 3);
    app->StepFrames(3);
    EXPECT_EQ(checks, 3);

    bool fail = false;
    auto throwing = WaitUntil([&]() -> bool {
        if (fail) throw std::runtime_error("predicate broke");
        return false;
    });
    // Changed only after the wait has started, so the throw happens inside the frame pass. It must
    // end up in the task and not escape from StepFrames.
    fail = true;
    app->StepFrames(1);
    EXPECT_TRUE(throwing.IsFaulted());
    EXPECT_THROW(throwing.GetResult(), std::runtime_error);
}

Task<> WaitsLong(Trace* trace) {
    Counted local;
    co_await Delay(100.0);
    trace->push_back("must not run");
}

Task<> WaitsOnWaiter(Trace* trace, Task<> inner) {
    Counted local;
    co_await inner;
    trace->push_back("must not run either");
}

// The two counters are the frame of the long wait and the frame waiting on it. Resetting the
// application must free both although one was forgotten and the other still has a handle, and
// neither may run a line past its wait. TearDown resets the pointer again, which is harmless once
// it is empty.
TEST_F(DelayTest, ClosingTheApplicationDestroysWaitingFramesWithoutResuming) {
    Trace trace;
    auto inner = WaitsLong(&trace);
    WaitsOnWaiter(&trace, inner).Forget();
    EXPECT_EQ(Counted::alive, 2);
    app.reset();
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_TRUE(inner.IsAbandoned());
    EXPECT_TRUE(trace.empty());
    EXPECT_THROW((void)NextFrame(), std::logic_error);
}

}  // namespace
}  // namespace Engine
