/*
 * Checks how work bound to a component ends when the component is disabled, stopped or destroyed:
 * routines, named delayed calls and waits on tweens. Each test builds its objects in the host,
 * starts the work, and moves time on with StepSeconds or StepFrames, so results depend on stepped
 * time and not on the wall clock. Routines report through counters and traces. Tween waits go
 * through AwaitTween, which writes its outcome into a TweenWait and keeps a counted local, so a
 * test can tell a frame that is still suspended from one that was freed.
 */
#include "../async/Counted.h"

#include "engine/async/Delay.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "support/SceneHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Kept outside the component because the tests read it after the component is gone.
bool g_tokenCancelledInOnDestroy = false;

// Counts one tick for each second its routine lives, and records in OnDestroy whether its token
// was already cancelled.
class Ticker : public Component {
public:
    int ticks = 0;

    // The loop has no exit of its own: it ends only when the routine is stopped. Passing the token
    // to Delay lets a stop cancel the wait itself. Each call starts a further independent loop,
    // and all of them add to the same counter.
    RoutineHandle StartTicking() {
        return StartRoutine([this](CancellationToken token) -> Task<> {
            while (true) {
                co_await Delay(1.0, token);
                ++ticks;
            }
        });
    }

protected:
    // The token is fetched while the component is alive, so OnDestroy looks at a copy taken long
    // before the teardown.
    void Awake() override { _destroyToken = DestroyCancellationToken(); }
    void OnDestroy() override { g_tokenCancelledInOnDestroy = _destroyToken.IsCancellationRequested(); }

private:
    CancellationToken _destroyToken;
};

class ComponentAsyncTest : public ::testing::Test {
protected:
    TestSupport::SceneHost host;
};

TEST_F(ComponentAsyncTest, RoutinesRunOnFrameTimeAndStopOnDisableOrRequest) {
    GameObject* go = GameObject::Create("T");
    auto* ticker = go->AddComponent<Ticker>();
    RoutineHandle first = ticker->StartTicking();
    // Passes the delays that end at about 1 and 2 seconds but not the one at 3; the extra 0.05
    // keeps the second tick off the edge of a frame.
    host.App().StepSeconds(2.05);
    EXPECT_EQ(ticker->ticks, 2);
    EXPECT_TRUE(ticker->IsRoutineRunning(first));

    ticker->SetEnabled(false);
    EXPECT_FALSE(ticker->IsRoutineRunning(first));
    ticker->SetEnabled(true);
    host.App().StepSeconds(2.0);
    EXPECT_EQ(ticker->ticks, 2) << "re-enabling does not bring a stopped routine back";

    RoutineHandle second = ticker->StartTicking();
    ticker->StartTicking();
    EXPECT_EQ(ticker->RunningRoutineCount(), 2);
    // Two loops run here and one is stopped, so the next second adds a single tick, 2 + 1 = 3. Had
    // both gone on, the count would be 4.
    ticker->StopRoutine(second);
    host.App().StepSeconds(1.05);
    EXPECT_EQ(ticker->ticks, 3);
    go->SetActive(false);
    EXPECT_EQ(ticker->RunningRoutineCount(), 0);

    LogCapture log;
    EXPECT_FALSE(ticker->StartTicking().IsValid()) << "an inactive component cannot start routines";
    EXPECT_EQ(log.Count(LogKind::Warning), 1u);
}

TEST_F(ComponentAsyncTest, DestroyEndsRoutinesAndDelayedCallsAndCancelsTheToken) {
    GameObject* go = GameObject::Create("T");
    auto* ticker = go->AddComponent<Ticker>();
    ticker->StartTicking();
    bool called = false;
    ticker->Invoke("Hide", 0.5, [&] { called = true; });
    // Taken before the destruction, because the ticker pointer must not be used after it.
    CancellationToken token = ticker->DestroyCancellationToken();
    // Cleared because a Ticker destroyed earlier in the same process may have left it true.
    g_tokenCancelledInOnDestroy = false;

    GameObject::DestroyImmediate(ticker);
    EXPECT_TRUE(g_tokenCancelledInOnDestroy) << "the token is cancelled before OnDestroy runs";
    EXPECT_TRUE(token.IsCancellationRequested());
    // Longer than both the 0.5 second call and the 1 second tick, so either of them would show if
    // it had survived.
    host.App().StepSeconds(2.0);
    EXPECT_FALSE(called);
    EXPECT_EQ(host.App().GetScheduler().PendingWaits(), 0u) << "no wait is left behind by a destroyed component";
}

