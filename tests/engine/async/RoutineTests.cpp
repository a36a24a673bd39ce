#include "AsyncTestHost.h"
#include "engine/async/Delay.h"
#include "engine/async/Routine.h"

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
    EXPECT_EQ(trace, (Trace{"a starts", "b starts", "a tick", "b tick", "b tick"}));
    auto c = routines.Start(ticker("c"));
    routines.StopAll();
    EXPECT_EQ(routines.RunningCount(), 0u);
    app->StepFrames(3);
    EXPECT_EQ(trace.size(), 6u);
    EXPECT_EQ(Counted::alive, 0) << "stopped routines keep no frame";
    routines.Stop(c);  // stopping an ended routine does nothing
    EXPECT_TRUE(unobserved.empty()) << "a stop is not a failure";
}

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
    app->StepFrames(120);
    EXPECT_TRUE(trace.empty());
}

TEST_F(RoutineTest, DelayedCallsByName) {
    Trace trace;
    DelayedCalls calls;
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
    app->StepFrames(29);
    EXPECT_EQ(trace, (Trace{"Pulse", "Hide"}));
    EXPECT_FALSE(calls.IsInvoking());

    calls.Invoke("Hide", 0.1, [&] { trace.push_back("Hide 2"); });
    calls.CancelAll();
    app->StepFrames(10);
    EXPECT_EQ(trace.size(), 2u);
}

}  // namespace
}  // namespace Engine
