/*
 * Checks how gold is spent and earned and how dice faces are owned, bought and equipped. Both
 * services work on the same player record: the dice service has the balance service take the
 * price, then adds the face to the record and selects it. Changes are announced on an event bus,
 * and many tests compare the complete list of events and log lines, so order and silence count as
 * well. Without a player record, a bus or a dice library the services must refuse or give neutral
 * answers instead of failing. The last test builds them through the dependency container.
 */
#include "config/DiceLibrarySO.h"
#include "core/services/BalanceService.h"
#include "core/services/DiceService.h"
#include "engine/core/Log.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/Scope.h"
#include "events/EventBus.h"
#include "save/records/MOXPlayerDataData.h"
#include "save/records/SaveRecordTools.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace ZAV::Runtime::Core;
using namespace ZAV::Runtime::Services;
using Engine::LogCapture;
using Engine::LogKind;
using Engine::LogLine;
using ZAV::SaveSystem::MOXPlayerDataData;

constexpr int64_t INT64_TOP = std::numeric_limits<int64_t>::max();
constexpr int32_t INT32_TOP = std::numeric_limits<int32_t>::max();

// Every economy event, in the order it was published.
struct EventJournal : IBalanceUpdatedHandler,
                      ISpendVirtualCurrencyHandler,
                      IEarnVirtualCurrencyHandler,
                      IDiceSelectionChangedHandler {
    // The four event kinds end up in one list, which is what makes the order between them
    // testable. The bus is given this object's address, so the journal has to stay alive and in
    // place while events are published.
    explicit EventJournal(EventBus& bus) {
        bus.Subscribe<IBalanceUpdatedHandler>(this);
        bus.Subscribe<ISpendVirtualCurrencyHandler>(this);
        bus.Subscribe<IEarnVirtualCurrencyHandler>(this);
        bus.Subscribe<IDiceSelectionChangedHandler>(this);
    }
    void OnBalanceUpdated(int64_t balance) override { events.push_back("balance " + std::to_string(balance)); }
    void OnSpendVirtualCurrency(const std::string& item, const std::string& currency, int32_t value) override {
        events.push_back("spend " + item + " " + currency + " " + std::to_string(value));
    }
    void OnEarnVirtualCurrency(const std::string& item, const std::string& currency, int32_t value) override {
        events.push_back("earn " + item + " " + currency + " " + std::to_string(value));
    }
    void OnDiceSelectionChanged(int32_t index) override { events.push_back("selected " + std::to_string(index)); }
    std::vector<std::string> events;
};

std::shared_ptr<MOXPlayerDataData> LoadedPlayer(int64_t gold) {
    auto player = std::make_shared<MOXPlayerDataData>();
    // The copy has to come before the gold is set, as it would overwrite it with the default.
    ZAV::SaveSystem::CopyLoadedRecord(MOXPlayerDataData{}, *player);
    player->SetGold(gold);
    return player;
}

class EconomyTest : public ::testing::Test {
protected:
    std::shared_ptr<EventBus> bus = std::make_shared<EventBus>();
    EventJournal journal{*bus};
    LogCapture log;
};

struct SpendCase {
    int64_t gold;
    int64_t amount;
    bool spent;
    int64_t goldAfter;
    std::vector<std::string> events;
    std::vector<LogLine> lines;
};

