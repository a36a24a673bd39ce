/*
 * Checks a gate that lets one coroutine at a time into a section. Most tests start several
 * Critical coroutines on one gate, step frames so that holders leave, and compare the shared trace
 * with the expected order. Others hold the slot directly, to pin down what happens inside Release
 * and when waiters are cancelled, dropped or outlive the gate.
 */
#include "AsyncTestHost.h"
#include "engine/async/AsyncGate.h"
#include "engine/async/Delay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Engine {
namespace {

using Testing::AsyncTest;
using Testing::Counted;
using Trace = std::vector<std::string>;

using AsyncGateTest = AsyncTest;

// Enters, holds the slot for `frames` frames, leaves.
Task<> Critical(AsyncGate* gate, Trace* trace, std::string name, int frames, CancellationToken token = {}) {
    Counted local;
    try {
        // The slot belongs to the try block, so it is released after "out" is recorded. That is
        // why the next "in" always follows the previous "out" in the traces.
        auto slot = co_await gate->WaitAsync(token);
        trace->push_back(name + " in");
        if (frames > 0) co_await DelayFrames(frames);
        trace->push_back(name + " out");
    } catch (const OperationCanceled&) {
        trace->push_back(name + " canceled");
    }
}

TEST_F(AsyncGateTest, WaitersEnterOneAtATimeInFifoOrder) {
    AsyncGate gate;
    Trace trace;
    std::vector<Task<>> tasks;
    for (const char* name : {"a", "b", "c", "d"}) tasks.push_back(Critical(&gate, &trace, name, 2));
    EXPECT_EQ(gate.WaitingCount(), 3u);
    app->StepFrames(2);
    // A newcomer queues behind the waiters already there.
    tasks.push_back(Critical(&gate, &trace, "late", 0));
    // After two frames a has left and b is in. b, c and d hold for two frames each, which makes
    // six; "late" needs none.
    app->StepFrames(6);
    EXPECT_EQ(trace,
              (Trace{"a in", "a out", "b in", "b out", "c in", "c out", "d in", "d out", "late in", "late out"}));
    EXPECT_FALSE(gate.IsHeld());
}

TEST_F(AsyncGateTest, ReleaseHandsTheSlotOnInlineAndSkipsCancelledWaiters) {
    AsyncGate gate;
    Trace trace;
    CancellationTokenSource cancelB;
    auto first = gate.WaitAsync();
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    auto holder = first.GetResult();
    auto b = Critical(&gate, &trace, "b", 0, cancelB.Token());
    auto c = Critical(&gate, &trace, "c", 0);
    auto d = Critical(&gate, &trace, "d", 1);
    // Cancelling resumes b at once, inside the call, so its line is there before any frame.
    cancelB.Cancel();
    EXPECT_EQ(trace, Trace{"b canceled"});
    holder.Release();
    // c ran through inside the release and handed the slot to d, which now waits for a frame.
    EXPECT_EQ(trace, (Trace{"b canceled", "c in", "c out", "d in"}));
    EXPECT_TRUE(gate.IsHeld());
    app->StepFrames(1);
    EXPECT_FALSE(gate.IsHeld());

    CancellationTokenSource already;
    already.Cancel();
    // A token cancelled beforehand wins even over a free gate, and the slot is not taken.
    EXPECT_TRUE(gate.WaitAsync(already.Token()).IsCanceled());
    EXPECT_FALSE(gate.IsHeld());
}

TEST_F(AsyncGateTest, AWaitNobodyAwaitsPassesTheSlotOnWhenItsTurnComes) {
    AsyncGate gate;
    Trace trace;
    auto holder = gate.WaitAsync().GetResult();
    { auto dropped = gate.WaitAsync(); }
    // Queued behind the dropped wait, so it can enter only if that turn is passed on.
    auto after = Critical(&gate, &trace, "after", 0);
    holder.Release();
    EXPECT_EQ(trace, (Trace{"after in", "after out"}));
    EXPECT_FALSE(gate.IsHeld());
}

TEST_F(AsyncGateTest, NoWakeUpIsLostUnderContention) {
    AsyncGate gate;
    Trace trace;
    std::vector<Task<>> tasks;
    std::vector<CancellationTokenSource> sources(40);
    for (int i = 0; i < 40; ++i) {
        tasks.push_back(Critical(&gate, &trace, std::to_string(i), i % 3, sources[i].Token()));
    }
    // Cancels 5, 12, 19, 26 and 33, which leaves 35 to enter. Their holds add up to 34 frames,
    // well within the 100 stepped. Critical catches the cancellation, so the cancelled tasks also
    // complete successfully.
    for (int i = 5; i < 40; i += 7) sources[i].Cancel();
    app->StepFrames(100);
    int entered = 0;
    for (const auto& line : trace) entered += line.ends_with(" in") ? 1 : 0;
    EXPECT_EQ(entered, 35);
    for (auto& task : tasks) EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_FALSE(gate.IsHeld());
    EXPECT_EQ(gate.WaitingCount(), 0u);
}

TEST_F(AsyncGateTest, DestroyedGateAbandonsItsWaitersAndAHolderMayOutliveIt) {
    Trace trace;
    Task<> waiting;
    AsyncGate::Releaser holder;
    {
        AsyncGate gate;
        holder = gate.WaitAsync().GetResult();
        waiting = Critical(&gate, &trace, "w", 0);
    }
    EXPECT_TRUE(waiting.IsAbandoned());
    // The gate is already destroyed here: the release must neither touch it nor resume the
    // abandoned waiter.
    holder.Release();
    EXPECT_TRUE(trace.empty());
}

}  // namespace
}  // namespace Engine
