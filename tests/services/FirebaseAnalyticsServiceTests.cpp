/*
 * Runs the analytics service against a fake initializer and a fake backend, and reads the outcome
 * back from backend->sent. While initializer->ready is false, a raised event is held by the
 * service; it goes out when ProcessQueuedEvents runs after ready has turned true. An event that
 * goes out carries its own parameters first and a running number, written here as Id(n), last. The
 * number is given on sending, not on raising, so the tests depend on the order of raising, turning
 * ready on and replaying.
 */
#include "AnalyticsFakes.h"
#include "engine/core/Log.h"
#include "services/analytics/FirebaseAnalyticsService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace AnalyticsTesting;
using testing::ElementsAre;
using testing::IsEmpty;
using ZAV::ThirdParty::AnalyticsParams;
using ZAV::ThirdParty::CurrencyUsed;
using ZAV::ThirdParty::FirebaseAnalyticsService;
using ZAV::ThirdParty::GameOutcome;
using ZAV::ThirdParty::ItemTypes;

namespace {

// The test framework builds a new fixture for each test, so readiness, the sent list and the
// numbering start afresh and no test depends on another.
class AnalyticsServiceTest : public testing::Test {
protected:
    std::shared_ptr<FakeInitializer> initializer = std::make_shared<FakeInitializer>();
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    // Stays below the two fakes: members are built in declaration order, and this one is built
    // from both pointers.
    FirebaseAnalyticsService service{initializer, backend};
};

TEST_F(AnalyticsServiceTest, EventsAreNumberedFromZeroAndQueuedOnesTakeTheirNumberWhenReplayed) {
    service.SendCustomEvent("matchmake_start");
    service.SendEventWithParams("button_clicked", {{"button_name", "roll_button"}});
    EXPECT_THAT(backend->sent, IsEmpty());

    // Turning the flag on replays nothing by itself. game_start, raised third, therefore overtakes
    // the two held events and takes number 0; the replay then gives matchmake_start 1 and
    // button_clicked 2.
    initializer->ready = true;
    service.SendCustomEvent("game_start");
    service.ProcessQueuedEvents();
    service.SendCustomEvent("game_win");

    EXPECT_THAT(backend->Names(), ElementsAre("game_start", "matchmake_start", "button_clicked", "game_win"));
    EXPECT_THAT(backend->OrderIds(), ElementsAre(0, 1, 2, 3));
    EXPECT_EQ(backend->sent[2], (SentEvent{"button_clicked", {P("button_name", "roll_button"), Id(2)}}));

    // Were the queues not emptied, this second call would add matchmake_start and button_clicked
    // again and the size would be 6 instead of 4.
    service.ProcessQueuedEvents();
    EXPECT_EQ(backend->sent.size(), 4u) << "a replay empties the queues";
}

TEST_F(AnalyticsServiceTest, ReplayGoesByKindNotByTheOrderTheEventsWereRaised) {
    // The five calls run against the replay order on purpose: money, tutorial, level, parameters,
    // plain name. A single first-in first-out queue would send them in this order and fail the
    // check on the names below.
    service.SendMoneyEarnEvent(2, ItemTypes::none, CurrencyUsed::gold, 30.0);
    service.SendTutorialStartEvent();
    service.SendLevelUpEvent(1, "hero");
    service.SendEventWithParams("button_clicked", {{"button_name", "play"}});
    service.SendCustomEvent("matchmake_start");
    // A replay attempted too early must keep what is held: the next one, after ready turns true,
    // still finds the events of all five calls.
    service.ProcessQueuedEvents();
    EXPECT_THAT(backend->sent, IsEmpty()) << "nothing is replayed while not ready";

    initializer->ready = true;
    service.ProcessQueuedEvents();
    // Five calls give six events, because a tutorial start goes out twice: as tutorial_start with
    // its name, and as tutorial_begin at the very end.
    EXPECT_THAT(backend->Names(), ElementsAre("matchmake_start", "button_clicked", "level_up", "earn_virtual_currency",
                                              "tutorial_start", "tutorial_begin"));
    // The item type none leaves no parameter behind. Number 3 is the event's place in the replay,
    // although it was raised first.
    EXPECT_EQ(backend->sent[3],
              (SentEvent{"earn_virtual_currency", {P("virtual_currency_name", "gold"), P("value", 30.0), Id(3)}}));
    // No tutorial name was passed, so the parameter falls back to "default".
    EXPECT_EQ(backend->sent[4], (SentEvent{"tutorial_start", {P("tutorial_name", "default"), Id(4)}}));
}

TEST_F(AnalyticsServiceTest, TutorialEventsLoggedBeforeReadinessGoOutOnceEach) {
    // Each of these two calls yields two events. The named ones go first, as 0 and 1, and the
    // marks without a name follow as 2 and 3, so the pairs are split rather than sent side by
    // side.
    service.LogTutorialStart("first_match", {{"step", 1}});
    service.LogTutorialComplete("first_match");
    initializer->ready = true;
    service.ProcessQueuedEvents();
    EXPECT_EQ(backend->sent, (std::vector<SentEvent>{
                                 {"tutorial_start", {P("tutorial_name", "first_match"), P("step", int64_t{1}), Id(0)}},
                                 {"tutorial_complete", {P("tutorial_name", "first_match"), Id(1)}},
                                 {"tutorial_begin", {Id(2)}},
                                 {"tutorial_complete", {Id(3)}},
                             }));
}

TEST_F(AnalyticsServiceTest, InvalidInputIsDroppedAsTheSentinelsSay) {
    initializer->ready = true;
    ZAV::ThirdParty::AnalyticsValue none;
    // An empty event name drops the whole call, and no number is used up: the next event still
    // gets 0.
    service.SendEventWithParams("", {{"screen_name", "shop"}});
    // A bad pair is dropped, not the event. An empty key or a value that holds nothing removes the
    // pair, so this event goes out with its number alone, just like the one given no pairs.
    service.SendEventWithParams("all_invalid", {{"", "x"}, {"screen_name", none}});
    service.SendEventWithParams("no_pairs", {});
    service.SendEventWithParams("some_valid", {{"", "x"}, {"kept", 1}, {"dropped", nullptr}});
    // Here a parameter name without any value drops the event, unlike a bad pair in a parameter
    // list.
    service.SendCustomEvent("named_but_no_value", "param");
    // The value is chosen in the order text, double, integer. "value" wins over 2.0 and 3; with
    // empty text 2.0 wins; with NO_DOUBLE as well, 3 is left.
    service.SendCustomEvent("text", "param", "value", 2.0, 3);
    service.SendCustomEvent("double", "param", "", 2.0, 3);
    service.SendCustomEvent("int", "param", "", FirebaseAnalyticsService::NO_DOUBLE, 3);

    EXPECT_THAT(backend->sent, ElementsAre(SentEvent{"all_invalid", {Id(0)}}, SentEvent{"no_pairs", {Id(1)}},
                                           SentEvent{"some_valid", {P("kept", int64_t{1}), Id(2)}},
                                           SentEvent{"text", {P("param", "value"), Id(3)}},
                                           SentEvent{"double", {P("param", 2.0), Id(4)}},
                                           SentEvent{"int", {P("param", int64_t{3}), Id(5)}}));
}

TEST_F(AnalyticsServiceTest, ValuesArriveAsTextSixtyFourBitIntegerOrDoubleByTheirKind) {
    initializer->ready = true;
    service.SendEventWithParams("kinds", {{"yes", true},
                                          {"no", false},
                                          {"float", 0.5f},
                                          {"double", 0.25},
                                          {"int", int32_t{-7}},
                                          {"long", int64_t{1} << 40},
                                          {"text", "shop"},
                                          {"enum", GameOutcome::Leave},
                                          {"currency", CurrencyUsed::gold}});
    // Booleans become the integers 1 and 0, and 32-bit integers are widened. 1 << 40 does not fit
    // in 32 bits, so a narrowing on the way would show. 0.5 and 0.25 are exact in binary, which
    // lets the floating values be compared for equality.
    EXPECT_EQ(backend->sent.at(0).Parameters,
              (std::vector<Engine::AnalyticsParameter>{
                  P("yes", int64_t{1}), P("no", int64_t{0}), P("float", 0.5), P("double", 0.25), P("int", int64_t{-7}),
                  P("long", int64_t{1} << 40), P("text", "shop"), P("enum", "Leave"), P("currency", "gold"), Id(0)}));
}

TEST_F(AnalyticsServiceTest, HelpersNameTheirEventsAndPutTheirOwnPairFirst) {
    initializer->ready = true;
    const AnalyticsParams extra{{"source", "menu"}};
    // The call is stored as a function so that it runs inside the loop, after the sent list has
    // been cleared, and not while the table is being built.
    struct Case {
        std::function<void()> call;
        SentEvent expected;
    };
    // Some rows pin less obvious results. Unknown shares game_end with End; SendLevelStartEvent
    // with 0 leaves out even the given "one"; empty texts in the ad impression are skipped, so two
    // of its four texts remain.
    const std::vector<Case> cases = {
        {[&] { service.LogScreenViewCustom("shop"); }, {"screen_view_custom", {P("screen_name", "shop")}}},
        {[&] { service.LogButtonClick("play", extra); },
         {"play_clicked", {P("button_name", "play"), P("source", "menu")}}},
        {[&] { service.LogPopupSeen("quit"); }, {"quit_seen", {P("popup_name", "quit")}}},
        {[&] { service.LogPopupClosed("quit"); }, {"quit_closed", {P("popup_name", "quit")}}},
        {[&] { service.LogGameStart("infinite"); }, {"game_start", {P("game_mode", "infinite")}}},
        {[&] { service.LogGameOutcome(GameOutcome::Win, "m"); }, {"game_win", {P("game_mode", "m")}}},
        {[&] { service.LogGameOutcome(GameOutcome::Lose, "m"); }, {"game_lose", {P("game_mode", "m")}}},
        {[&] { service.LogGameOutcome(GameOutcome::Leave, "m"); }, {"game_leave", {P("game_mode", "m")}}},
        {[&] { service.LogGameOutcome(GameOutcome::End, "m"); }, {"game_end", {P("game_mode", "m")}}},
        {[&] { service.LogGameOutcome(GameOutcome::Unknown, "m"); }, {"game_end", {P("game_mode", "m")}}},
        {[&] { service.LogIapEvent("start", "gold_1"); }, {"iap_start", {P("product_id", "gold_1")}}},
        {[&] { service.LogIapSuccess("buy", "gold_1"); }, {"iap_buy_success", {P("product_id", "gold_1")}}},
        {[&] { service.SendLevelUpEvent(0, "hero", 3); },
         {"level_up", {P("character", "hero"), P("level", int64_t{3})}}},
        {[&] { service.SendLevelStartEvent(0, "one"); }, {"level_start", {}}},
        {[&] { service.SendLevelEndEvent(2, "one", "yes"); },
         {"level_end", {P("level_name", "one"), P("success", "yes")}}},
        {[&] { service.SendMoneySpendEvent(1, ItemTypes::none, CurrencyUsed::none, 5.0); },
         {"spend_virtual_currency", {P("value", 5.0)}}},
        {[&] { service.SendAdImpressionEvent(2, "p", "", "", "unit"); },
         {"ad_impression", {P("ad_platform", "p"), P("ad_unit_name", "unit")}}},
    };
    for (const auto& c : cases) {
        backend->sent.clear();
        c.call();
        // Stops the test on a wrong count, since the next line reads element 0.
        ASSERT_EQ(backend->sent.size(), 1u) << c.expected.Name;
        auto got = backend->sent[0];
        // The service lives through the whole table, so its number grows from row to row; removing
        // it lets the rows state just their own parameters.
        got.Parameters.pop_back();  // the sequence number
        EXPECT_EQ(got, c.expected);
    }

    backend->sent.clear();
    // The name is also the front of the event name, as "play" gives "play_clicked", so an empty
    // one sends nothing at all.
    service.LogButtonClick("");
    service.LogPopupSeen("");
    service.LogPopupClosed("");
    EXPECT_THAT(backend->sent, IsEmpty());

    // One call sends two events of the same name, the named one first; the second is told apart by
    // its single parameter.
    service.LogTutorialComplete();
    EXPECT_THAT(backend->Names(), ElementsAre("tutorial_complete", "tutorial_complete"));
    EXPECT_EQ(backend->sent[1].Parameters.size(), 1u) << "the outside service's own mark carries only the number";
}

TEST_F(AnalyticsServiceTest, EveryEventSentIsLogged) {
    Engine::LogCapture log;
    initializer->ready = true;
    service.SendCustomEvent("game_start");
    service.SendEventWithParams("button_clicked", {{"button_name", "play"}});
    // The log line holds the event name without its parameters, in sending order.
    EXPECT_EQ(log.Messages(Engine::LogKind::Log),
              (std::vector<std::string>{"#event# game_start", "#event# button_clicked"}));
}

}  // namespace