// A refusal leaves the gold alone and publishes nothing. Too little gold is a normal answer
// without a log line, while an amount of 0 or less is warned about. On success the new balance is
// announced before the spend, so a handler of the spend event can count on the balance having gone
// out.
TEST_F(EconomyTest, TrySpendTakesOnlyWhatIsThereAndReportsBalanceThenSpend) {
    const std::vector<SpendCase> cases = {
        {100, 100, true, 0, {"balance 0", "spend reroll gold 100"}, {}},
        {100, 40, true, 60, {"balance 60", "spend reroll gold 40"}, {}},
        {100, 101, false, 100, {}, {}},
        {100,
         0,
         false,
         100,
         {},
         {{LogKind::Warning, "[BalanceService] TrySpend called with non-positive amount (0)."}}},
        {100,
         -5,
         false,
         100,
         {},
         {{LogKind::Warning, "[BalanceService] TrySpend called with non-positive amount (-5)."}}},
        // The 32-bit spend report saturates instead of wrapping.
        {INT64_TOP,
         5'000'000'000,
         true,
         INT64_TOP - 5'000'000'000,
         {"balance " + std::to_string(INT64_TOP - 5'000'000'000), "spend reroll gold " + std::to_string(INT32_TOP)},
         {}},
    };
    for (const auto& c : cases) {
        auto player = LoadedPlayer(c.gold);
        BalanceService balance(player, bus);
        // Journal and log belong to the fixture and would otherwise carry over the entries of the
        // row before.
        journal.events.clear();
        log.Clear();
        EXPECT_EQ(balance.TrySpend(c.amount, "reroll"), c.spent) << c.gold << " - " << c.amount;
        EXPECT_EQ(player->GetGold(), c.goldAfter) << c.gold << " - " << c.amount;
        EXPECT_EQ(journal.events, c.events) << c.gold << " - " << c.amount;
        EXPECT_EQ(log.Lines(), c.lines) << c.gold << " - " << c.amount;
    }
}

// Adding 0 is ignored without a log line, in contrast to spending 0. The limit itself can be
// reached: INT64_TOP - 5 plus 5 is accepted, while INT64_TOP - 1 plus 2 is refused as a whole and
// not cut to fit. An amount of 3,000,000,000 is stored in full, but its earn event carries
// INT32_TOP, 2,147,483,647.
TEST_F(EconomyTest, AddEarnsPositiveAmountsAndRefusesNegativesAndOverflow) {
    const std::vector<SpendCase> cases = {
        {10, 5, true, 15, {"balance 15", "earn end_game_claim gold 5"}, {}},
        {10, 0, false, 10, {}, {}},
        {10,
         -5,
         false,
         10,
         {},
         {{LogKind::Warning, "[BalanceService] Add called with negative amount (-5); call TrySpend instead."}}},
        {INT64_TOP - 5, 5, true, INT64_TOP, {"balance " + std::to_string(INT64_TOP), "earn end_game_claim gold 5"}, {}},
        {INT64_TOP - 1,
         2,
         false,
         INT64_TOP - 1,
         {},
         {{LogKind::Warning, "[BalanceService] Add of 2 to balance " + std::to_string(INT64_TOP - 1) +
                                 " would overflow; balance left unchanged."}}},
        {0,
         3'000'000'000,
         true,
         3'000'000'000,
         {"balance 3000000000", "earn end_game_claim gold " + std::to_string(INT32_TOP)},
         {}},
    };
    for (const auto& c : cases) {
        auto player = LoadedPlayer(c.gold);
        BalanceService balance(player, bus);
        journal.events.clear();
        log.Clear();
        balance.Add(c.amount, "end_game_claim");
        EXPECT_EQ(player->GetGold(), c.goldAfter) << c.gold << " + " << c.amount;
        EXPECT_EQ(journal.events, c.events) << c.gold << " + " << c.amount;
        EXPECT_EQ(log.Lines(), c.lines) << c.gold << " + " << c.amount;
    }
}

// Four calls but three warnings: publishing adds no warning of its own and announces a balance of
// 0.
TEST_F(EconomyTest, BalanceWithoutAPlayerRecordWarnsAndStaysNeutral) {
    BalanceService balance(nullptr, bus);
    EXPECT_EQ(balance.GetBalance(), 0);
    EXPECT_FALSE(balance.TrySpend(5));
    balance.Add(5);
    balance.PublishBalanceUpdated();
    EXPECT_EQ(log.Lines(),
              (std::vector<LogLine>{
                  {LogKind::Warning, "[BalanceService] PlayerData is not resolved; returning zero balance."},
                  {LogKind::Warning, "[BalanceService] PlayerData is not resolved; cannot spend."},
                  {LogKind::Warning, "[BalanceService] PlayerData is not resolved; cannot add balance."}}));
    EXPECT_EQ(journal.events, (std::vector<std::string>{"balance 0"}));
}

TEST_F(EconomyTest, PublishingTheBalanceReportsTheRecordOrTheGivenFigure) {
    BalanceService balance(LoadedPlayer(42), bus);
    balance.PublishBalanceUpdated();
    balance.PublishBalanceUpdated(7);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"balance 42", "balance 7"}));

    BalanceService silent(LoadedPlayer(42), nullptr);  // without a bus nothing is announced, nothing breaks
    EXPECT_TRUE(silent.TrySpend(2));
    silent.Add(1);
    silent.PublishBalanceUpdated();
    EXPECT_EQ(silent.GetBalance(), 41);
}

// Faces: 0 free, 1 at 100, 2 at 250, 3 free through a negative price.
std::shared_ptr<const DiceLibrarySO> Library() {
    // A face is known by its position in this list, and the last value is its price in gold. The
    // 100 gold of the fixture below therefore pays for face 1 exactly and falls short of face 2.
    return std::make_shared<DiceLibrarySO>(
        std::vector<DiceInfo>{{"m0", "t0", 0}, {"m1", "t1", 100}, {"m2", "t2", 250}, {"m3", "t3", -1}});
}

class DiceServiceTest : public EconomyTest {
protected:
    // Setting the library also changes the record: it adds the free faces, so the tests here start
    // with {0, 3} as owned.
    void SetUp() override { dice.SetLibrary(Library()); }

