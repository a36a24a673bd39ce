/*
 * Tests the path from a bus notification through the analytics handlers, name mapping and
 * analytics service to a recording backend, and the UI context that some handlers share. The
 * fixture's Build wires the handlers and subscribes them, so it has to run before a test
 * publishes. The context remembers the last button click and when it happened, which later decides
 * the close reason of a popup or overlay, so the order of notifications within a test matters. A
 * hand-driven clock replaces waiting.
 */
#include "AnalyticsFakes.h"
#include "events/EventBus.h"
#include "services/analytics/AnalyticsEventMappingService.h"
#include "services/analytics/AnalyticsStartup.h"
#include "services/analytics/FirebaseAnalyticsService.h"
#include "services/analytics/UiAnalyticsContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace AnalyticsTesting;
using namespace ZAV::ThirdParty;
using testing::ElementsAre;
using ZAV::Runtime::Core::EventBus;
using namespace std::chrono_literals;

namespace {

// The returned function reads now through this object's address, so the clock has to outlive each
// context built on it and must not be moved meanwhile.
struct ManualClock {
    std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point{} + 1000h;
    UiAnalyticsContext::Clock Get() {
        return [this] { return now; };
    }
};

TEST(UiAnalyticsContext, CloseReasonByTheLastClickItsElementAndItsAge) {
    struct Case {
        const char* button;
        const char* context;
        std::chrono::milliseconds age;
        const char* closing;
        const char* reason;
    };
    // The result is "CTA" when the last click was inside the element now closing, was recent
    // enough and was not on a close button. "ok_button" still counts at 5 s and no longer at 6 s.
    // Element names match whatever their case or their - and _, as "End_Game" does "end-game".
    // Button names are compared whole, so "close_buttons" is not a close button. "play_button" was
    // clicked in "main-menu", so closing "settings" gives "x".
    const Case cases[] = {
        {"close_button", "settings", 4s, "settings", "x"},
        {"ok_button", "settings", 4s, "settings", "CTA"},
        {"ok_button", "settings", 5s, "settings", "CTA"},
        {"ok_button", "settings", 6s, "settings", "x"},
        {"close_button", "settings", 6s, "settings", "x"},
        {"ok_button", "end_game", 1s, "end-game", "CTA"},
        {"ok_button", "End_Game", 1s, "end-game", "CTA"},
        {"Close_Button", "quit", 1s, "quit", "x"},
        {"X", "quit", 1s, "quit", "x"},
        {"x-button", "quit", 1s, "quit", "x"},
        {"close_buttons", "quit", 1s, "quit", "CTA"},
        {"play_button", "main-menu", 1s, "settings", "x"},
    };
    for (const auto& c : cases) {
        // A new clock and context for each row, so no click carries over to the next one.
        ManualClock clock;
        UiAnalyticsContext context(clock.Get());
        context.RecordButtonClicked(c.button, c.context);
        clock.now += c.age;
        EXPECT_EQ(context.GetCloseReason(c.closing), c.reason)
            << c.button << " in " << c.context << ", closing " << c.closing << " after " << c.age.count() << " ms";
    }
    EXPECT_EQ(UiAnalyticsContext().GetCloseReason("settings"), "x") << "no click recorded";
}

TEST(UiAnalyticsContext, UiKeysAndSanitizing) {
    EXPECT_TRUE(UiAnalyticsContext::EqualsUiKey("end_game", "END-GAME"));
    EXPECT_FALSE(UiAnalyticsContext::EqualsUiKey("end_game", "end_gam"));
    // Letters beyond ASCII match whatever their case.
    EXPECT_TRUE(UiAnalyticsContext::EqualsUiKey("cafÉ-menü", "café_MENÜ"));
    EXPECT_TRUE(UiAnalyticsContext::EqualsUiKey("ΣΕΛΊΔΑ", "σελίδα"));
    // The dotted capital İ has to match a plain i.
    EXPECT_TRUE(UiAnalyticsContext::EqualsUiKey("mağaza_İ", "MAĞAZA_i"));
    // Accents still count; ignoring case does not strip them.
    EXPECT_FALSE(UiAnalyticsContext::EqualsUiKey("café", "cafe"));
    // Both strings end in the first byte of an unfinished UTF-8 sequence. Replacing each with the
    // same substitute character would make them equal.
    EXPECT_FALSE(UiAnalyticsContext::EqualsUiKey("caf\xC3", "caf\xC4")) << "broken bytes match only themselves";
    EXPECT_FALSE(UiAnalyticsContext::EqualsUiKey("  ", "  ")) << "a blank side never matches";
    EXPECT_EQ(UiAnalyticsContext::SanitizeUiValue(" \t"), "unknown");
    // Text that is not blank comes back untrimmed, outer spaces included.
    EXPECT_EQ(UiAnalyticsContext::SanitizeUiValue(" shop "), " shop ");
}

// The handlers on the real bus, subscribed by the start-up, sending through the real analytics service.
class AnalyticsHandlersTest : public testing::Test {
protected:
    void Build(std::shared_ptr<AnalyticsEventMappingConfig> config = nullptr) {
        auto mapping = std::make_shared<AnalyticsEventMappingService>(std::move(config));
        // One context for the click, screen and two close handlers: with separate ones, a close
        // would not see the click before it and would report "x".
        auto context = std::make_shared<UiAnalyticsContext>(clock.Get());
        auto a = analytics;
        startup =
            std::make_shared<AnalyticsStartup>(bus, std::make_shared<SilentLoginGuestAnalyticsHandler>(a, mapping),
                                               std::make_shared<NotificationPermissionYesAnalyticsHandler>(a, mapping),
                                               std::make_shared<NotificationPermissionNoAnalyticsHandler>(a, mapping),
                                               std::make_shared<TutorialStartedAnalyticsHandler>(a, mapping),
                                               std::make_shared<TutorialLeftAnalyticsHandler>(a, mapping),
                                               std::make_shared<TutorialCompletedAnalyticsHandler>(a, mapping),
                                               std::make_shared<EarnVirtualCurrencyAnalyticsHandler>(a, mapping),
                                               std::make_shared<FullBoardClearAnalyticsAnalyticsHandler>(a, mapping),
                                               std::make_shared<GameEndInfiniteAnalyticsHandler>(a, mapping),
                                               std::make_shared<GameLeaveInfiniteAnalyticsHandler>(a, mapping),
                                               std::make_shared<GameStartInfiniteAnalyticsHandler>(a, mapping),
                                               std::make_shared<SpendVirtualCurrencyAnalyticsHandler>(a, mapping),
                                               std::make_shared<OverlayClosedAnalyticsHandler>(a, mapping, context),
                                               std::make_shared<OverlayOpenedAnalyticsHandler>(a, mapping),
                                               std::make_shared<PopupClosedAnalyticsHandler>(a, mapping, context),
                                               std::make_shared<PopupOpenedAnalyticsHandler>(a, mapping),
                                               std::make_shared<ScreenOpenedAnalyticsHandler>(a, mapping, context),
                                               std::make_shared<SettingsChangedAnalyticsHandler>(a, mapping),
                                               std::make_shared<ButtonClickedAnalyticsHandler>(a, mapping, context));
        startup->Start();
        // With the initializer ready the service sends within the notification, so Last can read
        // the event straight after it.
        initializer->ready = true;
    }
    // The last event sent, without its sequence number.
    SentEvent Last() {
        // With nothing sent the index wraps around and at() throws, which fails the test instead
        // of reading outside the vector.
        SentEvent e = backend->sent.at(backend->sent.size() - 1);
        // Removes the number from the copy only; the backend's record keeps it.
        e.Parameters.pop_back();
        return e;
    }

