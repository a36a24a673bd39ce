/*
 * Exercises the six save records in memory, without files or a service. CopyLoadedRecord is the
 * step that turns a record from unloaded to loaded: before it, getters log an error and answer the
 * zero of their type, afterwards they answer the stored value. Setters store, mark the record
 * dirty and raise OnSaveValueChanged, which is shared by all records, so the tests subscribe only
 * once the preparation is done. Tables of lambdas run the same checks over fields of different
 * types.
 */
#include "save/records/SaveRecordTools.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace ZAV::SaveSystem {
namespace {

using Engine::LogCapture;
using Engine::LogKind;

// One instance of each record, freshly built and unloaded until LoadDefaults is called, so that a
// table entry can pick the record it needs.
struct AllRecords {
    SessionDataData session;
    ShopData shop;
    MOXAppSettingsData settings;
    MOXInGameStateData inGame;
    MOXPlayerDataData player;
    MOXStatisticsData statistics;

    // Copies a default-constructed record over each member, which is the same path a real load
    // takes, so the records count as loaded and hold their defaults.
    void LoadDefaults() {
        CopyLoadedRecord(SessionDataData{}, session);
        CopyLoadedRecord(ShopData{}, shop);
        CopyLoadedRecord(MOXAppSettingsData{}, settings);
        CopyLoadedRecord(MOXInGameStateData{}, inGame);
        CopyLoadedRecord(MOXPlayerDataData{}, player);
        CopyLoadedRecord(MOXStatisticsData{}, statistics);
    }
};

// A getter read through its interface: its field name, what it answers before and after the load.
struct GetterCase {
    const char* field;
    // Must call the getter exactly once, because the test expects exactly one log line from it.
    std::function<bool(AllRecords&)> answersZero;
    std::function<bool(AllRecords&)> answersDefault;
};

// Level shows the difference best: unloaded it answers 0, loaded it answers its default 1. For
// Gold, WonLastSession and TotalZenrunCount both answers are equal, so there only the log line
// tells the two states apart. Optional fields answer none before the load and a real value,
// possibly an empty list, after it.
std::vector<GetterCase> GetterCases() {
    return {
        {"Level", [](AllRecords& r) { return static_cast<IMOXPlayerDataData&>(r.player).GetLevel() == 0; },
         [](AllRecords& r) { return static_cast<IMOXPlayerDataData&>(r.player).GetLevel() == 1; }},
        {"Gold", [](AllRecords& r) { return r.player.GetGold() == 0; },
         [](AllRecords& r) { return r.player.GetGold() == 0; }},
        {"PlayerName", [](AllRecords& r) { return !r.player.GetPlayerName().has_value(); },
         [](AllRecords& r) { return r.player.GetPlayerName() == "Player"; }},
        {"PurchasedDiceIndices", [](AllRecords& r) { return !r.player.GetPurchasedDiceIndices().has_value(); },
         [](AllRecords& r) { return r.player.GetPurchasedDiceIndices() == std::vector<int32_t>{}; }},
        {"Sound", [](AllRecords& r) { return !static_cast<IMOXAppSettingsData&>(r.settings).GetSound(); },
         [](AllRecords& r) { return r.settings.GetSound(); }},
        {"Haptic", [](AllRecords& r) { return !r.settings.GetHaptic(); },
         [](AllRecords& r) { return r.settings.GetHaptic(); }},
        {"PromoItems", [](AllRecords& r) { return !static_cast<IShopData&>(r.shop).GetPromoItems().has_value(); },
         [](AllRecords& r) { return r.shop.GetPromoItems() == std::vector<PromoItemData>{}; }},
        {"OpponentName", [](AllRecords& r) { return !r.inGame.GetOpponentName().has_value(); },
         [](AllRecords& r) { return r.inGame.GetOpponentName() == "Opponent"; }},
        {"LastDiceRoll", [](AllRecords& r) { return !r.inGame.GetLastDiceRoll().has_value(); },
         [](AllRecords& r) { return r.inGame.GetLastDiceRoll() == std::vector<int32_t>{}; }},
        {"WonLastSession", [](AllRecords& r) { return !r.session.GetWonLastSession(); },
         [](AllRecords& r) { return !r.session.GetWonLastSession(); }},
        {"TotalZenrunCount", [](AllRecords& r) { return r.statistics.GetTotalZenrunCount() == 0; },
         [](AllRecords& r) { return r.statistics.GetTotalZenrunCount() == 0; }},
    };
}

TEST(SaveRecords, GettersAnswerTheTypesZeroAndLogUntilLoadedThenTheDefaults) {
    for (const auto& c : GetterCases()) {
        SCOPED_TRACE(c.field);
        // Built anew for every case, since a loaded record does not go back to being unloaded
        // here.
        AllRecords records;
        {
            // The inner block ends this capture before the defaults are loaded, and a new capture
            // then watches the loaded getter alone.
            LogCapture log;
            EXPECT_TRUE(c.answersZero(records));
            EXPECT_EQ(log.Lines(),
                      (std::vector<Engine::LogLine>{
                          {LogKind::Error, std::string(c.field) + " is not loaded yet! Returning default value."}}));
        }
        records.LoadDefaults();
        LogCapture log;
        EXPECT_TRUE(c.answersDefault(records));
        EXPECT_TRUE(log.Lines().empty());
    }
}

// A setter called through its interface and the notification it must raise.
struct SetterCase {
    const char* field;
    std::function<void(AllRecords&)> set;
    // Returns a reference so that IsDirty is read from the live record. The lambdas in the table
    // spell out their return type for this reason: without it they would return a copy.
    std::function<const BaseSaveData&(AllRecords&)> record;
    ESaveDataTypes kind;
    // The number behind the enum value. Comparing numbers means that reordering the enum makes the
    // test fail, even if every name still exists. 0 is a real field here, the one of PromoItems.
    int32_t fieldValue;
};

TEST(SaveRecords, SettersStoreMarkDirtyAndAnnounceRecordAndFieldEvenForAnUnchangedValue) {
    // Gold gets 5,000,000,000, which does not fit in 32 bits. Sound is already true after
    // LoadDefaults, so setting it to true again shows that an equal value still marks the record
    // dirty and notifies.
    const std::vector<SetterCase> cases = {
        {"Gold", [](AllRecords& r) { static_cast<IMOXPlayerDataData&>(r.player).SetGold(5'000'000'000); },
         [](AllRecords& r) -> const BaseSaveData& { return r.player; }, ESaveDataTypes::MOXPlayerData, 28},
        {"PlayerName", [](AllRecords& r) { r.player.SetPlayerName(SaveString{}); },
         [](AllRecords& r) -> const BaseSaveData& { return r.player; }, ESaveDataTypes::MOXPlayerData, 24},
        {"PurchasedDiceIndices",
         [](AllRecords& r) {
             r.player.SetPurchasedDiceIndices(std::vector<int32_t>{2, 0});
         },
         [](AllRecords& r) -> const BaseSaveData& { return r.player; }, ESaveDataTypes::MOXPlayerData, 32},
        {"PromoItems",
         [](AllRecords& r) {
             static_cast<IShopData&>(r.shop).SetPromoItems(std::vector<PromoItemData>{{"daily", "", 3}});
         },
         [](AllRecords& r) -> const BaseSaveData& { return r.shop; }, ESaveDataTypes::Shop, 0},
        {"LastSessionOpponentScore", [](AllRecords& r) { r.session.SetLastSessionOpponentScore(-7); },
         [](AllRecords& r) -> const BaseSaveData& { return r.session; }, ESaveDataTypes::SessionData, 3},
        {"Sound (unchanged)", [](AllRecords& r) { r.settings.SetSound(true); },
         [](AllRecords& r) -> const BaseSaveData& { return r.settings; }, ESaveDataTypes::MOXAppSettings, 4},
        {"OpponentAvatarIndex", [](AllRecords& r) { r.inGame.SetOpponentAvatarIndex(4); },
         [](AllRecords& r) -> const BaseSaveData& { return r.inGame; }, ESaveDataTypes::MOXInGameState, 23},
        {"TotalZenrunCount", [](AllRecords& r) { r.statistics.SetTotalZenrunCount(1); },
         [](AllRecords& r) -> const BaseSaveData& { return r.statistics; }, ESaveDataTypes::MOXStatistics, 38},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        AllRecords records;
        // Runs before the subscription, so whatever arrives in seen comes from the setter.
        records.LoadDefaults();
        std::vector<std::pair<ESaveDataTypes, ESaveDataFields>> seen;
        // Declared after seen and therefore destroyed before it, while the vector its handler
        // refers to still exists.
        auto subscription = OnSaveValueChanged.Subscribe(
            [&](ESaveDataTypes kind, ESaveDataFields field) { seen.emplace_back(kind, field); });
        c.set(records);
        EXPECT_TRUE(c.record(records).IsDirty);
        // An assertion rather than an expectation, because the next lines index the first element.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].first, c.kind);
        EXPECT_EQ(static_cast<int32_t>(seen[0].second), c.fieldValue);
    }
}

TEST(SaveRecords, SettersStoreTheValueTheGetterAnswers) {
    AllRecords records;
    records.LoadDefaults();
    // Above the 32-bit maximum of 2,147,483,647, so a narrowing anywhere between setter and getter
    // would change the value.
    records.player.SetGold(5'000'000'000);
    records.player.SetPlayerName(SaveString{});
    records.shop.SetPromoItems(std::vector<PromoItemData>{{"daily", "2026-01-01T00:00:00.0000000Z", 3}});
    EXPECT_EQ(records.player.GetGold(), 5'000'000'000);
    EXPECT_FALSE(records.player.GetPlayerName().has_value());
    EXPECT_EQ(records.shop.GetPromoItems()->at(0).ClaimCount, 3);
}

TEST(SaveRecords, ALoadOverwritesAnEarlierSetAndItsDirtyMarkAndAnnouncesNothing) {
    MOXPlayerDataData live;
    live.SetLevel(9);
    EXPECT_TRUE(live.IsDirty);
    // Reads the field itself, because GetLevel would answer 0 while the record is not loaded.
    EXPECT_EQ(live.Level, 9);

    // Stands for what was read from a file. Its fields are assigned directly, which leaves out the
    // dirty mark and the notification that the setters bring.
    MOXPlayerDataData read;
    read.Level = 4;
    read.PlayerName = std::nullopt;
    read.PurchasedDiceIndices = std::nullopt;
    int notifications = 0;
    // Subscribed after SetLevel, whose own notification must not be counted.
    auto subscription = OnSaveValueChanged.Subscribe([&](ESaveDataTypes, ESaveDataFields) { ++notifications; });
    CopyLoadedRecord(read, live);

    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(live.IsLoaded);
    EXPECT_FALSE(live.IsDirty);
    EXPECT_EQ(live.GetLevel(), 4);
    // A string read as none stays none; a list read as none becomes an empty list.
    EXPECT_FALSE(live.GetPlayerName().has_value());
    EXPECT_EQ(live.GetPurchasedDiceIndices(), std::vector<int32_t>{});
}

}  // namespace
}  // namespace ZAV::SaveSystem