    std::shared_ptr<MOXPlayerDataData> player = LoadedPlayer(100);
    std::shared_ptr<BalanceService> balance = std::make_shared<BalanceService>(player, bus);
    // Built from player and balance, so it has to stay declared after them.
    DiceService dice{player, balance, bus};
};

// Faces already in the record keep their place, and missing free ones are added behind them by
// index: {2} becomes {2, 0, 3}. An absent list is treated like an empty one.
TEST(DiceServiceLibrary, SetLibraryRecordsEveryFreeFaceAsOwnedOnce) {
    const std::vector<std::pair<std::optional<std::vector<int32_t>>, std::vector<int32_t>>> cases = {
        {std::vector<int32_t>{}, {0, 3}},
        {std::nullopt, {0, 3}},
        {std::vector<int32_t>{2}, {2, 0, 3}},
        {std::vector<int32_t>{3, 0}, {3, 0}},
    };
    for (const auto& [before, after] : cases) {
        auto player = LoadedPlayer(0);
        player->SetPurchasedDiceIndices(before);
        // The setter above marks the record dirty, so the flag is reset to show what SetLibrary
        // does by itself.
        player->IsDirty = false;
        DiceService dice(player, nullptr, nullptr);
        dice.SetLibrary(Library());
        EXPECT_EQ(player->GetPurchasedDiceIndices(), after);
        // An absent list is tested first, as it must not be dereferenced, and counts as changed.
        // For {3, 0} nothing is added and the flag stays false.
        EXPECT_EQ(player->IsDirty, !before || *before != after) << "the record is stored only when a face was added";
    }
}

TEST_F(DiceServiceTest, OwnershipPriceAndAffordabilityPerFace) {
    player->SetPurchasedDiceIndices(std::vector<int32_t>{2});  // bought face 2; the free faces are not listed
    struct FaceCase {
        int32_t index;
        bool free, purchased, affordable;
    };
    // With 100 gold, face 1 is affordable at exactly its price. Face 2 is owned but costs 250,
    // which shows that owning and affording are separate answers. The indices -1 and 4 lie just
    // outside the library and get false for all three questions.
    const std::vector<FaceCase> cases = {
        {-1, false, false, false}, {0, true, true, true}, {1, false, false, true},
        {2, false, true, false},   {3, true, true, true}, {4, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dice.IsFree(c.index), c.free) << c.index;
        EXPECT_EQ(dice.IsPurchased(c.index), c.purchased) << c.index;
        EXPECT_EQ(dice.CanAfford(c.index), c.affordable) << c.index;
    }
    player->SetGold(0);
    EXPECT_TRUE(dice.CanAfford(0)) << "a free face is affordable at a balance of 0";
    EXPECT_EQ(dice.AllDice().size(), 4u);
    EXPECT_TRUE(DiceService(player, balance, bus).AllDice().empty()) << "no library, no dice";
}

// The gold is taken and reported before the selection is announced, so a handler of the selection
// event finds the purchase paid.
TEST_F(DiceServiceTest, BuyingAFaceSpendsRecordsAndEquipsInThatOrder) {
    EXPECT_TRUE(dice.TryPurchaseAndEquip(1));  // costs exactly the whole balance
    EXPECT_EQ(journal.events, (std::vector<std::string>{"balance 0", "spend dice_skin gold 100", "selected 1"}));
    EXPECT_EQ(player->GetGold(), 0);
    EXPECT_EQ(player->GetPurchasedDiceIndices(), (std::vector<int32_t>{0, 3, 1}));
    EXPECT_EQ(dice.SelectedDiceIndex(), 1);
    EXPECT_TRUE(dice.IsSelected(1));
    EXPECT_FALSE(dice.IsSelected(0));

    journal.events.clear();
    EXPECT_TRUE(dice.TryPurchaseAndEquip(0));  // owned: no spend
    // Face 1 could not be paid for with a balance of 0, so this succeeds only because ownership is
    // checked before the price.
    EXPECT_TRUE(dice.TryPurchaseAndEquip(1));
    EXPECT_EQ(journal.events, (std::vector<std::string>{"selected 0", "selected 1"}));
    EXPECT_EQ(player->GetPurchasedDiceIndices(), (std::vector<int32_t>{0, 3, 1}));
    EXPECT_TRUE(log.Lines().empty());
}

