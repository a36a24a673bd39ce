/*
 * Checks routines, which are coroutines started through a runner and stopped by handle, all
 * together, or by the runner's destruction, and the named delayed calls. A routine runs at once up
 * to its first wait and then advances as the test steps frames. Stopping cancels the routine's
 * token and also frees its suspended frame, so bodies that ignore the token end too. The tests
 * follow this with a trace of what ran and a count of live frames.
 */
#include "AsyncTestHost.h"
#include "engine/async/Delay.h"
#include "engine/async/Routine.h"
#include "engine/async/TaskCompletionSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Engine {
namespace {

using Testing::AsyncTest;
using Testing::Counted;
using Trace = std::vector<std::string>;

using RoutineTest = AsyncTest;

TEST_F(RoutineTest, RoutinesRunEagerlyAndStopOneAtATimeOrAll) {
    Trace trace;
    RoutineRunner routines;
    auto ticker = [&trace](std::string name) {
        // The coroutine reads name and the trace reference from this closure after every wait, so
        // the closure must stay alive as long as the coroutine is suspended. The callers pass it
        // as a temporary and rely on the runner to hold it.
        return [&trace, name](CancellationToken token) -> Task<> {
            Counted local;
            trace.push_back(name + " starts");
            for (;;) {
                co_await NextFrame(token);
                trace.push_back(name + " tick");
            }
        };
    };
    auto a = routines.Start(ticker("a"));
    auto b = routines.Start(ticker("b"));
    EXPECT_EQ(trace, (Trace{"a starts", "b starts"}));
    app->StepFrames(1);
    routines.Stop(a);
    EXPECT_FALSE(routines.IsRunning(a));
    EXPECT_TRUE(routines.IsRunning(b));
    app->StepFrames(1);
    // One tick each from the first frame, then one from b alone, since a was stopped between the
    // frames.
    EXPECT_EQ(trace, (Trace{"a starts", "b starts", "a tick", "b tick", "b tick"}));
    auto c = routines.Start(ticker("c"));
    routines.StopAll();
    EXPECT_EQ(routines.RunningCount(), 0u);
    app->StepFrames(3);
    // The sixth entry is the start of c, which was stopped before its first tick.
    EXPECT_EQ(trace.size(), 6u);
    EXPECT_EQ(Counted::alive, 0) << "stopped routines keep no frame";
    routines.Stop(c);  // stopping an ended routine does nothing
    EXPECT_TRUE(unobserved.empty()) << "a stop is not a failure";
}

// Covers three ways to leave without a stop: sync ends inside Start and is not counted, failing
// throws on the first frame, and once returns on the second. The exception has no waiter, so it
// goes to the unobserved-failure handler.
TEST_F(RoutineTest, EndedAndFailingRoutinesLeaveTheRunner) {
    RoutineRunner routines;
    auto once = routines.Start([](CancellationToken token) -> Task<> { co_await DelayFrames(2, token); });
    auto sync = routines.Start([](CancellationToken) -> Task<> { co_return; });
    auto failing = routines.Start([](CancellationToken token) -> Task<> {
        co_await NextFrame(token);
        throw std::runtime_error("routine broke");
    });
    EXPECT_FALSE(routines.IsRunning(sync));
    EXPECT_EQ(routines.RunningCount(), 2u);
    app->StepFrames(2);
    EXPECT_EQ(routines.RunningCount(), 0u);
    EXPECT_FALSE(routines.IsRunning(once));
    EXPECT_FALSE(routines.IsRunning(failing));
    EXPECT_EQ(unobserved.size(), 1u);
}

Task<> Child(Trace* trace, CancellationToken token) {
    Counted local;
    try {
        co_await Delay(10.0, token);
    } catch (const OperationCanceled&) {
        trace->push_back("child canceled");
        // Rethrown so that this task ends as cancelled; without it the waiting routine would see a
        // normal completion.
        throw;
    }
}

TEST_F(RoutineTest, StopRunsNoMoreOfTheBodyEvenWhenItWaitsWithoutTheToken) {
    Trace trace;
    RoutineRunner routines;
    TaskCompletionSource<> signal;
    auto waitsOnSignal = routines.Start([&](CancellationToken) -> Task<> {
        Counted local;
        co_await signal.Task();
        trace.push_back("must not run");
    });
    auto waitsOnChild = routines.Start([&](CancellationToken token) -> Task<> {
        Counted local;
        try {
            co_await Child(&trace, token);
        } catch (...) {
            trace.push_back("must not run either");
        }
    });
    // Two routine bodies and the child that one of them started.
    EXPECT_EQ(Counted::alive, 3);
    routines.Stop(waitsOnSignal);
    // Cancelling reaches the child, which runs its handler and rethrows, but the routine waiting
    // on it is not resumed, so its catch-all block stays silent.
    routines.Stop(waitsOnChild);
    EXPECT_EQ(Counted::alive, 0) << "the frames of stopped routines and of what they started are gone";
    EXPECT_EQ(trace, Trace{"child canceled"});
    // Completing the signal late must find no waiter, because the frame that waited on it has been
    // destroyed.
    signal.TrySetResult();
    app->StepFrames(1);
    EXPECT_EQ(trace, Trace{"child canceled"});
}

TEST_F(RoutineTest, RoutineThatStopsItselfSeesItsTokenCancelled) {
    Trace trace;
    RoutineRunner routines;
    routines.Start([&](CancellationToken token) -> Task<> {
        co_await NextFrame(token);
        // The routine is on the call stack here, so its frame cannot be destroyed. It carries on
        // to its next wait, which throws because the token is cancelled.
        routines.StopAll();
        trace.push_back("still running");
        try {
            co_await NextFrame(token);
        } catch (const OperationCanceled&) {
            trace.push_back("canceled");
        }
    });
    app->StepFrames(2);
    EXPECT_EQ(trace, (Trace{"still running", "canceled"}));
}

// The handle is passed by pointer because the stopper starts before the target exists; it is read
// only after the signal.
Task<> StopsWhenSignalled(Task<> signal, RoutineRunner* routines, RoutineHandle* target, Trace* trace) {
    co_await signal;
    trace->push_back("stopper");
    routines->Stop(*target);
}

TEST_F(RoutineTest, StoppedWhileQueuedBehindAnotherWaiterOfTheSameTask) {
    Trace trace;
    RoutineRunner routines;
    TaskCompletionSource<> signal;
    RoutineHandle target;
    // The stopper waits first, so it runs first and stops the routine that is next in line.
    auto stopper = StopsWhenSignalled(signal.Task(), &routines, &target, &trace);
    target = routines.Start([&](CancellationToken) -> Task<> {
        Counted local;
        co_await signal.Task();
        trace.push_back("must not run");
    });
    // Both waiters are due from this one call. The second must be skipped even though its task has
    // already completed.
    signal.TrySetResult();
    EXPECT_EQ(trace, Trace{"stopper"});
    EXPECT_FALSE(routines.IsRunning(target));
}

TEST_F(RoutineTest, DestroyingTheRunnerStopsItsRoutines) {
    Trace trace;
    {
        RoutineRunner routines;
        routines.Start([&trace](CancellationToken token) -> Task<> {
            Counted local;
            co_await Delay(1.0, token);
            trace.push_back("must not run");
        });
    }
    // 120 frames are 2 s, twice the delay, so a surviving routine would have shown itself.
    app->StepFrames(120);
    EXPECT_TRUE(trace.empty());
}

TEST_F(RoutineTest, DelayedCallsByName) {
    Trace trace;
    DelayedCalls calls;
    // At 60 frames a second Hide is due on frame 30, the first Pulse on frame 1 and the second on
    // frame 15. Calls under one name do not replace each other, so Pulse is still pending after
    // its first run.
    calls.Invoke("Hide", 0.5, [&] { trace.push_back("Hide"); });
    calls.Invoke("Pulse", 0.0, [&] { trace.push_back("Pulse"); });
    calls.Invoke("Pulse", 0.25, [&] { trace.push_back("Pulse again"); });
    EXPECT_TRUE(trace.empty()) << "a call never runs inside Invoke";
    EXPECT_TRUE(calls.IsInvoking("Hide"));
    app->StepFrames(1);
    EXPECT_EQ(trace, Trace{"Pulse"});
    EXPECT_TRUE(calls.IsInvoking("Pulse"));
    calls.CancelInvoke("Pulse");
    EXPECT_FALSE(calls.IsInvoking("Pulse"));
    EXPECT_TRUE(calls.IsInvoking());
    // With the frame above this makes 30, the due frame of Hide; it also passes frame 15, where
    // the cancelled Pulse would have run.
    app->StepFrames(29);
    EXPECT_EQ(trace, (Trace{"Pulse", "Hide"}));
    EXPECT_FALSE(calls.IsInvoking());

    calls.Invoke("Hide", 0.1, [&] { trace.push_back("Hide 2"); });
    calls.CancelAll();
    // The call was due after 6 frames, so 10 are enough to show that it was dropped.
    app->StepFrames(10);
    EXPECT_EQ(trace.size(), 2u);
}

}  // namespace
}  // namespace Engine
