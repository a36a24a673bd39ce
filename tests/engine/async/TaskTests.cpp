/*
 * Checks the task type itself, with no application or frame loop: completion sources stand in for
 * the outside event, and completing one resumes the waiters inside that call. Small coroutines are
 * chained on these sources to show how results, exceptions and cancellation travel from task to
 * task, and what happens when nobody looks at a failure or when the source disappears. The traces
 * record order, and live counts show that frames and results are freed.
 */
#include "Counted.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Engine {
namespace {

using Testing::Counted;
using Trace = std::vector<std::string>;

// Collects unobserved failures in a list in place of the installed handler. The handler captures
// the fixture, so the previous one has to be put back before the fixture goes away.
class TaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        Counted::alive = 0;
        _previous = SetUnobservedFailureHandler([this](std::exception_ptr error) { unobserved.push_back(error); });
    }
    void TearDown() override {
        SetUnobservedFailureHandler(std::move(_previous));
        EXPECT_EQ(Counted::alive, 0) << "a frame or a result was not freed";
    }
    std::vector<std::exception_ptr> unobserved;

private:
    UnobservedFailureHandler _previous;
};

// Adds one to what it receives, so a result also shows how many of these coroutines it passed
// through.
Task<int> Waits(Trace* trace, std::string name, Task<int> inner) {
    Counted local;
    trace->push_back(name + " starts");
    int value = co_await inner;
    trace->push_back(name + " got " + std::to_string(value));
    co_return value + 1;
}

TEST_F(TaskTest, RunsEagerlyUntilTheFirstRealSuspension) {
    Trace trace;
    TaskCompletionSource<int> source;
    // The inner task is already complete, so the wait does not suspend and the whole body runs
    // inside the call: 1 comes in, 2 goes out.
    auto ready = Waits(&trace, "ready", Task<int>::FromResult(1));
    EXPECT_TRUE(ready.IsCompletedSuccessfully());
    EXPECT_EQ(ready.GetResult(), 2);

    auto pending = Waits(&trace, "pending", source.Task());
    EXPECT_FALSE(pending.IsCompleted());
    EXPECT_EQ(trace, (Trace{"ready starts", "ready got 1", "pending starts"}));
    // Resumes the waiter before returning, so the next line can read 5 + 1 = 6 at once.
    source.TrySetResult(5);
    EXPECT_EQ(pending.GetResult(), 6);
}

TEST_F(TaskTest, WaitersBeforeAndAfterCompletionResumeInlineInOrder) {
    Trace trace;
    TaskCompletionSource<int> source;
    auto first = Waits(&trace, "a", source.Task());
    auto second = Waits(&trace, "b", source.Task());
    auto shared = Waits(&trace, "shared", source.Task());
    auto onShared1 = Waits(&trace, "c", shared);
    auto onShared2 = Waits(&trace, "d", shared);
    trace.clear();

    EXPECT_TRUE(source.TrySetResult(10));
    // Waiters resume in the order they began waiting. The shared one completes with 11 during its
    // turn and resumes c and d on the spot, so the whole chain is finished when TrySetResult
    // returns.
    EXPECT_EQ(trace, (Trace{"a got 10", "b got 10", "shared got 10", "c got 11", "d got 11"}));

    trace.clear();
    // A task that is already complete can be awaited again: it still has its 11, and late finishes
    // without suspending.
    auto late = Waits(&trace, "late", shared);
    EXPECT_EQ(trace, (Trace{"late starts", "late got 11"}));
    EXPECT_EQ(late.GetResult(), 12);
    EXPECT_EQ(onShared2.GetResult(), 12);
}

// Tries all nine pairs of first and second operation. The first one settles the state, and the
// second must return false and leave it alone, even when it is the same operation.
TEST_F(TaskTest, CompletionSourceCompletesOnlyOnce) {
    enum class Op { Result, Exception, Canceled };
    auto apply = [](TaskCompletionSource<int>& source, Op op) {
        switch (op) {
            case Op::Result:
                return source.TrySetResult(1);
            case Op::Exception:
                return source.TrySetException(std::make_exception_ptr(std::runtime_error("x")));
            case Op::Canceled:
                return source.TrySetCanceled();
        }
        return false;
    };
    for (Op firstOp : {Op::Result, Op::Exception, Op::Canceled}) {
        for (Op secondOp : {Op::Result, Op::Exception, Op::Canceled}) {
            TaskCompletionSource<int> source;
            auto task = source.Task();
            EXPECT_TRUE(apply(source, firstOp));
            EXPECT_FALSE(apply(source, secondOp));
            EXPECT_EQ(task.IsCompletedSuccessfully(), firstOp == Op::Result);
            EXPECT_EQ(task.IsFaulted(), firstOp == Op::Exception);
            EXPECT_EQ(task.IsCanceled(), firstOp == Op::Canceled);
            task.Exception();  // seen: keep the handler out of this table
        }
    }
}

// Passes on whatever ends the inner task, so the returned task ends in the same state. The
// cancellation handler comes first so that a cancel is traced under its own word even if a handler
// below could also catch it.
Task<> Rethrows(Trace* trace, Task<int> inner) {
    try {
        co_await inner;
    } catch (const OperationCanceled&) {
        trace->push_back("canceled");
        throw;
    } catch (const std::exception& e) {
        trace->push_back(e.what());
        throw;
    }
}

