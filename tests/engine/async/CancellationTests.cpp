/*
 * Checks cooperative cancellation without an application or a clock: a source hands out tokens,
 * code registers callbacks on those tokens, and a cancel runs the callbacks before it returns. The
 * tests then follow that signal through linked sources, through disposal and destruction, and to
 * another thread. Each test builds its own sources, so no state passes between them and they can
 * run in any order.
 */
#include "engine/async/Cancellation.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace Engine {
namespace {

TEST(Cancellation, CancelRunsCallbacksOnceInRegistrationOrderAndHonoursUnregistration) {
    CancellationTokenSource source;
    std::vector<std::string> calls;
    CancellationRegistration second;
    CancellationRegistration dropped;
    // The callback captures second by reference while it is still an empty handle; the handle is
    // filled in below, before the cancel. That is why it is declared ahead of this lambda.
    auto first = source.Token().Register([&] {
        calls.push_back("first");
        second.Reset();  // unregistering a later callback during the cancel keeps it from running
    });
    second = source.Token().Register([&] { calls.push_back("second"); });
    auto third = source.Token().Register([&] { calls.push_back("third"); });
    dropped = source.Token().Register([&] { calls.push_back("dropped"); });
    dropped.Reset();

    source.Cancel();
    // The repeated cancel must find nothing left to run, or first and third would each appear
    // twice in the list.
    source.Cancel();

    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    EXPECT_TRUE(source.Token().IsCancellationRequested());
    EXPECT_THROW(source.Token().ThrowIfCancellationRequested(), OperationCanceled);
}

// An exception from one callback must not escape Cancel or skip the callbacks after it. The
// throwing one is registered first, so laterRan can be true only if the pass carried on.
TEST(Cancellation, ThrowingCallbackIsLoggedAndTheRestStillRun) {
    LogCapture log;
    CancellationTokenSource source;
    bool laterRan = false;
    auto a = source.Token().Register([] { throw std::runtime_error("boom"); });
    auto b = source.Token().Register([&] { laterRan = true; });
    source.Cancel();
    EXPECT_TRUE(laterRan);
    EXPECT_TRUE(log.Contains(LogKind::Exception, "boom"));
}

// A late registration cannot miss the signal: the callback runs inside Register, and the handle
// comes back inactive because nothing is left to unregister.
TEST(Cancellation, RegisteringOnACancelledTokenRunsAtOnce) {
    CancellationTokenSource source;
    source.Cancel();
    bool ran = false;
    auto registration = source.Token().Register([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(registration.IsActive());
}

TEST(Cancellation, NoneNeverCancels) {
    // The named empty token and a default-constructed one must behave alike, so both go through
    // the same checks.
    for (const CancellationToken& token : {CancellationToken::None(), CancellationToken{}}) {
        EXPECT_FALSE(token.IsCancellationRequested());
        EXPECT_FALSE(token.CanBeCanceled());
        EXPECT_NO_THROW(token.ThrowIfCancellationRequested());
        bool ran = false;
        auto registration = token.Register([&] { ran = true; });
        EXPECT_FALSE(registration.IsActive());
        EXPECT_FALSE(ran);
    }
}

TEST(Cancellation, LinkedSourceFollowsAnyParentButNotTheOtherWay) {
    CancellationTokenSource a, b;
    // An empty token is accepted among the parents and simply adds no way to be cancelled.
    auto linked = CancellationTokenSource::CreateLinked(a.Token(), b.Token(), CancellationToken::None());
    linked.Cancel();
    EXPECT_FALSE(a.IsCancellationRequested());
    EXPECT_FALSE(b.IsCancellationRequested());

    // A fresh link is needed because the first one is already cancelled. Cancelling b alone is
    // enough, although a stays uncancelled.
    auto second = CancellationTokenSource::CreateLinked(a.Token(), b.Token());
    bool ran = false;
    auto registration = second.Token().Register([&] { ran = true; });
    b.Cancel();
    EXPECT_TRUE(second.IsCancellationRequested());
    EXPECT_TRUE(ran);

    // Here b was cancelled before the link was made, so there is no later event to wait for; the
    // state has to be picked up at creation.
    auto bornCancelled = CancellationTokenSource::CreateLinked(a.Token(), b.Token());
    EXPECT_TRUE(bornCancelled.IsCancellationRequested());
}

TEST(Cancellation, DestroyedLinkedSourceLeavesNoCallbackOnItsParent) {
    CancellationTokenSource parent;
    CancellationToken childToken;
    {
        auto child = CancellationTokenSource::CreateLinked(parent.Token());
        // The token is copied out so that it outlives its source. The later parent cancel must
        // neither reach it nor call into the destroyed child.
        childToken = child.Token();
    }
    parent.Cancel();
    EXPECT_FALSE(childToken.IsCancellationRequested());
}

TEST(Cancellation, DisposeDropsCallbacksAndStopsLaterCancels) {
    CancellationTokenSource source;
    bool ran = false;
    auto registration = source.Token().Register([&] { ran = true; });
    // Taken before Dispose, to show that a token already handed out also loses its ability to be
    // cancelled.
    auto token = source.Token();
    source.Dispose();
    source.Cancel();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(token.IsCancellationRequested());
    EXPECT_FALSE(token.CanBeCanceled());
    EXPECT_TRUE(source.IsDisposed());

    // The opposite order: a cancel that came first is remembered after disposal.
    CancellationTokenSource cancelledFirst;
    cancelledFirst.Cancel();
    cancelledFirst.Dispose();
    EXPECT_TRUE(cancelledFirst.Token().IsCancellationRequested());
}

TEST(Cancellation, WorkerSeesCancelFromAnotherThread) {
    CancellationTokenSource source;
    auto token = source.Token();
    std::atomic<bool> callbackRan{false};
    auto registration = token.Register([&] { callbackRan = true; });
    // The worker has its own copy of the token and spins until it sees the request; if the cancel
    // were not visible across threads, the join below would hang.
    std::thread worker([token] {
        while (!token.IsCancellationRequested()) std::this_thread::yield();
    });
    source.Cancel();
    worker.join();
    EXPECT_TRUE(callbackRan);
}

}  // namespace
}  // namespace Engine
