/*
 * Checks one side's board and its three score figures. The points of the shut tiles are the
 * source: pending is what they add beyond the committed RoundScore, and the effective score is
 * TotalScore plus pending. FinalizeRound commits the shut points to RoundScore, and ResetTiles
 * opens the board and clears that commitment for the next round. Both derived figures must stay
 * within int32 whatever the stored scores are.
 */
#include "core/match/MOXPlayerState.h"

#include "TestBoards.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZAV::Runtime::Core;
using namespace MatchTestBoards;

namespace {

TEST(MOXPlayerStateTest, ANewSideHasAnOpenBoardAndItsDefaultName) {
    for (bool isHuman : {true, false}) {
        const MOXPlayerState side(isHuman);
        EXPECT_EQ(side.IsHuman(), isHuman);
        EXPECT_EQ(side.Name, isHuman ? "Player" : "Opponent");
        EXPECT_EQ(side.OpenTiles, FullBoard());
        // A full board is 1 + 2 + ... + 12 = 78.
        EXPECT_EQ(side.GetOpenTilesSum(), 78);
        EXPECT_EQ(side.GetClosedTilesSum(), 0);
        EXPECT_EQ(side.GetPendingRoundScore(), 0);
        EXPECT_EQ(side.RoundScore, 0);
        EXPECT_EQ(side.TotalScore, 0);
        EXPECT_EQ(side.AvatarIndex, 0);
    }
}

TEST(MOXPlayerStateTest, CloseTileIgnoresIndicesOffTheBoardAndRepeats) {
    MOXPlayerState side(true);
    // Indices run from 0 to 11, so 12 and -1 are the nearest ones off the board.
    side.CloseTile(12);
    side.CloseTile(-1);
    EXPECT_EQ(side.OpenTiles, FullBoard());

    side.CloseTile(0);
    side.CloseTile(0);
    side.CloseTile(11);
    EXPECT_EQ(side.OpenTiles, WithShut({1, 12}));
    EXPECT_EQ(side.GetClosedTilesSum(), 13);
    EXPECT_EQ(side.GetOpenTilesSum(), 65);
}

TEST(MOXPlayerStateTest, PendingScoreIsWhatWasShutSinceTheLastCommitAndNeverNegative) {
    struct Case {
        int32_t roundScore;
        int32_t expectedPending;
    };
    // Indices 2 and 8 are tiles 3 and 9, 12 points in all. Pending is 12 minus RoundScore, held at
    // 0: a RoundScore of 5 leaves 7, while 20 would give -8 and yields 0.
    for (const Case c : {Case{0, 12}, Case{5, 7}, Case{12, 0}, Case{20, 0}}) {
        MOXPlayerState side(false);
        side.CloseTile(2);
        side.CloseTile(8);
        side.TotalScore = 30;
        side.RoundScore = c.roundScore;
        EXPECT_EQ(side.GetPendingRoundScore(), c.expectedPending) << c.roundScore;
        EXPECT_EQ(side.GetEffectiveScore(), 30 + c.expectedPending) << c.roundScore;
    }
}

// Scores restored from a damaged save file can be anything; the panels must still get a figure in range.
TEST(MOXPlayerStateTest, PendingAndEffectiveScoresStayInRangeForScoresFromADamagedSave) {
    struct Case {
        int32_t roundScore;
        int32_t totalScore;
        int32_t expectedPending;
        int32_t expectedEffective;
    };
    constexpr int32_t TOP = std::numeric_limits<int32_t>::max();
    constexpr int32_t BOTTOM = std::numeric_limits<int32_t>::min();
    // In the first case 12 minus the lowest int32 is too large, so pending stops at the top. In
    // the second the top plus 12 stops at the top. In the third pending is 0, so the lowest total
    // passes through unchanged.
    for (const Case c : {Case{BOTTOM, 0, TOP, TOP}, Case{0, TOP, 12, TOP}, Case{20, BOTTOM, 0, BOTTOM}}) {
        MOXPlayerState side(true);
        side.CloseTile(2);
        side.CloseTile(8);
        side.RoundScore = c.roundScore;
        side.TotalScore = c.totalScore;
        EXPECT_EQ(side.GetPendingRoundScore(), c.expectedPending) << c.roundScore;
        EXPECT_EQ(side.GetEffectiveScore(), c.expectedEffective) << c.roundScore << " " << c.totalScore;
    }
}

TEST(MOXPlayerStateTest, FinalizeAndResetMoveOnlyTheRoundScore) {
    MOXPlayerState side(true);
    side.TotalScore = 40;
    side.CloseTile(3);
    side.CloseTile(6);
    side.FinalizeRound();
    EXPECT_EQ(side.RoundScore, 11);
    EXPECT_EQ(side.GetPendingRoundScore(), 0);

    side.ResetTiles();
    EXPECT_EQ(side.OpenTiles, FullBoard());
    // Were the 11 kept, the first 11 points shut in the next round would count as committed
    // already and pending would stay at 0.
    EXPECT_EQ(side.RoundScore, 0);
    EXPECT_EQ(side.TotalScore, 40);
}

}  // namespace