    ManualClock clock;
    std::shared_ptr<EventBus> bus = std::make_shared<EventBus>();
    std::shared_ptr<FakeInitializer> initializer = std::make_shared<FakeInitializer>();
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    std::shared_ptr<FirebaseAnalyticsService> analytics =
        std::make_shared<FirebaseAnalyticsService>(initializer, backend);
    std::shared_ptr<AnalyticsStartup> startup;
};

TEST_F(AnalyticsHandlersTest, EveryPublishedEventArrivesUnderItsDefaultNameWithItsParameters) {
    Build();
    using E = SentEvent;
    bus->NotifyTutorialStarted();
    EXPECT_EQ(Last(), (E{"tutorial_started", {}}));
    bus->NotifyTutorialLeft();
    EXPECT_EQ(Last(), (E{"tutorial_left", {}}));
    bus->NotifyTutorialCompleted();
    EXPECT_EQ(Last(), (E{"tutorial_completed", {}}));
    bus->NotifyEarnVirtualCurrency("end_game_claim", "gold", 100);
    EXPECT_EQ(Last(),
              (E{"earn_virtual_currency",
                 {P("item_name", "end_game_claim"), P("virtual_currency_name", "gold"), P("value", int64_t{100})}}));
    bus->NotifySpendVirtualCurrency("reroll", "gold", 25);
    EXPECT_EQ(Last(), (E{"spend_virtual_currency",
                         {P("item_name", "reroll"), P("virtual_currency_name", "gold"), P("value", int64_t{25})}}));
    bus->NotifySettingsChanged("sound", "True", "False");
    EXPECT_EQ(Last(),
              (E{"settings_changed", {P("setting_name", "sound"), P("old_value", "True"), P("new_value", "False")}}));
    bus->NotifyOverlayOpened("in-game", "matchmake");
    EXPECT_EQ(Last(), (E{"overlay_opened", {P("screen_name", "in-game"), P("overlay_name", "matchmake")}}));
    // The blank screen name is replaced by "unknown", but the parameter is still sent.
    bus->NotifyPopupOpened("", "quit");
    EXPECT_EQ(Last(), (E{"popup_opened", {P("screen_name", "unknown"), P("popup_name", "quit")}}));
    // No button has been clicked yet, so the close reason is "x".
    bus->NotifyOverlayClosed("in-game", "matchmake");
    EXPECT_EQ(Last(), (E{"overlay_closed",
                         {P("screen_name", "in-game"), P("overlay_name", "matchmake"), P("close_reason", "x")}}));

    bus->NotifyButtonClicked("yes_button", "quit");
    EXPECT_EQ(Last(), (E{"button_clicked", {P("button_name", "yes_button"), P("screen_name", "quit")}}));
    clock.now += 2s;
    // The click was in "quit", the popup now closing, and is 2 s old, so the reason is "CTA". The
    // popup's name is compared, not the screen's "in-game".
    bus->NotifyPopupClosed("in-game", "quit");
    EXPECT_EQ(Last(),
              (E{"popup_closed", {P("screen_name", "in-game"), P("popup_name", "quit"), P("close_reason", "CTA")}}));

    bus->NotifyButtonClicked(" ", "");
    EXPECT_EQ(Last(), (E{"button_clicked", {P("button_name", "unknown"), P("screen_name", "unknown")}}));

    // Raised by nobody in this game, but handled all the same.
    startup.reset();
}

TEST_F(AnalyticsHandlersTest, ScreensReportThePreviousScreen) {
    Build();
    bus->NotifyScreenOpened("main-menu");
    EXPECT_EQ(Last(), (SentEvent{"screen_opened", {P("screen_name", "main-menu"), P("prev_screen_name", "unknown")}}));
    bus->NotifyScreenOpened("");
    EXPECT_EQ(Last(), (SentEvent{"screen_opened", {P("screen_name", "unknown"), P("prev_screen_name", "main-menu")}}));
    // The blank screen before this one took over as the previous screen, so "unknown" is reported
    // and not the older "main-menu".
    bus->NotifyScreenOpened("in-game");
    EXPECT_EQ(Last(), (SentEvent{"screen_opened", {P("screen_name", "in-game"), P("prev_screen_name", "unknown")}}));
}

TEST_F(AnalyticsHandlersTest, AMappingEntryCanDropTheCloseReason) {
    auto config = std::make_shared<AnalyticsEventMappingConfig>();
    for (const char* source : {"PopupClosed", "OverlayClosed"}) {
        // The false is the Include flag of the closeReason mapping, which removes the parameter
        // from the event. The other parameters have no mapping here and are converted by name.
        config->events.push_back({source,
                                  std::string(source) == "PopupClosed" ? "popup_closed" : "overlay_closed",
                                  {{"closeReason", "close_reason", false}}});
    }
    Build(config);
    // Without the mapping entry this event would also carry close_reason "x", as no click is
    // recorded.
    bus->NotifyPopupClosed("main-menu", "settings");
    EXPECT_EQ(Last(), (SentEvent{"popup_closed", {P("screen_name", "main-menu"), P("popup_name", "settings")}}));
    bus->NotifyOverlayClosed("main-menu", "shop");
    EXPECT_EQ(Last(), (SentEvent{"overlay_closed", {P("screen_name", "main-menu"), P("overlay_name", "shop")}}));
}

TEST_F(AnalyticsHandlersTest, TheStartUpSubscribesAllNineteenAtPriorityZero) {
    using namespace ZAV::Runtime::Core;
    Build();
    // These seven have no Notify call in the tests above, so their subscription is checked
    // directly. The other twelve show theirs by the events they send.
    EXPECT_TRUE(bus->HasListeners<ISilentLoginGuestHandler>());
    EXPECT_TRUE(bus->HasListeners<INotificationPermissionYesHandler>());
    EXPECT_TRUE(bus->HasListeners<INotificationPermissionNoHandler>());
    EXPECT_TRUE(bus->HasListeners<IFullBoardClearAnalyticsHandler>());
    EXPECT_TRUE(bus->HasListeners<IGameEndInfiniteHandler>());
    EXPECT_TRUE(bus->HasListeners<IGameLeaveInfiniteHandler>());
    EXPECT_TRUE(bus->HasListeners<IGameStartInfiniteHandler>());

    // A listener at priority 0 subscribed later hears the event after the analytics handler.
    struct Late : IButtonClickedHandler {
        std::shared_ptr<FakeBackend> backend;
        size_t seen = 0;
        // Notes how many events had reached the backend when this listener ran; 0 would mean it
        // ran before the analytics handler.
        void OnButtonClicked(const std::string&, const std::string&) override { seen = backend->sent.size(); }
    } late;
    late.backend = backend;
    // Equal priorities run in order of subscription, so this has to come after Build.
    bus->Subscribe<IButtonClickedHandler>(&late, 0);
    bus->NotifyButtonClicked("roll_button", "in-game");
    EXPECT_EQ(late.seen, 1u);

    // The events without a publisher, dispatched by hand, arrive with their parameters' kinds.
    bus->ForEachListener<IGameEndInfiniteHandler>(
        [](IGameEndInfiniteHandler& h) { h.OnGameEndInfinite(10, 1.5f, 0.25f, 4, 0, 300, true); });
    // The two floats can be held exactly, so they equal the double values 1.5 and 0.25 after
    // widening; the whole numbers become int64_t and the flag true becomes 1.
    EXPECT_EQ(Last(), (SentEvent{"game_end_infinite",
                                 {P("score", int64_t{10}), P("duration_time", 1.5), P("board_fill_percentage", 0.25),
                                  P("moves_num", int64_t{4}), P("revive_count", int64_t{0}),
                                  P("current_gold", int64_t{300}), P("high_score_beaten", int64_t{1})}}));
    bus->ForEachListener<ISilentLoginGuestHandler>([](ISilentLoginGuestHandler& h) { h.OnSilentLoginGuest(); });
    EXPECT_EQ(Last(), (SentEvent{"silent_login_guest", {}}));
}

}  // namespace
