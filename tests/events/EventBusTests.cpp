/*
 * Checks the event bus by letting subscribers write down what they receive and comparing that
 * record with an expected list. The fixture holds one bus and one journal; probes write into that
 * journal by reference, and Dispatch clears it, publishes one tile toggle and returns a copy.
 * Because every probe shares the journal, its order is the order in which the handlers ran. Probes
 * can also run an action inside their handler, which is how the tests change subscriptions, throw
 * or destroy a handler in the middle of a dispatch. The last test leaves the fixture aside and
 * sends each publication to one recorder that implements all the interfaces it checks.
 */
#include "events/EventBus.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace ZAV::Runtime::Core;

// A subscriber that records its name in a shared journal and can run an action inside its handler.
struct Probe : ITileToggledHandler, IRollRequestedHandler {
    Probe(std::string name, std::vector<std::string>& journal) : Name(std::move(name)), Journal(journal) {}
    void OnTileToggled(int32_t tileIndex) override {
        // The entry is written before the action runs, so a handler that throws still shows up in
        // the journal.
        Journal.push_back(Name + ":" + std::to_string(tileIndex));
        // Calling an empty std::function throws std::bad_function_call, so a probe without an
        // action must skip this.
        if (OnCall) OnCall();
    }
    void OnRollRequested() override { Journal.push_back(Name + ":roll"); }

    std::string Name;
    // A reference, so the journal must outlive the probe; probes are locals of a test body and die
    // before the fixture's members do.
    std::vector<std::string>& Journal;
    // May capture test locals by reference. It stays set between dispatches, and assigning nullptr
    // switches it off.
    std::function<void()> OnCall;
};

class EventBusTest : public ::testing::Test {
protected:
    // The test owns the probe and the bus is given only a raw pointer, so resetting the returned
    // pointer destroys a handler that is still subscribed.
    std::unique_ptr<Probe> Make(const std::string& name) { return std::make_unique<Probe>(name, journal); }
    // Returns a copy, so a result stays valid after the next call clears the journal. If a handler
    // throws, nothing is returned, and such a test has to publish on the bus itself and read the
    // journal.
    std::vector<std::string> Dispatch(int32_t tile = 0) {
        journal.clear();
        bus.NotifyTileToggled(tile);
        return journal;
    }

    EventBus bus;
    std::vector<std::string> journal;
};

struct PriorityCase {
    std::vector<int32_t> priorities;  // subscribed in order as A, B, C, ...
    std::vector<std::string> expected;
};

TEST_F(EventBusTest, OrdersByPriorityHighestFirstAndKeepsSubscriptionOrderForTies) {
    // In the first case A and C tie at 5 and keep their order of subscription, then B follows at
    // 0. The third shows that a negative priority runs after the 0 of a later subscriber.
    const std::vector<PriorityCase> cases = {
        {{5, 0, 5}, {"A:0", "C:0", "B:0"}},
        {{0, 0, 0}, {"A:0", "B:0", "C:0"}},
        {{-1, 3, 0}, {"B:0", "C:0", "A:0"}},
        {{1, 2, 2, 1}, {"B:0", "C:0", "A:0", "D:0"}},
    };
    for (const auto& c : cases) {
        // A fresh bus per case keeps the probes of one case out of the next. It is declared before
        // the probes, so they are destroyed first while still subscribed.
        EventBus local;
        std::vector<std::unique_ptr<Probe>> probes;
        for (size_t i = 0; i < c.priorities.size(); ++i) {
            // Index 0 becomes "A", 1 becomes "B" and so on. The vector holds pointers, so the
            // probes keep their addresses when it grows and what the bus was given stays valid.
            probes.push_back(Make(std::string(1, static_cast<char>('A' + i))));
            local.Subscribe<ITileToggledHandler>(probes.back().get(), c.priorities[i]);
        }
        journal.clear();
        local.NotifyTileToggled(0);
        // The first priority serves as the label, so a case needs at least one entry and a
        // distinct first value to be told apart.
        EXPECT_EQ(journal, c.expected) << "priorities case starting " << c.priorities.front();
    }
}

TEST_F(EventBusTest, DoubleSubscriptionKeepsOneEntryWithTheFirstPriority) {
    auto a = Make("A");
    auto b = Make("B");
    bus.Subscribe<ITileToggledHandler>(a.get(), 0);
    bus.Subscribe<ITileToggledHandler>(b.get(), 1);
    // Taking over the new priority 5 would put A ahead of B, and adding a second entry would list
    // A twice; the expected order rules out both.
    bus.Subscribe<ITileToggledHandler>(a.get(), 5);
    EXPECT_EQ(Dispatch(), (std::vector<std::string>{"B:0", "A:0"}));
}

