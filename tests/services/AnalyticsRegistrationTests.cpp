/*
 * Tests the analytics services as the container puts them together, first over a fake backend and
 * crash reporter and then over the local ones that write files into a test app's data folder.
 * Building the scope runs the start-ups, which begin the dependency check and subscribe the
 * handlers to the bus. Events raised before the check answers are queued and sent afterwards in
 * the order they came. The fixture also records failures that no caller observed, which is how a
 * failing start-up would show.
 */
#include "AnalyticsFakes.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"
#include "engine/di/Scope.h"
#include "engine/outside/LocalAnalyticsBackend.h"
#include "engine/outside/LocalCrashReporter.h"
#include "events/EventBus.h"
#include "services/analytics/AnalyticsEventMappingService.h"
#include "services/analytics/AnalyticsRegistration.h"
#include "services/analytics/UiAnalyticsContext.h"
#include "services/analytics/handlers/ScreenOpenedAnalyticsHandler.h"
#include "services/firebase/FirebaseCrashlyticsService.h"
#include "services/firebase/FirebaseInitializer.h"
#include "support/TestApp.h"
#include "support/BuildPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace AnalyticsTesting;
using namespace ZAV::ThirdParty;
using Engine::LogKind;
using testing::ElementsAre;
using testing::IsEmpty;
using ZAV::Runtime::Core::EventBus;

namespace {

std::shared_ptr<AnalyticsEventMappingConfig> ShippedMapping() {
    return std::make_shared<AnalyticsEventMappingConfig>(AnalyticsEventMappingConfig::Load(
        std::filesystem::path(TestPaths::SourceDir()) / "assets" / AnalyticsEventMappingConfig::ASSET_PATH));
}

class AnalyticsRegistrationTest : public testing::Test {
protected:
    void SetUp() override {
        // The handler captures the fixture, so TearDown has to put the previous one back before
        // the fixture is destroyed.
        _previous = Engine::SetUnobservedFailureHandler([this](std::exception_ptr e) { unobserved.push_back(e); });
    }
    void TearDown() override { Engine::SetUnobservedFailureHandler(std::move(_previous)); }

    Engine::Scope Build(std::shared_ptr<AnalyticsEventMappingConfig> config) {
        Engine::ContainerBuilder builder;
        RegisterAnalytics(builder, std::move(config), FirebaseInstaller(backend, reporter));
        // The bus is not part of RegisterAnalytics, so it has to be added before the scope is
        // built; the start-up subscribes to it.
        builder.Register<EventBus>().AsSelf();
        return Engine::Scope::Build(std::move(builder));
    }