// Three grounds for a refusal: too little gold, an index outside the library, and no library at
// all. In the last case even face 0 is refused, although the record lists it as owned.
TEST_F(DiceServiceTest, RefusedPurchasesChangeNothing) {
    player->SetGold(249);  // one below face 2
    for (int32_t index : {2, 4, -1}) {
        EXPECT_FALSE(dice.TryPurchaseAndEquip(index)) << index;
    }
    DiceService noLibrary(player, balance, bus);
    EXPECT_FALSE(noLibrary.TryPurchaseAndEquip(0));

    EXPECT_EQ(player->GetGold(), 249);
    EXPECT_EQ(player->GetPurchasedDiceIndices(), (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(player->GetSelectedDiceIndex(), 0);
    EXPECT_TRUE(journal.events.empty());
}

TEST_F(DiceServiceTest, EquippingAFaceNotOwnedOnlyWarns) {
    dice.Equip(2);
    EXPECT_EQ(log.Lines(),
              (std::vector<LogLine>{{LogKind::Warning, "[DiceService] Cannot equip dice 2: not purchased."}}));
    EXPECT_TRUE(journal.events.empty());
    EXPECT_EQ(player->GetSelectedDiceIndex(), 0);

    dice.Equip(3);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"selected 3"}));

    DiceService noBus(player, balance, nullptr);
    noBus.SetLibrary(Library());
    // Face 3 is selected at this point, so reading 0 afterwards proves that the selection is
    // stored without a bus.
    noBus.Equip(0);
    EXPECT_EQ(player->GetSelectedDiceIndex(), 0);
}

TEST_F(EconomyTest, DiceWithoutAPlayerRecordWarnAndGiveNeutralAnswers) {
    // The balance service has gold of its own: a purchase must still not spend it.
    auto wallet = LoadedPlayer(1000);
    auto balance = std::make_shared<BalanceService>(wallet, bus);
    DiceService dice(nullptr, balance, bus);
    dice.SetLibrary(Library());

    // The fallback is 0, yet IsSelected(0) below is false: without a record no face counts as
    // selected.
    EXPECT_EQ(dice.SelectedDiceIndex(), 0);
    EXPECT_TRUE(dice.IsPurchased(0)) << "free faces need no record";
    EXPECT_FALSE(dice.IsPurchased(1));
    EXPECT_FALSE(dice.IsSelected(0));
    EXPECT_FALSE(dice.TryPurchaseAndEquip(1));
    // Even a free face is refused, as there is no record to hold the selection.
    EXPECT_FALSE(dice.TryPurchaseAndEquip(0));
    dice.Equip(0);

    EXPECT_EQ(wallet->GetGold(), 1000);
    EXPECT_TRUE(journal.events.empty());
    // The messages follow the order of the calls. IsPurchased(0) adds none, since a free face is
    // recognized by its price, and the two refused purchases give the same line twice.
    EXPECT_EQ(log.Messages(LogKind::Warning),
              (std::vector<std::string>{
                  "[DiceService] PlayerData is not resolved; cannot record the free dice as owned.",
                  "[DiceService] PlayerData is not resolved; returning dice 0 as selected.",
                  "[DiceService] PlayerData is not resolved; cannot tell purchased dice.",
                  "[DiceService] PlayerData is not resolved; cannot tell the selected dice.",
                  "[DiceService] PlayerData is not resolved; cannot purchase or equip dice.",
                  "[DiceService] PlayerData is not resolved; cannot purchase or equip dice.",
                  "[DiceService] PlayerData is not resolved; cannot equip dice.",
              }));
}

}  // namespace

namespace {

// A player record that is not registered must not keep the container from building the services;
// they then run without one and warn.
TEST(EconomyComposition, TheContainerBuildsBothServicesWithOrWithoutAPlayerRecord) {
    for (bool withRecord : {true, false}) {
        Engine::ContainerBuilder builder;
        builder.Register<EventBus>().AsSelf();
        if (withRecord) builder.RegisterInstance(LoadedPlayer(300)).As<ZAV::SaveSystem::IMOXPlayerDataData>();
        builder.Register<BalanceService>().As<IBalanceService>();
        // Registered under both types, so that the library set on the concrete service is there
        // when the purchase goes through the interface. This relies on both types resolving to the
        // same object.
        builder.Register<DiceService>().As<IDiceService>().AsSelf();
        Engine::Scope scope = Engine::Scope::Build(std::move(builder));
        LogCapture log;

        auto& resolver = scope.GetResolver();
        resolver.Resolve<DiceService>()->SetLibrary(Library());
        auto dice = resolver.Resolve<IDiceService>();
        EXPECT_EQ(dice->TryPurchaseAndEquip(2), withRecord);
        // 300 - 250 = 50: the purchase was paid from the same record that is asked here. Without a
        // record the purchase is refused and the balance reads 0.
        EXPECT_EQ(resolver.Resolve<IBalanceService>()->GetBalance(), withRecord ? 50 : 0);
        EXPECT_EQ(log.Count(LogKind::Warning) > 0, !withRecord);
    }
}

}  // namespace
