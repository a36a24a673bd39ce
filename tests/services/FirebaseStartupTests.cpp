/*
 * Follows Firebase startup from Start to its end, with the real initializer, analytics and crash
 * services over a fake backend and crash reporter. Start asks the backend for its dependencies,
 * and the test settles that answer by hand, which sets readiness, replays the held analytics
 * events and leads on to linking the crash reports. The instance id for that link is a second
 * answer, settled separately. Both services consult the same initializer, so its readiness decides
 * whether their calls get through.
 */
#include "AnalyticsFakes.h"
#include "engine/core/Log.h"
#include "services/analytics/FirebaseAnalyticsService.h"
#include "services/firebase/FirebaseCrashlyticsService.h"
#include "services/firebase/FirebaseInitializer.h"
#include "services/firebase/FirebaseInstaller.h"
#include "support/FakeMatchServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace AnalyticsTesting;
using Engine::DependencyStatus;
using Engine::LogKind;
using ZAV::ThirdParty::FirebaseAnalyticsService;
using ZAV::ThirdParty::FirebaseCrashlyticsService;
using ZAV::ThirdParty::FirebaseInitializer;
using Startup = ZAV::ThirdParty::FirebaseInstaller::FirebaseStartup;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class FirebaseStartupTest : public testing::Test {
protected:
    void SetUp() override {
        // Collects exceptions of tasks that nobody awaited, so a test can show that a failure did
        // not slip out of the startup unseen.
        _previous = Engine::SetUnobservedFailureHandler([this](std::exception_ptr e) { unobserved.push_back(e); });
    }
    // The handler captures this, so it has to be taken out before the fixture is destroyed.
    void TearDown() override { Engine::SetUnobservedFailureHandler(std::move(_previous)); }

    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    std::shared_ptr<FakeCrashReporter> reporter = std::make_shared<FakeCrashReporter>();
    // Shared by the two services and the startup below, and built from the two fakes above, so the
    // declaration order of these members matters.
    std::shared_ptr<FirebaseInitializer> initializer = std::make_shared<FirebaseInitializer>(backend, reporter);
    std::shared_ptr<FirebaseAnalyticsService> analytics =
        std::make_shared<FirebaseAnalyticsService>(initializer, backend);
    std::shared_ptr<FirebaseCrashlyticsService> crashes =
        std::make_shared<FirebaseCrashlyticsService>(initializer, reporter);
    std::shared_ptr<Startup> startup = std::make_shared<Startup>(initializer, analytics);
    Engine::LogCapture log;
    std::vector<std::exception_ptr> unobserved;

private:
    Engine::UnobservedFailureHandler _previous;
};

TEST_F(FirebaseStartupTest, WhenAvailableItBecomesReadyReplaysTheQueueAndLinksTheCrashReports) {
    // The two early calls fare differently: the analytics event is held for the replay, while the
    // crash log line is lost.
    analytics->SendCustomEvent("matchmake_start");
    crashes->SetCrashlyticsLog("too early");
    startup->Start();
    // Start returns while the dependency check is still open, so readiness cannot be expected yet.
    EXPECT_FALSE(initializer->IsReady());
    EXPECT_TRUE(log.Contains(LogKind::Log, "Firebase initialization starting..."));

    // The rest of the startup runs within this call, which is why the checks follow without
    // stepping any frames.
    backend->dependencies.TrySetResult(DependencyStatus::Available);
    EXPECT_TRUE(initializer->IsReady());
    EXPECT_THAT(backend->Names(), ElementsAre("matchmake_start"));
    // The whole list is compared because the order counts: readiness comes before the replay, and
    // the completion message after it.
    EXPECT_EQ(
        log.Messages(LogKind::Log),
        (std::vector<std::string>{"Firebase initialization starting...", "Firebase ready", "#event# matchmake_start",
                                  "Firebase initialization complete. Queued events processed."}));
    EXPECT_TRUE(initializer->WaitForInitializationAsync().GetResult());

    EXPECT_THAT(reporter->calls, IsEmpty()) << "calls before readiness are dropped, not queued";
    // The id arrives after readiness, and the link writes it as the first reporter call, ahead of
    // the three made below.
    backend->instanceId.TrySetResult("abc123");
    crashes->SetCrashlyticsLog("now");
    crashes->SetCrashlyticsKeyValue("level", "3");
    crashes->SendException(std::runtime_error("boom"));
    EXPECT_THAT(reporter->calls, ElementsAre("key:user_pseudo_id=abc123", "log:now", "key:level=3", "exception:boom"));
    EXPECT_TRUE(log.Contains(LogKind::Error, "boom"));
    EXPECT_THAT(unobserved, IsEmpty());
}