TEST_F(EventBusTest, SubscriptionsMadeOrUndoneDuringADispatchTakeEffectFromTheNextOne) {
    auto a = Make("A");
    auto b = Make("B");
    auto c = Make("C");
    auto late = Make("Late");
    // Without a priority argument the three are equal, so they run in the order A, B, C.
    bus.Subscribe<ITileToggledHandler>(a.get());
    bus.Subscribe<ITileToggledHandler>(b.get());
    bus.Subscribe<ITileToggledHandler>(c.get());
    // A runs first, so all three changes are made while B and C are still waiting for their turn.
    a->OnCall = [&] {
        bus.Unsubscribe<ITileToggledHandler>(a.get());  // itself
        bus.Unsubscribe<ITileToggledHandler>(c.get());  // one not reached yet
        bus.Subscribe<ITileToggledHandler>(late.get());
    };

    // C is still called although it was just removed, and Late is not called yet: who receives an
    // event is settled when its dispatch starts.
    EXPECT_EQ(Dispatch(1), (std::vector<std::string>{"A:1", "B:1", "C:1"}));
    EXPECT_EQ(Dispatch(2), (std::vector<std::string>{"B:2", "Late:2"}));
}

TEST_F(EventBusTest, UnsubscribingTheLastHandlerForgetsTheInterfaceUntilTheNextSubscription) {
    auto a = Make("A");
    bus.Subscribe<ITileToggledHandler>(a.get());
    bus.Unsubscribe<ITileToggledHandler>(a.get());
    EXPECT_FALSE(bus.HasListeners<ITileToggledHandler>());
    // Publishing with no subscriber is allowed and leaves the journal empty.
    EXPECT_TRUE(Dispatch().empty());

    bus.Unsubscribe<ITileToggledHandler>(a.get());  // nothing under the key: no effect
    // Subscribing after the removal must build the entry anew; the priority has no rival here, so
    // it does not affect the result.
    bus.Subscribe<ITileToggledHandler>(a.get(), 3);
    EXPECT_TRUE(bus.HasListeners<ITileToggledHandler>());
    EXPECT_EQ(Dispatch(), (std::vector<std::string>{"A:0"}));
}

TEST_F(EventBusTest, AThrowingHandlerStopsThatDispatchAndReachesThePublisherWithoutChangingSubscriptions) {
    auto a = Make("A");
    auto b = Make("B");
    auto c = Make("C");
    for (auto* p : {a.get(), b.get(), c.get()}) bus.Subscribe<ITileToggledHandler>(p);
    b->OnCall = [] { throw std::runtime_error("handler failed"); };

    journal.clear();
    // Called on the bus and not through Dispatch, because the journal has to be read after the
    // exception. C is missing from it since the exception leaves the dispatch at B.
    EXPECT_THROW(bus.NotifyTileToggled(4), std::runtime_error);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:4", "B:4"}));

    // With the action off, the next dispatch shows that A, B and C are all still subscribed, in
    // the same order.
    b->OnCall = nullptr;
    EXPECT_EQ(Dispatch(5), (std::vector<std::string>{"A:5", "B:5", "C:5"}));
}

TEST_F(EventBusTest, HandlersAreKeyedByTheInterfaceNamedAtTheCall) {
    auto a = Make("A");
    // The probe implements both interfaces, but only the one named in the template argument is
    // registered, so the tile toggle below does not reach it.
    bus.Subscribe<IRollRequestedHandler>(a.get());
    EXPECT_TRUE(Dispatch().empty());

    bus.Subscribe<ITileToggledHandler>(a.get());
    // Removes the roll entry alone. If removal went by object instead of by interface, the tile
    // toggle would be lost as well.
    bus.Unsubscribe<IRollRequestedHandler>(a.get());
    journal.clear();
    bus.NotifyRollRequested();
    bus.NotifyTileToggled(7);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:7"}));
}

