/*
 * Checks the conversion between a game model and the flat record it is saved in. Writing goes
 * through the record's setters, which announce their field and mark the record dirty; reading
 * builds a new model and returns it in an optional. Missing or short data is filled in with the
 * model's defaults, while values that are out of range or contradict each other give a warning and
 * an empty result. The tests start from a record that counts as loaded, apart from the last one,
 * which shows what reading does without that.
 */
#include "core/save/MOXSaveHelper.h"

#include "engine/core/Log.h"
#include "save/records/MOXInGameStateData.h"
#include "save/records/SaveRecordTools.h"

#include <gtest/gtest.h>

#include <functional>

namespace ZAV::Runtime::Core {
namespace {

using SaveSystem::ESaveDataFields;
using SaveSystem::MOXInGameStateData;

// Copying even a default record this way makes the target count as loaded, so its getters return
// what is stored. A plain MOXInGameStateData{} would log an error per getter instead.
MOXInGameStateData LoadedRecord() {
    MOXInGameStateData record;
    SaveSystem::CopyLoadedRecord(MOXInGameStateData{}, record);
    return record;
}

// The order of the setters is part of what is checked, and so is the fact that a field is
// announced even for a fresh model, where round and phase are still 0. A newly saved field has to
// be added to this list.
TEST(MOXSaveHelper, WritingAFreshModelCallsTheSeventeenSettersInOrder) {
    MOXInGameStateData record = LoadedRecord();
    std::vector<ESaveDataFields> seen;
    auto subscription = SaveSystem::OnSaveValueChanged.Subscribe(
        [&](SaveSystem::ESaveDataTypes, ESaveDataFields field) { seen.push_back(field); });
    MOXSaveHelper::WriteToSaveData(MOXGameModel{}, record);

    using F = ESaveDataFields;
    EXPECT_EQ(
        seen,
        (std::vector<F>{
            F::MOXInGameState_SaveStateType, F::MOXInGameState_CurrentRound, F::MOXInGameState_Phase,
            F::MOXInGameState_ActivePlayerIndex, F::MOXInGameState_FirstPlayerIndex, F::MOXInGameState_LastDiceRoll,
            F::MOXInGameState_PlayerOpenTiles, F::MOXInGameState_PlayerRoundScore, F::MOXInGameState_PlayerTotalScore,
            F::MOXInGameState_PlayerName, F::MOXInGameState_PlayerAvatarIndex, F::MOXInGameState_OpponentOpenTiles,
            F::MOXInGameState_OpponentRoundScore, F::MOXInGameState_OpponentTotalScore, F::MOXInGameState_OpponentName,
            F::MOXInGameState_OpponentAvatarIndex, F::MOXInGameState_RemainingDiceValue}));
    EXPECT_TRUE(record.IsDirty);
    EXPECT_EQ(record.SaveStateType, 1);
    EXPECT_EQ(record.CurrentRound, 0);
    EXPECT_EQ(record.Phase, 0);
    EXPECT_EQ(record.LastDiceRoll, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(record.PlayerOpenTiles, std::vector<int32_t>(12, 1));
    EXPECT_EQ(record.OpponentOpenTiles, std::vector<int32_t>(12, 1));
}

TEST(MOXSaveHelper, AMidMatchModelRoundTripsExceptItsRoundCount) {
    MOXGameModel model;
    // TotalRounds has no field in the record. Setting 1, which differs from the 3 that comes back,
    // makes the loss visible.
    model.TotalRounds = 1;
    model.CurrentRound = 2;
    model.Phase = ETurnPhase::WaitingForBustedDecision;
    model.ActivePlayerIndex = 1;
    model.FirstPlayerIndex = 1;
    model.LastDiceRoll = {6, 5};
    model.RemainingDiceValue = 4;
    // CloseTile counts from 0, so these two calls close the first and the last of the twelve
    // tiles, and both ends of the stored list become 0.
    model.Player().CloseTile(0);
    model.Player().CloseTile(11);
    model.Player().RoundScore = 13;
    model.Player().TotalScore = 40;
    // An empty name is a value and comes back as such; the default name replaces only an absent
    // one.
    model.Player().Name = "";
    model.Player().AvatarIndex = 3;
    model.Opponent().CloseTile(6);
    model.Opponent().TotalScore = 22;
    model.Opponent().Name = "Ada";
    model.Opponent().AvatarIndex = 7;

    MOXInGameStateData record = LoadedRecord();
    MOXSaveHelper::WriteToSaveData(model, record);
    EXPECT_EQ(record.PlayerOpenTiles, (std::vector<int32_t>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));

    const std::optional<MOXGameModel> read = MOXSaveHelper::ReadFromSaveData(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->TotalRounds, 3);
    EXPECT_EQ(read->CurrentRound, 2);
    EXPECT_EQ(read->Phase, ETurnPhase::WaitingForBustedDecision);
    EXPECT_EQ(read->ActivePlayerIndex, 1);
    EXPECT_EQ(read->FirstPlayerIndex, 1);
    EXPECT_EQ(read->LastDiceRoll, (std::vector<int32_t>{6, 5}));
    EXPECT_EQ(read->RemainingDiceValue, 4);
    for (const auto* side : {&model.Player(), &model.Opponent()}) {
        const MOXPlayerState& back = side == &model.Player() ? read->Player() : read->Opponent();
        EXPECT_EQ(back.OpenTiles, side->OpenTiles);
        EXPECT_EQ(back.RoundScore, side->RoundScore);
        EXPECT_EQ(back.TotalScore, side->TotalScore);
        EXPECT_EQ(back.Name, side->Name);
        EXPECT_EQ(back.AvatarIndex, side->AvatarIndex);
    }
}

TEST(MOXSaveHelper, ShortOrAbsentListsAndNamesReadAsTheModelsDefaults) {
    MOXInGameStateData record = LoadedRecord();
    // Fewer than two dice make the whole roll unusable, so it reads as {0, 0} and not as {3, 0}.
    // The match still passes validation because its remainder is 0 as well.
    record.LastDiceRoll = std::vector<int32_t>{3};
    // The list covers tiles 1 to 3 and closes the first two. The nine missing entries count as
    // open, which gives 78 - (1 + 2) = 75.
    record.PlayerOpenTiles = std::vector<int32_t>{0, 0, 1};
    record.OpponentOpenTiles.reset();
    record.OpponentName.reset();
    auto read = MOXSaveHelper::ReadFromSaveData(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->LastDiceRoll, (std::vector<int32_t>{0, 0}));
    EXPECT_FALSE(read->Player().OpenTiles[0]);
    EXPECT_FALSE(read->Player().OpenTiles[1]);
    EXPECT_EQ(read->Player().GetOpenTilesSum(), 78 - 3);
    EXPECT_EQ(read->Opponent().GetOpenTilesSum(), 78);
    EXPECT_EQ(read->Opponent().Name, "Opponent");

    record.LastDiceRoll = std::vector<int32_t>{4, 2, 5};
    read = MOXSaveHelper::ReadFromSaveData(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->LastDiceRoll, (std::vector<int32_t>{4, 2}));
}

// The cases alter one valid match with dice 4 and 5, sum 9, and a remainder of 3. A remainder of 9
// is still accepted, 10 is not.
TEST(MOXSaveHelper, AnImpossibleSavedMatchIsReportedAndNotResumed) {
    struct Case {
        const char* what;
        std::function<void(MOXInGameStateData&)> spoil;
        bool usable;
    };
    const std::vector<Case> cases = {
        {"a valid paused match", [](MOXInGameStateData&) {}, true},
        {"no roll yet",
         [](MOXInGameStateData& r) {
             r.LastDiceRoll = std::vector<int32_t>{0, 0};
             r.RemainingDiceValue = 0;
         },
         true},
        {"remainder equal to the dice sum", [](MOXInGameStateData& r) { r.RemainingDiceValue = 9; }, true},
        {"active player 2", [](MOXInGameStateData& r) { r.ActivePlayerIndex = 2; }, false},
        {"active player -1", [](MOXInGameStateData& r) { r.ActivePlayerIndex = -1; }, false},
        {"first player 5", [](MOXInGameStateData& r) { r.FirstPlayerIndex = 5; }, false},
        {"die of 7",
         [](MOXInGameStateData& r) {
             r.LastDiceRoll = std::vector<int32_t>{7, 2};
         },
         false},
        {"die of 0 beside a real die",
         [](MOXInGameStateData& r) {
             // The sum of 4 still covers the remainder of 3. The refusal is due to the zero next
             // to a rolled die, as zeros are accepted only as a pair.
             r.LastDiceRoll = std::vector<int32_t>{0, 4};
         },
         false},
        {"negative die",
         [](MOXInGameStateData& r) {
             // -3 + 6 = 3 equals the remainder, so a check of the sum alone would let this roll
             // pass.
             r.LastDiceRoll = std::vector<int32_t>{-3, 6};
         },
         false},
        {"remainder above the dice sum", [](MOXInGameStateData& r) { r.RemainingDiceValue = 10; }, false},
        {"negative remainder", [](MOXInGameStateData& r) { r.RemainingDiceValue = -1; }, false},
        {"remainder without a roll", [](MOXInGameStateData& r) { r.LastDiceRoll.reset(); }, false},
        {"phase 10", [](MOXInGameStateData& r) { r.Phase = 10; }, false},
        {"phase -1", [](MOXInGameStateData& r) { r.Phase = -1; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MOXInGameStateData record = LoadedRecord();
        record.SaveStateType = 1;
        record.Phase = static_cast<int32_t>(ETurnPhase::WaitingForTileSelection);
        record.ActivePlayerIndex = 1;
        record.LastDiceRoll = std::vector<int32_t>{4, 5};
        record.RemainingDiceValue = 3;
        c.spoil(record);
        Engine::LogCapture log;
        EXPECT_EQ(MOXSaveHelper::ReadFromSaveData(record).has_value(), c.usable);
        EXPECT_EQ(log.Count(Engine::LogKind::Warning), c.usable ? 0u : 1u);
        if (!c.usable) {
            EXPECT_TRUE(log.ContainsSubstring(Engine::LogKind::Warning, "[MOXSaveHelper] The saved match is invalid"));
        }
    }
}

// An unloaded record does not give an empty result but a match made of defaults, so the optional
// cannot tell a caller that nothing was loaded. That has to be asked before reading.
TEST(MOXSaveHelper, AnUnloadedRecordGivesTheDefaultMatchWithOneErrorPerGetter) {
    MOXInGameStateData record;
    Engine::LogCapture log;
    auto read = MOXSaveHelper::ReadFromSaveData(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Phase, ETurnPhase::DeterminingOrder);
    EXPECT_EQ(read->Player().Name, "Player");
    EXPECT_EQ(read->Opponent().Name, "Opponent");
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "CurrentRound is not loaded yet! Returning default value."));
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 16u);  // every field but SaveStateType is read
}

}  // namespace
}  // namespace ZAV::Runtime::Core
