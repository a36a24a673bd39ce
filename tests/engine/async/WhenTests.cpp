/*
 * Exercises the task combinators: waiting for all tasks, for the first to end, for an event or a
 * task, and for a result under a cancellation token. The tests end their tasks by hand through
 * completion sources, or by stepping the app past frame delays, and then read the combined task.
 * The fixture supplies the app and the list of unobserved failures, so they can also check which
 * failures counted as seen.
 */
#include "AsyncTestHost.h"
#include "engine/async/Delay.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/async/When.h"
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace Engine {
namespace {

using Testing::AsyncTest;
using Testing::Counted;

using WhenTest = AsyncTest;

std::exception_ptr Failure(const char* message) {
    return std::make_exception_ptr(std::runtime_error(message));
}

// The pending check comes first, so GetResult is called on a finished task alone. It rethrows what
// the task ended with, and the handlers turn that into a string the table can hold.
std::string Outcome(const Task<>& task) {
    if (!task.IsCompleted()) return "pending";
    try {
        task.GetResult();
        return "ok";
    } catch (const OperationCanceled&) {
        return "canceled";
    } catch (const std::exception& e) {
        return e.what();
    }
}

TEST_F(WhenTest, WhenAllWaitsForEveryTaskAndReportsTheFirstFailureInOrder) {
    enum class End { Ok, Fail1, Fail2, Cancel };
    struct Case {
        std::vector<End> ends;  // completed in reverse order, the last task first
        std::string outcome;
    };
    // Position decides, not time. In the third row task 2 ends first, then task 1 fails, then task
    // 0 is canceled, and the failure still outranks the cancellation before it. In the fourth row
    // task 2 fails first and task 0 last, yet "first" is reported.
    const std::vector<Case> cases = {
        {{End::Ok, End::Ok, End::Ok}, "ok"},
        {{End::Ok, End::Cancel, End::Ok}, "canceled"},
        {{End::Cancel, End::Fail2, End::Ok}, "second"},
        {{End::Fail1, End::Ok, End::Fail2}, "first"},
    };
    for (const auto& c : cases) {
        std::vector<TaskCompletionSource<>> sources(c.ends.size());
        std::vector<Task<>> tasks;
        for (auto& source : sources) tasks.push_back(source.Task());
        auto all = WhenAll(tasks);
        // The test runs before the decrement, so three tasks give 2, 1, 0 and the body never sees
        // a wrapped unsigned index.
        for (size_t i = c.ends.size(); i-- > 0;) {
            EXPECT_FALSE(all.IsCompleted()) << c.outcome << " finished before every task ended";
            switch (c.ends[i]) {
                case End::Ok:
                    sources[i].TrySetResult();
                    break;
                case End::Fail1:
                    sources[i].TrySetException(Failure("first"));
                    break;
                case End::Fail2:
                    sources[i].TrySetException(Failure("second"));
                    break;
                case End::Cancel:
                    sources[i].TrySetCanceled();
                    break;
            }
        }
        EXPECT_EQ(Outcome(all), c.outcome);
    }
    // The fourth row has two failures and Outcome rethrows one of them; the other must count as
    // observed as well. The sources and tasks of each pass are gone by now, so a missed failure
    // would be in the list.
    EXPECT_TRUE(unobserved.empty()) << "failures that WhenAll reported count as observed";
}

Task<int> Number(int value, int frames) {
    co_await DelayFrames(frames);
    co_return value;
}

Task<> Nothing(int frames) {
    co_await DelayFrames(frames);
}

TEST_F(WhenTest, WhenAllCollectsResultsOfOneTypeAndOfMixedTypes) {
    // These end in the order 2, 3, 1, while the results must come back in argument order.
    auto same = WhenAll(std::vector<Task<int>>{Number(1, 3), Number(2, 1), Number(3, 2)});
    auto mixed = WhenAll(Number(4, 2), Nothing(1), FromResult(std::string("five")), FromResult(Counted(6)));
    auto voids = WhenAll(Nothing(1), Nothing(2));
    app->StepFrames(2);
    // The first number needs three frames, so one unfinished task still holds back the whole.
    EXPECT_FALSE(same.IsCompleted());
    EXPECT_TRUE(voids.IsCompletedSuccessfully());
    app->StepFrames(1);
    EXPECT_EQ(same.GetResult(), (std::vector<int>{1, 2, 3}));
    // The void task keeps its place in the tuple, so the positions match the arguments.
    auto [four, none, five, six] = mixed.GetResult();
    EXPECT_EQ(four, 4);
    EXPECT_EQ(five, "five");
    EXPECT_EQ(six.value, 6);
    (void)none;
}

TEST_F(WhenTest, WhenAnyTakesTheFirstToEndAndRethrowsItsFailure) {
    TaskCompletionSource<int> a;
    TaskCompletionSource<> b, c;
    auto any = WhenAny(a.Task(), b.Task(), c.Task());
    EXPECT_FALSE(any.IsCompleted());
    c.TrySetResult();
    // The result is the winner's position among the arguments, here 2 for c.
    EXPECT_EQ(any.GetResult(), 2u);
    a.TrySetException(Failure("loser"));  // a loser's failure is nobody's to see but the handler's

    TaskCompletionSource<> d, e;
    auto failing = WhenAny(std::vector<Task<>>{d.Task(), e.Task()});
    e.TrySetException(Failure("winner"));
    EXPECT_THROW(failing.GetResult(), std::runtime_error);
    TaskCompletionSource<> f;
    auto canceled = WhenAny(f.Task(), Task<>(DelayFrames(5)));
    f.TrySetCanceled();
    EXPECT_TRUE(canceled.IsCanceled());

    auto alreadyDone = WhenAny(Task<>(DelayFrames(5)), Task<>::CompletedTask(), Task<>::CompletedTask());
    // Positions 1 and 2 were both complete at the call; the lower one wins.
    EXPECT_EQ(alreadyDone.GetResult(), 1u);

    // The loser still holds its failure; it reaches the handler when its last copy goes.
    EXPECT_TRUE(unobserved.empty());
    // Fresh objects are assigned to drop the old ones before the scope ends, so the count can be
    // read here.
    a = TaskCompletionSource<int>();
    any = Task<size_t>();
    EXPECT_EQ(unobserved.size(), 1u);
}

TEST_F(WhenTest, EventOrTaskWhicheverComesFirst) {
    Event<int> event;
    TaskCompletionSource<> source;
    auto eventFirst = WhenAny(event, source.Task());
    EXPECT_EQ(event.HandlerCount(), 1u);
    event.Invoke(3);
    EXPECT_EQ(eventFirst.GetResult(), 0u);
    EXPECT_EQ(event.HandlerCount(), 0u);

    // The source lost the first round without being completed, so it can serve again.
    auto taskFirst = WhenAny(event, source.Task());
    source.TrySetResult();
    EXPECT_EQ(taskFirst.GetResult(), 1u);
    EXPECT_EQ(event.HandlerCount(), 0u) << "the losing event wait must unsubscribe";

    CancellationTokenSource cancel;
    auto next = NextEvent(event, cancel.Token());
    cancel.Cancel();
    EXPECT_TRUE(next.IsCanceled());
    EXPECT_EQ(event.HandlerCount(), 0u);
}

TEST_F(WhenTest, EventDyingFirstAbandonsTheWaitWithoutLeaking) {
    // Declared outside the block so that the task outlives the event it waits for.
    Task<> next;
    {
        Event<> event;
        next = NextEvent(event);
    }
    EXPECT_TRUE(next.IsAbandoned());
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

TEST_F(WhenTest, WithCancellationEndsTheWaitNotTheWork) {
    enum class First { Cancel, Result, Failure, AlreadyCanceled };
    for (First first : {First::Cancel, First::Result, First::Failure, First::AlreadyCanceled}) {
        TaskCompletionSource<Counted> work;
        CancellationTokenSource cancel;
        if (first == First::AlreadyCanceled) cancel.Cancel();
        auto wait = WithCancellation(work.Task(), cancel.Token());
        switch (first) {
            case First::Cancel:
            case First::AlreadyCanceled:
                // For AlreadyCanceled this is a second cancel, which must change nothing.
                cancel.Cancel();
                EXPECT_TRUE(wait.IsCanceled());
                EXPECT_FALSE(work.IsCompleted()) << "the work behind the wait runs on";
                work.TrySetResult(Counted(1));
                // The late result reaches the work alone; a wait that has ended keeps its state.
                EXPECT_TRUE(wait.IsCanceled());
                break;
            case First::Result:
                work.TrySetResult(Counted(2));
                cancel.Cancel();
                EXPECT_EQ(wait.GetResult().value, 2);
                break;
            case First::Failure:
                work.TrySetException(Failure("failed"));
                EXPECT_THROW(wait.GetResult(), std::runtime_error);
                break;
        }
    }
    // The failure of the Failure pass was rethrown through the wait, which counts as observing it.
    EXPECT_TRUE(unobserved.empty());
    EXPECT_EQ(WithCancellation(Task<int>::FromResult(3), CancellationToken::None()).GetResult(), 3);
}

}  // namespace
}  // namespace Engine