TEST_F(TaskTest, FailuresAreRethrownToEveryWaiterAndCancellationIsNotAFault) {
    Trace trace;
    TaskCompletionSource<int> failing, canceling;
    auto a = Rethrows(&trace, failing.Task());
    auto b = Rethrows(&trace, failing.Task());
    auto c = Rethrows(&trace, canceling.Task());
    failing.TrySetException(std::make_exception_ptr(std::runtime_error("broken")));
    canceling.TrySetCanceled();
    // Both waiters of the failed task get the exception, not just the first one.
    EXPECT_EQ(trace, (Trace{"broken", "broken", "canceled"}));
    EXPECT_TRUE(a.IsFaulted());
    EXPECT_TRUE(c.IsCanceled());
    EXPECT_FALSE(c.IsFaulted());
    EXPECT_THROW(a.GetResult(), std::runtime_error);
    EXPECT_THROW(c.GetResult(), OperationCanceled);
    EXPECT_THROW(b.GetResult(), std::runtime_error);
    EXPECT_TRUE(unobserved.empty());
}

// With a completed gate this throws before the call returns to its caller; with a pending one, at
// the moment the gate opens. Either way the exception is stored in the task.
Task<> Fails(Task<> gate, const char* message) {
    co_await gate;
    throw std::runtime_error(message);
}

// A failure is reported once it is certain that nobody holds the task. The second call fails
// immediately and so comes first; the forgotten and the dropped one fail when the source
// completes; the last is reported when its handle goes away after the failure. The cancelled one
// is not reported.
TEST_F(TaskTest, UnobservedFailuresReachTheHandler) {
    TaskCompletionSource<> source;
    Fails(source.Task(), "forgotten").Forget();
    Fails(Task<>::CompletedTask(), "already failed").Forget();
    { auto dropped = Fails(source.Task(), "dropped"); }  // frame holds it until completion
    auto kept = Fails(source.Task(), "kept");
    source.TrySetResult();
    { auto droppedAfter = Fails(Task<>::CompletedTask(), "dropped after failing"); }
    Trace trace;
    Rethrows(&trace, Task<int>::FromCanceled()).Forget();

    std::vector<std::string> messages;
    for (auto& error : unobserved) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            messages.push_back(e.what());
        }
    }
    EXPECT_EQ(messages, (std::vector<std::string>{"already failed", "forgotten", "dropped", "dropped after failing"}));
    // Read after the messages were gathered, so kept is missing from them because its handle is
    // still held, not because it was already observed.
    EXPECT_THROW(kept.GetResult(), std::runtime_error);
}

// Uses no fixture on purpose: with the handler replaced, the default logging would not be reached.
TEST(TaskDefaultHandler, LogsTheFailureAsAnException) {
    LogCapture log;
    Fails(Task<>::CompletedTask(), "nobody waits").Forget();
    EXPECT_TRUE(log.Contains(LogKind::Exception, "nobody waits"));
}

Task<int> Outer(Trace* trace, Task<int> inner) {
    Counted local;
    int value = co_await Waits(trace, "inner", inner);
    trace->push_back("outer resumed");
    co_return value;
}

// Destroying a source without completing it leaves its waiters with nothing to wait for. The whole
// chain is freed from the source outwards, no body runs further, and the tasks report themselves
// abandoned, which is different from completed.
TEST_F(TaskTest, AbandonedSourceDestroysTheWholeWaitingChainWithoutResuming) {
    Trace trace;
    Task<int> outer;
    {
        TaskCompletionSource<int> source;
        outer = Outer(&trace, source.Task());
        auto another = Waits(&trace, "another", outer);
        // The frames of Outer, of the inner coroutine it awaits, and of the one waiting on Outer.
        // Outer traces nothing before its wait, so only two starts are listed below.
        EXPECT_EQ(Counted::alive, 3);
    }
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_TRUE(outer.IsAbandoned());
    EXPECT_FALSE(outer.IsCompleted());
    EXPECT_EQ(trace, (Trace{"inner starts", "another starts"}));

    // Awaiting an abandoned task destroys the new waiter at once.
    auto late = Waits(&trace, "late", outer);
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_TRUE(late.IsAbandoned());
}

// The result type cannot be copied, so reading it has to move it out of the task.
Task<std::unique_ptr<Counted>> MakeUnique(Task<> gate) {
    co_await gate;
    co_return std::make_unique<Counted>(7);
}

TEST_F(TaskTest, ResultsAreKeptUntilTheLastCopyGoesAndMoveOnlyResultsMoveOut) {
    {
        auto task = FromResult(Counted(3));
        auto copy = task;
        EXPECT_EQ(task.GetResult().value, 3);
        EXPECT_EQ(copy.GetResult().value, 3);
        // Both handles share a single stored result, and the temporaries used to make and read it
        // are gone.
        EXPECT_EQ(Counted::alive, 1);
    }
    TaskCompletionSource<> source;
    auto unique = MakeUnique(source.Task());
    source.TrySetResult();
    auto value = unique.GetResult();
    EXPECT_EQ(value->value, 7);
}

// An empty task without a value counts as done, but one that should have a value cannot, as there
// is nothing to return. Reading a pending task throws instead of blocking.
TEST_F(TaskTest, EmptyTasks) {
    Task<> none;
    EXPECT_TRUE(none.IsCompleted());
    EXPECT_NO_THROW(none.GetResult());
    Task<int> empty;
    EXPECT_FALSE(empty.IsCompleted());
    EXPECT_THROW(empty.GetResult(), std::logic_error);
    TaskCompletionSource<int> pending;
    EXPECT_THROW(pending.Task().GetResult(), std::logic_error);
}

}  // namespace
}  // namespace Engine
