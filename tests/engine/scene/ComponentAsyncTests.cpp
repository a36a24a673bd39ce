#include "engine/async/Delay.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "support/SceneHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

bool g_tokenCancelledInOnDestroy = false;

class Ticker : public Component {
public:
    int ticks = 0;

    RoutineHandle StartTicking() {
        return StartRoutine([this](CancellationToken token) -> Task<> {
            while (true) {
                co_await Delay(1.0, token);
                ++ticks;
            }
        });
    }

protected:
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
    CancellationToken token = ticker->DestroyCancellationToken();
    g_tokenCancelledInOnDestroy = false;

    GameObject::DestroyImmediate(ticker);
    EXPECT_TRUE(g_tokenCancelledInOnDestroy) << "the token is cancelled before OnDestroy runs";
    EXPECT_TRUE(token.IsCancellationRequested());
    host.App().StepSeconds(2.0);
    EXPECT_FALSE(called);
    EXPECT_EQ(host.App().GetScheduler().PendingWaits(), 0u) << "no wait is left behind by a destroyed component";
}

TEST_F(ComponentAsyncTest, DelayedCallsByName) {
    auto* ticker = GameObject::Create("T")->AddComponent<Ticker>();
    std::vector<std::string> calls;
    ticker->Invoke("A", 1.0, [&] { calls.push_back("A"); });
    ticker->Invoke("B", 1.0, [&] { calls.push_back("B"); });
    ticker->Invoke("A", 2.0, [&] { calls.push_back("A2"); });
    ticker->Invoke("Soon", 0.0, [&] { calls.push_back("Soon"); });
    EXPECT_TRUE(calls.empty()) << "even a zero delay waits for the next frame";
    EXPECT_TRUE(ticker->IsInvoking("A"));

    ticker->SetEnabled(false);  // disabling does not cancel delayed calls
    ticker->CancelInvoke("B");
    EXPECT_FALSE(ticker->IsInvoking("B"));
    host.App().StepSeconds(1.05);
    EXPECT_EQ(calls, (std::vector<std::string>{"Soon", "A"}));
    EXPECT_TRUE(ticker->IsInvoking("A")) << "the later call of A is still waiting";

    ticker->CancelInvoke();
    EXPECT_FALSE(ticker->IsInvoking());
    host.App().StepSeconds(2.0);
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