TEST_F(EventBusTest, ADestroyedHandlerIsNeverCalledEvenFromASnapshotTakenBeforeItDied) {
    auto a = Make("A");
    auto b = Make("B");
    auto c = Make("C");
    for (auto* p : {a.get(), b.get(), c.get()}) bus.Subscribe<ITileToggledHandler>(p);
    // This action runs again in the later dispatches, where resetting the already empty pointer
    // does nothing.
    a->OnCall = [&] { b.reset(); };  // dies mid-dispatch, never unsubscribed

    EXPECT_EQ(Dispatch(1), (std::vector<std::string>{"A:1", "C:1"}));
    // C dies between two dispatches, B died during one; neither was unsubscribed, and the bus has
    // to skip both.
    c.reset();
    EXPECT_EQ(Dispatch(2), (std::vector<std::string>{"A:2"}));

    // A new object may reuse the dead one's address; it is a new subscriber, not a duplicate.
    auto d = Make("D");
    bus.Subscribe<ITileToggledHandler>(d.get());
    // D comes after A, as a new subscription does; an entry left over from B or C must not stop it
    // from being added.
    EXPECT_EQ(Dispatch(3), (std::vector<std::string>{"A:3", "D:3"}));
}

// Records every publication of the bus with its arguments, to catch a swapped or narrowed argument.
struct Recorder : IGameEndedHandler,
                  IBalanceUpdatedHandler,
                  ITutorialStartedHandler,
                  ITutorialLeftHandler,
                  ITutorialCompletedHandler,
                  ISpendVirtualCurrencyHandler,
                  IEarnVirtualCurrencyHandler,
                  IScreenOpenedHandler,
                  IOverlayOpenedHandler,
                  IOverlayClosedHandler,
                  IPopupOpenedHandler,
                  IPopupClosedHandler,
                  ISettingsChangedHandler,
                  IButtonClickedHandler,
                  IRollRequestedHandler,
                  IScoreRequestedHandler,
                  IRerollRequestedHandler,
                  ITileToggledHandler,
                  IBackRequestedHandler,
                  IDiceRollCompletedHandler,
                  IDiceSelectionChangedHandler {
    void OnGameEnded(bool q) override { Add("GameEnded", q ? "true" : "false"); }
    // The balance is 64 bits wide, so it is printed in full and a cut to 32 bits on the way would
    // change the text.
    void OnBalanceUpdated(int64_t b) override { Add("BalanceUpdated", std::to_string(b)); }
    void OnTutorialStarted() override { Add("TutorialStarted", ""); }
    void OnTutorialLeft() override { Add("TutorialLeft", ""); }
    void OnTutorialCompleted() override { Add("TutorialCompleted", ""); }
    // Arguments are joined in the order they arrive, so swapping the two strings gives a different
    // entry.
    void OnSpendVirtualCurrency(const std::string& i, const std::string& c, int32_t v) override {
        Add("Spend", i + "," + c + "," + std::to_string(v));
    }
    void OnEarnVirtualCurrency(const std::string& i, const std::string& c, int32_t v) override {
        Add("Earn", i + "," + c + "," + std::to_string(v));
    }
    void OnScreenOpened(const std::string& s) override { Add("ScreenOpened", s); }
    void OnOverlayOpened(const std::string& s, const std::string& o) override { Add("OverlayOpened", s + "," + o); }
    void OnOverlayClosed(const std::string& s, const std::string& o) override { Add("OverlayClosed", s + "," + o); }
    void OnPopupOpened(const std::string& s, const std::string& p) override { Add("PopupOpened", s + "," + p); }
    void OnPopupClosed(const std::string& s, const std::string& p) override { Add("PopupClosed", s + "," + p); }
    void OnSettingsChanged(const std::string& n, const std::string& o, const std::string& v) override {
        Add("SettingsChanged", n + "," + o + "," + v);
    }
    void OnButtonClicked(const std::string& b, const std::string& s) override { Add("ButtonClicked", b + "," + s); }
    void OnRollRequested() override { Add("RollRequested", ""); }
    void OnScoreRequested() override { Add("ScoreRequested", ""); }
    void OnRerollRequested() override { Add("RerollRequested", ""); }
    void OnTileToggled(int32_t t) override { Add("TileToggled", std::to_string(t)); }
    void OnBackRequested() override { Add("BackRequested", ""); }
    void OnDiceRollCompleted(int32_t a, int32_t b) override {
        Add("DiceRollCompleted", std::to_string(a) + "," + std::to_string(b));
    }
    void OnDiceSelectionChanged(int32_t i) override { Add("DiceSelectionChanged", std::to_string(i)); }

    // Builds entries such as "DiceRollCompleted(2,6)"; events without arguments end in "()".
    void Add(const std::string& event, const std::string& args) { Calls.push_back(event + "(" + args + ")"); }
    std::vector<std::string> Calls;
};