// A routine suspended on work that ignores its token (here a completion source) must not run on once
// its component is disabled or gone: its code would touch a component that may have been freed.
TEST_F(ComponentAsyncTest, StoppedRoutineNeverResumesFromAnAwaitThatIgnoresItsToken) {
    struct Case {
        const char* name;
        // Takes the object, the component and the handle so that one signature serves every way of
        // stopping; each case uses just what it needs.
        std::function<void(GameObject*, Ticker*, RoutineHandle)> stop;
    };
    const Case cases[] = {
        {"disable", [](GameObject*, Ticker* t, RoutineHandle) { t->SetEnabled(false); }},
        {"deactivate", [](GameObject* go, Ticker*, RoutineHandle) { go->SetActive(false); }},
        {"stop", [](GameObject*, Ticker* t, RoutineHandle h) { t->StopRoutine(h); }},
        {"stop all", [](GameObject*, Ticker* t, RoutineHandle) { t->StopAllRoutines(); }},
        {"destroy", [](GameObject*, Ticker* t, RoutineHandle) { GameObject::DestroyImmediate(t); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TaskCompletionSource<> outside;
        std::vector<std::string> trace;
        GameObject* go = GameObject::Create("T");
        auto* ticker = go->AddComponent<Ticker>();
        // The body runs up to its first await inside StartRoutine: no frame is stepped before the
        // stop, yet "waits" is expected in the trace.
        RoutineHandle handle = ticker->StartRoutine([&trace, work = outside.Task()](CancellationToken) -> Task<> {
            trace.push_back("waits");
            co_await work;
            trace.push_back("resumed");
        });
        c.stop(go, ticker, handle);
        // Completed only after the stop, with a frame stepped next, so a continuation that was
        // still registered would get its chance to run.
        outside.TrySetResult();
        host.App().StepFrames(1);
        EXPECT_EQ(trace, (std::vector<std::string>{"waits"}));
        GameObject::DestroyImmediate(go);
    }
}

class WaitsWhenDestroyed : public Component {
public:
    // Must be set before the component is destroyed, since calling an empty std::function throws.
    std::function<void(Component&)> onDestroy;

protected:
    void OnDestroy() override { onDestroy(*this); }
};

// The outcome a coroutine of the component saw, and whether its frame (with what it holds) is still there.
struct TweenWait {
    // Stays "waiting" unless the coroutine gets past its await.
    std::string outcome = "waiting";
    Task<> task;
};

// The coroutine keeps references to owner and into, so the TweenWait has to outlive it. The
// counted local lives in the coroutine frame, which makes Counted::alive show whether that frame
// still exists.
Task<> AwaitTween(Component& owner, Tween tween, TweenWait& into) {
    Testing::Counted held;
    const bool completed = co_await owner.PlayTweenAsync(tween);
    into.outcome = completed ? "completed" : "stopped";
}

TEST_F(ComponentAsyncTest, PlayTweenAsyncTellsACompletedTweenFromAStoppedOne) {
    struct Case {
        const char* name;
        std::function<void(Tween&, GameObject& target)> during;
        const char* outcome;
    };
    const Case cases[] = {
        {"runs to its end", [](Tween&, GameObject&) {}, "completed"},
        {"completed early", [](Tween& t, GameObject&) { t.Complete(); }, "completed"},
        {"killed", [](Tween& t, GameObject&) { t.Kill(); }, "stopped"},
        {"its target destroyed", [](Tween&, GameObject& target) { GameObject::DestroyImmediate(&target); }, "stopped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* owner = GameObject::Create("owner")->AddComponent<Ticker>();
        GameObject* target = GameObject::Create("target");
        // Reads as null once the target is destroyed, which lets the cleanup below skip the case
        // that destroyed it already.
        Ref<GameObject> targetRef(target);
        float value = 0.f;
        Tween tween = host.Runtime().Tweens().Value(0.f, 1.f, 0.5f, [&](float v) { value = v; });
        // Paused so that a moving value can only come from the wait having started the tween. The
        // target ties the tween to an object whose destruction must stop it.
        tween.SetTarget(targetRef).Pause();
        TweenWait wait;
        wait.task = AwaitTween(*owner, tween, wait);
        host.App().StepSeconds(0.25);
        EXPECT_GT(value, 0.f) << "the wait plays a paused tween";
        c.during(tween, *target);
        // Brings the total to 0.75 seconds, past the tween's 0.5, so the untouched case reaches
        // its end too.
        host.App().StepSeconds(0.5);
        EXPECT_EQ(wait.outcome, c.outcome);
        EXPECT_TRUE(wait.task.IsCompletedSuccessfully());
        // The frame is freed as soon as the coroutine ends, even though wait.task is still held.
        EXPECT_EQ(Testing::Counted::alive, 0);
        GameObject::DestroyImmediate(&owner->GetGameObject());
        if (auto* left = targetRef.Get()) GameObject::DestroyImmediate(left);
    }

    auto* owner = GameObject::Create("owner")->AddComponent<Ticker>();
    Tween done = host.Runtime().Tweens().Value(0.f, 1.f, 0.1f, [](float) {});
    done.Complete();
    TweenWait afterCompletion, ofNothing;
    // No frame is stepped before the outcomes are checked, so both waits have to answer without
    // suspending until a later frame.
    afterCompletion.task = AwaitTween(*owner, done, afterCompletion);
    ofNothing.task = AwaitTween(*owner, Tween(), ofNothing);
    EXPECT_EQ(afterCompletion.outcome, "completed") << "a tween that has ended answers at once";
    EXPECT_EQ(ofNothing.outcome, "stopped");
}

// A component destroyed mid-wait takes the waiting coroutine with it: nothing after the await runs, its
// locals are freed, and the tween that outlives it finishes without finding anyone to resume.
TEST_F(ComponentAsyncTest, PlayTweenAsyncEndsWithItsComponent) {
    struct Case {
        const char* name;
        std::function<void(Ticker*)> end;
    };
    const Case cases[] = {
        {"destroyed now", [](Ticker* t) { GameObject::DestroyImmediate(&t->GetGameObject()); }},
        {"destroyed at the end of the frame", [](Ticker* t) { GameObject::Destroy(t); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* owner = GameObject::Create("owner")->AddComponent<Ticker>();
        Tween tween = host.Runtime().Tweens().Value(0.f, 1.f, 0.5f, [](float) {});
        TweenWait wait;
        wait.task = AwaitTween(*owner, tween, wait);
        host.App().StepSeconds(0.1);
        // An exact count works only because earlier waits have freed their frames.
        ASSERT_EQ(Testing::Counted::alive, 1) << "the waiting frame holds its locals";
        c.end(owner);
        // The tween has 0.4 seconds left, so it ends after its waiter is gone in both cases.
        host.App().StepSeconds(0.6);
        EXPECT_FALSE(tween.IsAlive()) << "the tween played on to its end";
        EXPECT_EQ(wait.outcome, "waiting");
        EXPECT_TRUE(wait.task.IsAbandoned());
        EXPECT_EQ(Testing::Counted::alive, 0);
    }

    // Started while the component is being torn down: abandoned at once, never resumed.
    TweenWait late;
    Tween tween = host.Runtime().Tweens().Value(0.f, 1.f, 0.1f, [](float) {});
    auto* closing = GameObject::Create("closing")->AddComponent<WaitsWhenDestroyed>();
    // Starts the wait from inside OnDestroy. The lambda holds late and tween by reference, and
    // both outlive the destruction below.
    closing->onDestroy = [&](Component& self) { late.task = AwaitTween(self, tween, late); };
    GameObject::DestroyImmediate(&closing->GetGameObject());
    host.App().StepSeconds(0.2);
    EXPECT_EQ(late.outcome, "waiting");
    EXPECT_TRUE(late.task.IsAbandoned());
    EXPECT_EQ(Testing::Counted::alive, 0);
}

TEST_F(ComponentAsyncTest, DelayedCallsByName) {
    auto* ticker = GameObject::Create("T")->AddComponent<Ticker>();
    std::vector<std::string> calls;
    ticker->Invoke("A", 1.0, [&] { calls.push_back("A"); });
    ticker->Invoke("B", 1.0, [&] { calls.push_back("B"); });
    // A name may have several calls pending: this one joins the first "A" and does not replace it.
    ticker->Invoke("A", 2.0, [&] { calls.push_back("A2"); });
    ticker->Invoke("Soon", 0.0, [&] { calls.push_back("Soon"); });
    EXPECT_TRUE(calls.empty()) << "even a zero delay waits for the next frame";
    EXPECT_TRUE(ticker->IsInvoking("A"));

    ticker->SetEnabled(false);  // disabling does not cancel delayed calls
    ticker->CancelInvoke("B");
    EXPECT_FALSE(ticker->IsInvoking("B"));
    // Reaches the calls due at 0 and 1 second but not "A2", due at 2. "B" was also due at 1 and is
    // missing because it was cancelled.
    host.App().StepSeconds(1.05);
    EXPECT_EQ(calls, (std::vector<std::string>{"Soon", "A"}));
    EXPECT_TRUE(ticker->IsInvoking("A")) << "the later call of A is still waiting";

    ticker->CancelInvoke();
    EXPECT_FALSE(ticker->IsInvoking());
    // Passes the time at which "A2" would have run, so an unchanged count shows that cancelling
    // without a name covered it.
    host.App().StepSeconds(2.0);
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