    Engine::LogCapture log;
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    std::shared_ptr<FakeCrashReporter> reporter = std::make_shared<FakeCrashReporter>();
    std::vector<std::exception_ptr> unobserved;

private:
    Engine::UnobservedFailureHandler _previous;
};

TEST_F(AnalyticsRegistrationTest, WithoutAMappingConfigTheHandlersAreStillMadeAndMapBySnakeCase) {
    Engine::Scope scope = Build(nullptr);
    auto& r = scope.GetResolver();
    EXPECT_THAT(unobserved, IsEmpty()) << "both start-ups ran";
    EXPECT_EQ(log.Messages(LogKind::Warning),
              (std::vector<std::string>{
                  "[ProjectScope] Analytics mapping config is missing; Firebase services will still be registered."}));
    EXPECT_EQ(r.Resolve<AnalyticsEventMappingService>()->GetEventName("ScreenOpened"), "screen_opened");

    r.Resolve<EventBus>()->NotifyButtonClicked("play_button", "main-menu");
    EXPECT_THAT(backend->sent, IsEmpty()) << "queued until the outside service is ready";
    // Completing the check sends the queue within this call: no frame is stepped, and the event
    // below is already there. Numbering starts at 0.
    backend->dependencies.TrySetResult(Engine::DependencyStatus::Available);
    EXPECT_EQ(backend->sent.at(0),
              (SentEvent{"button_clicked", {P("button_name", "play_button"), P("screen_name", "main-menu"), Id(0)}}));
}

TEST_F(AnalyticsRegistrationTest, OneInstanceBacksEachServiceAndItsInterfaceAndTheGroupIsLoggedOnce) {
    Engine::Scope scope = Build(ShippedMapping());
    auto& r = scope.GetResolver();
    EXPECT_EQ(log.Count(LogKind::Warning), 0u);
    const auto lines = log.Messages(LogKind::Log);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[ProjectScope] Analytics and Firebase services registered"), 1);

    // Both sides have to be the same object; a second initializer could start the outside service
    // again and would not share the first one's state.
    EXPECT_EQ(r.Resolve<IFirebaseInitializer>(), r.Resolve<FirebaseInitializer>());
    EXPECT_EQ(r.Resolve<ICrashlyticsService>(), r.Resolve<FirebaseCrashlyticsService>());
    EXPECT_EQ(r.Resolve<IAnalyticsService>(), r.Resolve<FirebaseAnalyticsService>());
    // The installer's own mapping instance is a second one, under the interface only.
    auto own = r.Resolve<AnalyticsEventMappingService>();
    auto byInterface = r.Resolve<IAnalyticsEventMappingService>();
    EXPECT_NE(static_cast<IAnalyticsEventMappingService*>(own.get()), byInterface.get());
    // Both instances have to carry the shipped config: "screen_opened" from either would mean that
    // it was built without it.
    EXPECT_EQ(own->GetEventName("ScreenOpened"), "screen_view_custom");
    EXPECT_EQ(byInterface->GetEventName("ScreenOpened"), "screen_view_custom");
    EXPECT_NE(r.Resolve<ScreenOpenedAnalyticsHandler>(), nullptr);
    EXPECT_EQ(backend->checks, 1) << "the outside service is started once, by the start-up";
}

// The bus events the UI system and the match raise, through the real handlers and services, into the
// local outside service's files in the data folder.
TEST(AnalyticsFlow, BusEventsAndNamedEventsEndUpInOrderInTheEventsFile) {
    // Declared before the scope, so the app is destroyed after the services that use it.
    TestSupport::TestApp app;
    app.StepFrames(1);
    Engine::LogCapture log;
    Engine::ContainerBuilder builder;
    // No installer is passed, so the local backend and crash reporter are used, whose files are
    // read back below.
    RegisterAnalytics(builder, ShippedMapping());
    builder.Register<EventBus>().AsSelf();
    Engine::Scope scope = Engine::Scope::Build(std::move(builder));
    auto bus = scope.GetResolver().Resolve<EventBus>();
    auto analytics = scope.GetResolver().Resolve<IAnalyticsService>();

    // These two are raised while the dependency check is still running and wait in the queue;
    // their numbers 0 and 1 show that they still go out first.
    bus->NotifyScreenOpened("loading");
    bus->NotifyScreenOpened("main-menu");
    app.StepSeconds(1.0);
    ASSERT_TRUE(log.Contains(LogKind::Log, "Firebase initialization complete. Queued events processed."));
    bus->NotifyButtonClicked("play_button", "main-menu");
    bus->NotifyScreenOpened("in-game");
    bus->NotifyOverlayOpened("in-game", "matchmake");
    analytics->SendCustomEvent("matchmake_start");
    analytics->SendCustomEvent("matchmake_complete");
    bus->NotifyOverlayClosed("in-game", "matchmake");
    analytics->SendCustomEvent("game_start");
    bus->NotifyButtonClicked("roll_button", "in-game");
    analytics->SendCustomEvent("game_win");
    bus->NotifyEarnVirtualCurrency("end_game_claim", "gold", 100);
    app.StepFrames(2);

    Engine::CappedLineFile events(app.DataFolder() / Engine::LocalAnalyticsBackend::EVENTS_FILE, 1 << 20);
    std::vector<std::string> names;
    std::vector<int64_t> ids;
    std::vector<nlohmann::json> lines;
    for (const auto& line : events.ReadLines()) {
        lines.push_back(nlohmann::json::parse(line));
        names.push_back(lines.back()["name"]);
        ids.push_back(lines.back()["parameters"].back()[1]);
        EXPECT_EQ(lines.back()["parameters"].back()[0], "event_pseudo_id");
    }
    EXPECT_THAT(names, ElementsAre("screen_view_custom", "screen_view_custom", "button_clicked", "screen_view_custom",
                                   "overlay_opened", "matchmake_start", "matchmake_complete", "overlay_closed",
                                   "game_start", "button_clicked", "game_win", "earn_virtual_currency"));
    EXPECT_THAT(ids, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11));
    // The fourth event: loading, main-menu and the click took 0 to 2, so this screen has number 3
    // and main-menu as the one before it.
    EXPECT_EQ(lines[3]["parameters"],
              nlohmann::json::parse(R"([["screen_name","in-game"],["prev_screen_name","main-menu"],
                                         ["event_pseudo_id",3]])"));
    // The last click before this close was "play_button" in "main-menu", not in "matchmake", so
    // the reason is "x".
    EXPECT_EQ(lines[7]["parameters"][2], nlohmann::json::parse(R"(["close_reason","x"])"));

    // The crash reports carry the installation id kept in the data folder.
    auto id = Engine::ReadFileText(app.DataFolder() / Engine::LocalAnalyticsBackend::INSTANCE_ID_FILE);
    ASSERT_TRUE(id.has_value());
    Engine::CappedLineFile crashes(app.DataFolder() / Engine::LocalCrashReporter::REPORT_FILE, 1 << 20);
    // The whole report file is this one line. The comparison is by text, and dump writes an
    // object's keys in sorted order, whatever order they are given in here.
    EXPECT_THAT(crashes.ReadLines(),
                ElementsAre(nlohmann::json{{"kind", "key"}, {"key", "user_pseudo_id"}, {"value", *id}}.dump()));
}

}  // namespace

namespace {

// The dependency check answers from the frame loop; a scope disposed before then must not be touched.
TEST(AnalyticsFlow, AScopeDisposedWhileTheCheckRunsIsLeftAlone) {
    TestSupport::TestApp app;
    app.StepFrames(1);
    Engine::LogCapture log;
    {
        // The inner block ends the scope before another frame is stepped, so the check is still
        // unanswered and the event below still queued.
        Engine::ContainerBuilder builder;
        RegisterAnalytics(builder, nullptr);
        builder.Register<EventBus>().AsSelf();
        Engine::Scope scope = Engine::Scope::Build(std::move(builder));
        scope.GetResolver().Resolve<IAnalyticsService>()->SendCustomEvent("matchmake_start");
    }
    // The same second that lets the check finish in the test before, so its answer comes due here
    // with the scope gone.
    app.StepSeconds(1.0);
    EXPECT_FALSE(log.Contains(LogKind::Log, "Firebase ready"));
    // The queued event is dropped with the scope: nothing may create the events file.
    EXPECT_FALSE(std::filesystem::exists(app.DataFolder() / Engine::LocalAnalyticsBackend::EVENTS_FILE));
}

}  // namespace