TEST_F(FirebaseStartupTest, WhenUnavailableNothingIsReplayedAndCrashReportsStayDropped) {
    analytics->SendCustomEvent("matchmake_start");
    startup->Start();
    backend->dependencies.TrySetResult(DependencyStatus::UnavailableMissing);

    EXPECT_FALSE(initializer->IsReady());
    EXPECT_TRUE(log.Contains(LogKind::Error, "Could not resolve all Firebase dependencies: UnavailableMissing"));
    EXPECT_FALSE(log.ContainsSubstring(LogKind::Log, "Firebase initialization complete"));
    EXPECT_FALSE(log.Contains(LogKind::Log, "Firebase ready"));
    // Even a direct replay request is held back by readiness, not just the one the startup would
    // make.
    analytics->ProcessQueuedEvents();
    analytics->SendCustomEvent("game_start");
    crashes->SendException(std::runtime_error("boom"));
    EXPECT_THAT(backend->sent, IsEmpty());
    EXPECT_THAT(reporter->calls, IsEmpty());
    // An unavailable platform is an ordinary answer, so waiters get false; a check that throws
    // gives them the exception instead.
    EXPECT_FALSE(initializer->WaitForInitializationAsync().GetResult());
}

TEST_F(FirebaseStartupTest, AFailingCheckIsLoggedAndFailsOnlyTheWaiters) {
    // With this set the check fails during Start itself, so there is no answer to settle
    // afterwards.
    backend->failCheck = "no network stack";
    startup->Start();
    EXPECT_FALSE(initializer->IsReady());
    EXPECT_TRUE(log.Contains(LogKind::Error, "Firebase initialization failed: no network stack"));
    EXPECT_THROW(initializer->WaitForInitializationAsync().GetResult(), std::runtime_error);
    EXPECT_THAT(unobserved, IsEmpty()) << "InitializeAsync itself ends normally";
}

TEST_F(FirebaseStartupTest, AFailedLinkIsLoggedAndLeavesTheReportsWithoutTheKey) {
    // The link comes after readiness, so its failure is logged without taking readiness back.
    backend->failInstanceId = true;
    startup->Start();
    backend->dependencies.TrySetResult(DependencyStatus::Available);
    EXPECT_TRUE(initializer->IsReady());
    EXPECT_TRUE(log.Contains(LogKind::Error, "Failed to link analytics to crashlytics: no id"));
    EXPECT_THAT(reporter->calls, IsEmpty());
}

TEST_F(FirebaseStartupTest, AnotherAnalyticsServiceStillInitializesButReplaysNothing) {
    // A different implementation of the analytics service: the startup brings the initializer up
    // but has no queue to replay through it.
    auto other = std::make_shared<TestSupport::FakeAnalytics>();
    auto otherStartup = std::make_shared<Startup>(initializer, other);
    // Held by the service that this startup was not given, so it stays unsent although the shared
    // initializer becomes ready.
    analytics->SendCustomEvent("queued");
    otherStartup->Start();
    backend->dependencies.TrySetResult(DependencyStatus::Available);
    EXPECT_EQ(backend->checks, 1);
    EXPECT_TRUE(initializer->IsReady());
    EXPECT_THAT(backend->sent, IsEmpty());
    EXPECT_FALSE(log.ContainsSubstring(LogKind::Log, "Queued events processed"));
}

}  // namespace