TEST(EventBusPublications, EveryNotifyReachesItsOwnHandlerWithItsArgumentsInOrder) {
    EventBus bus;
    Recorder r;
    // The same object is registered once per interface. A publication whose interface is not
    // subscribed here would leave Calls empty and fail its row.
    bus.Subscribe<IGameEndedHandler>(&r);
    bus.Subscribe<IBalanceUpdatedHandler>(&r);
    bus.Subscribe<ITutorialStartedHandler>(&r);
    bus.Subscribe<ITutorialLeftHandler>(&r);
    bus.Subscribe<ITutorialCompletedHandler>(&r);
    bus.Subscribe<ISpendVirtualCurrencyHandler>(&r);
    bus.Subscribe<IEarnVirtualCurrencyHandler>(&r);
    bus.Subscribe<IScreenOpenedHandler>(&r);
    bus.Subscribe<IOverlayOpenedHandler>(&r);
    bus.Subscribe<IOverlayClosedHandler>(&r);
    bus.Subscribe<IPopupOpenedHandler>(&r);
    bus.Subscribe<IPopupClosedHandler>(&r);
    bus.Subscribe<ISettingsChangedHandler>(&r);
    bus.Subscribe<IButtonClickedHandler>(&r);
    bus.Subscribe<IRollRequestedHandler>(&r);
    bus.Subscribe<IScoreRequestedHandler>(&r);
    bus.Subscribe<IRerollRequestedHandler>(&r);
    bus.Subscribe<ITileToggledHandler>(&r);
    bus.Subscribe<IBackRequestedHandler>(&r);
    bus.Subscribe<IDiceRollCompletedHandler>(&r);
    bus.Subscribe<IDiceSelectionChangedHandler>(&r);

    // The values are chosen to expose mistakes: 9,000,000,000 does not fit in 32 bits, -3 shows
    // that the sign survives, and pairs such as 2 and 6 differ so that a swap is visible. A new
    // publication needs a handler in the recorder, a subscription above and a row here.
    const std::vector<std::pair<std::function<void()>, std::string>> table = {
        {[&] { bus.NotifyGameEnded(true); }, "GameEnded(true)"},
        {[&] { bus.NotifyBalanceUpdated(9'000'000'000LL); }, "BalanceUpdated(9000000000)"},
        {[&] { bus.NotifyTutorialStarted(); }, "TutorialStarted()"},
        {[&] { bus.NotifyTutorialLeft(); }, "TutorialLeft()"},
        {[&] { bus.NotifyTutorialCompleted(); }, "TutorialCompleted()"},
        {[&] { bus.NotifySpendVirtualCurrency("reroll", "gold", 25); }, "Spend(reroll,gold,25)"},
        {[&] { bus.NotifyEarnVirtualCurrency("end_game_claim", "gold", -3); }, "Earn(end_game_claim,gold,-3)"},
        {[&] { bus.NotifyScreenOpened("main-menu"); }, "ScreenOpened(main-menu)"},
        {[&] { bus.NotifyOverlayOpened("in-game", "end-game"); }, "OverlayOpened(in-game,end-game)"},
        {[&] { bus.NotifyOverlayClosed("in-game", "end-game"); }, "OverlayClosed(in-game,end-game)"},
        {[&] { bus.NotifyPopupOpened("main-menu", "settings"); }, "PopupOpened(main-menu,settings)"},
        {[&] { bus.NotifyPopupClosed("main-menu", "settings"); }, "PopupClosed(main-menu,settings)"},
        {[&] { bus.NotifySettingsChanged("sound", "on", "off"); }, "SettingsChanged(sound,on,off)"},
        {[&] { bus.NotifyButtonClicked("play_button", "main-menu"); }, "ButtonClicked(play_button,main-menu)"},
        {[&] { bus.NotifyRollRequested(); }, "RollRequested()"},
        {[&] { bus.NotifyScoreRequested(); }, "ScoreRequested()"},
        {[&] { bus.NotifyRerollRequested(); }, "RerollRequested()"},
        {[&] { bus.NotifyTileToggled(11); }, "TileToggled(11)"},
        {[&] { bus.NotifyBackRequested(); }, "BackRequested()"},
        {[&] { bus.NotifyDiceRollCompleted(2, 6); }, "DiceRollCompleted(2,6)"},
        {[&] { bus.NotifyDiceSelectionChanged(3); }, "DiceSelectionChanged(3)"},
    };
    for (const auto& [notify, expected] : table) {
        // Cleared for each row, so the comparison with a list of one entry also fails when a
        // publication calls a second handler or calls its own twice.
        r.Calls.clear();
        notify();
        EXPECT_EQ(r.Calls, std::vector<std::string>{expected});
    }
}

}  // namespace
