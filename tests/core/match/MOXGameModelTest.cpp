/*
 * Pins down the state of a match: phase numbers and names, the dice total, whose turn it is, the
 * change of rounds and the bust check. The model's fields are public, so the tests set them
 * directly and then ask the methods what follows from them. Sides are compared by address, since
 * the accessors must hand out the model's own player objects and not copies. A new round wipes
 * boards and round scores but leaves the totals alone.
 */
#include "core/match/MOXGameModel.h"

#include "TestBoards.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace ZAV::Runtime::Core;
using namespace MatchTestBoards;

namespace {

TEST(ETurnPhaseTest, NumbersAndNamesAreTheOnesInSaveFilesAndLogs) {
    struct Case {
        ETurnPhase phase;
        int32_t stored;
        std::string name;
    };
    // The numbers are spelled out because saved matches hold them: inserting or reordering an
    // enumerator would make an old file load as another phase. A new phase needs a number that is
    // not in this list.
    const std::vector<Case> cases = {
        {ETurnPhase::DeterminingOrder, 0, "DeterminingOrder"},
        {ETurnPhase::WaitingForRoll, 1, "WaitingForRoll"},
        {ETurnPhase::Rolling, 2, "Rolling"},
        {ETurnPhase::WaitingForTileSelection, 3, "WaitingForTileSelection"},
        {ETurnPhase::AIThinking, 4, "AIThinking"},
        {ETurnPhase::TurnEnded, 5, "TurnEnded"},
        {ETurnPhase::RoundEnded, 6, "RoundEnded"},
        {ETurnPhase::GameOver, 7, "GameOver"},
        {ETurnPhase::BustedAnimating, 8, "BustedAnimating"},
        {ETurnPhase::WaitingForBustedDecision, 9, "WaitingForBustedDecision"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int32_t>(c.phase), c.stored) << c.name;
        EXPECT_EQ(ToString(c.phase), c.name);
    }
    // A damaged save file can hold a number that names no phase; logs show it rather than crash.
    EXPECT_EQ(ToString(static_cast<ETurnPhase>(42)), "42");
}

TEST(MOXGameModelTest, ANewMatchWaitsBeforeItsFirstRound) {
    const MOXGameModel model;
    EXPECT_TRUE(model.Player().IsHuman());
    EXPECT_FALSE(model.Opponent().IsHuman());
    EXPECT_EQ(model.Phase, ETurnPhase::DeterminingOrder);
    EXPECT_LT(model.CurrentRound, model.TotalRounds);
    EXPECT_EQ(model.GetDiceTotal(), 0);
    EXPECT_FALSE(model.IsGameOver());
}

TEST(MOXGameModelTest, DiceTotalSumsTheLastRollAndIsZeroWithoutOne) {
    MOXGameModel model;
    model.LastDiceRoll = {4, 6};
    EXPECT_EQ(model.GetDiceTotal(), 10);
    model.LastDiceRoll.clear();
    EXPECT_EQ(model.GetDiceTotal(), 0);
    // A roll read back from a damaged save saturates rather than overflowing.
    model.LastDiceRoll = {std::numeric_limits<int32_t>::max(), 6};
    EXPECT_EQ(model.GetDiceTotal(), std::numeric_limits<int32_t>::max());
}

TEST(MOXGameModelTest, SidesFollowTheActiveAndFirstIndices) {
    MOXGameModel model;
    EXPECT_EQ(&model.GetActivePlayer(), &model.Player());
    EXPECT_EQ(&model.GetInactivePlayer(), &model.Opponent());
    model.ActivePlayerIndex = 1;
    EXPECT_EQ(&model.GetActivePlayer(), &model.Opponent());
    EXPECT_EQ(&model.GetInactivePlayer(), &model.Player());

    // ActivePlayerIndex is 1 by now and FirstPlayerIndex still 0, so the answer 1 shows that the
    // second side is worked out from who went first, not from whose turn it is.
    EXPECT_EQ(model.GetSecondPlayerIndex(), 1);
    model.FirstPlayerIndex = 1;
    EXPECT_EQ(model.GetSecondPlayerIndex(), 0);
}

TEST(MOXGameModelTest, ResetForNewRoundReopensBothBoardsAndKeepsTotals) {
    MOXGameModel model;
    model.CurrentRound = 2;
    for (MOXPlayerState* side : {&model.Player(), &model.Opponent()}) {
        // CloseTile takes indices, so 4 and 6 shut tiles 5 and 7.
        side->CloseTile(4);
        side->CloseTile(6);
        side->FinalizeRound();
        side->TotalScore = 12;
    }
    // Differs from the player's 12, so totals swapped or shared between the sides would show up
    // below.
    model.Opponent().TotalScore = 25;

    model.ResetForNewRound();
    EXPECT_EQ(model.CurrentRound, 3);
    EXPECT_FALSE(model.IsGameOver());
    for (const MOXPlayerState* side : {&model.Player(), &model.Opponent()}) {
        EXPECT_EQ(side->OpenTiles, FullBoard());
        EXPECT_EQ(side->RoundScore, 0);
    }
    EXPECT_EQ(model.Player().TotalScore, 12);
    EXPECT_EQ(model.Opponent().TotalScore, 25);

    // The first reset went from round 2 to round 3 with the match still on; a reset from round 3
    // must end it.
    model.ResetForNewRound();
    EXPECT_TRUE(model.IsGameOver());
}

TEST(MOXGameModelTest, HasValidMovesIsTheBustTest) {
    struct Case {
        std::string name;
        Board board;
        int32_t diceTotal;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"nothing rolled", FullBoard(), 0, false},          {"negative total", FullBoard(), -2, false},
        {"only 1 and 2 open", OnlyOpen({1, 2}), 12, false}, {"5 and 7 make 12", OnlyOpen({5, 7}), 12, true},
        {"every tile shut", OnlyOpen({}), 2, false},
    };
    MOXGameModel model;
    for (const auto& c : cases) {
        // One model serves the whole loop, so the board is replaced for each case. The total is
        // passed as an argument, which leaves LastDiceRoll out of the check.
        model.Player().OpenTiles = c.board;
        EXPECT_EQ(model.HasValidMoves(model.Player(), c.diceTotal), c.expected) << c.name;
    }
}

}  // namespace
