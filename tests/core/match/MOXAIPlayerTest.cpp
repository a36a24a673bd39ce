/*
 * Checks the opponent's two ways of picking tiles: from a scripted queue, one tile per call, and
 * by searching for tiles that add up to the roll. Answers come back as board indices (0 to 11)
 * while the cases are written in tile values (1 to 12), so results are shifted by one before they
 * are compared. The log is part of the contract: passing over a scripted value is silent, while a
 * roll that cannot be made logs exactly one line.
 */
#include "core/match/MOXAIPlayer.h"

#include "TestBoards.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace ZAV::Runtime::Core;
using namespace MatchTestBoards;

namespace {

constexpr const char* NO_COMBINATION = "[MOXAIPlayer] No valid combination found.";

struct ScriptCase {
    std::string name;
    Board board;
    std::vector<int32_t> queue;
    std::vector<int32_t> expectedValues;  // one per successful call, then a call that answers false
};

TEST(MOXAIPlayerTest, ScriptedTilesComeOutOneValuePerCallSkippingGoneTiles) {
    const std::vector<ScriptCase> cases = {
        {"tutorial queue on a fresh board", FullBoard(), {7, 5, 9, 4, 3}, {7, 5, 9, 4, 3}},
        {"tile 9 shut before", WithShut({9}), {7, 5, 9, 4, 3}, {7, 5, 4, 3}},
        {"values off the board", FullBoard(), {0, 13, -1, 2, 99}, {2}},
        {"a value shut by an earlier move", FullBoard(), {7, 7, 5}, {7, 5}},
        {"empty queue", FullBoard(), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture log;
        MOXAIPlayer opponent;
        opponent.ConfigureTutorialTileSequence(c.queue);
        Board board = c.board;
        std::vector<int32_t> shut;
        // Starts with a junk value, so that finding it empty at the end proves the failing call
        // cleared it, even for the empty queue, where no call succeeds.
        std::optional<std::vector<int32_t>> tiles = std::vector<int32_t>{123};
        // For the queue {7, 7, 5} the first call gives index 6, which is then shut, so the second
        // 7 is passed over and the next call gives index 4. The call after that answers false and
        // ends the loop.
        while (opponent.TryChooseTutorialTilesToClose(board, tiles)) {
            ASSERT_TRUE(tiles.has_value());
            ASSERT_EQ(tiles->size(), 1u);
            shut.push_back(tiles->front() + 1);
            board[static_cast<size_t>(tiles->front())] = false;  // the match shuts each scripted tile
        }
        EXPECT_FALSE(tiles.has_value());
        EXPECT_EQ(shut, c.expectedValues);
        EXPECT_TRUE(log.Lines().empty());  // skipped values are silent
    }
}

TEST(MOXAIPlayerTest, ConfiguringReplacesTheQueueAndANewOpponentHasNone) {
    MOXAIPlayer opponent;
    std::optional<std::vector<int32_t>> tiles;
    EXPECT_FALSE(opponent.TryChooseTutorialTilesToClose(FullBoard(), tiles));

    const std::vector<int32_t> first{1, 2, 3};
    const std::vector<int32_t> second{9};
    opponent.ConfigureTutorialTileSequence(first);
    opponent.ConfigureTutorialTileSequence(second);
    ASSERT_TRUE(opponent.TryChooseTutorialTilesToClose(FullBoard(), tiles));
    EXPECT_EQ(tiles, std::vector<int32_t>{8});
    // A leftover from the first queue would make this call succeed.
    EXPECT_FALSE(opponent.TryChooseTutorialTilesToClose(FullBoard(), tiles));

    opponent.ConfigureTutorialTileSequence(first);
    opponent.ConfigureTutorialTileSequence({});
    EXPECT_FALSE(opponent.TryChooseTutorialTilesToClose(FullBoard(), tiles));
}

TEST(MOXAIPlayerTest, ChooseTilesToCloseShutsTheCombinationWithTheHighestTile) {
    struct Case {
        std::string name;
        Board board;
        int32_t diceTotal;
        std::vector<int32_t> expectedValues;
    };
    // With 10 to 12 shut, twelve can also be made as 3 + 9, whose top tile is 9 as well. The tie
    // goes to 1 + 2 + 9 because it comes first in index order.
    const std::vector<Case> cases = {
        {"twelve with 10 to 12 shut", WithShut({10, 11, 12}), 12, {1, 2, 9}},
        {"nine with tile 9 shut", WithShut({9}), 9, {1, 8}},
        {"a tile of the roll's value", FullBoard(), 6, {6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture log;
        const auto tiles = MOXAIPlayer().ChooseTilesToClose(c.board, c.diceTotal);
        ASSERT_TRUE(tiles.has_value());
        EXPECT_EQ(Values(*tiles), c.expectedValues);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(MOXAIPlayerTest, ChooseTilesToCloseLogsAndGivesNoneWhenNoTilesMakeTheRoll) {
    struct Case {
        std::string name;
        Board board;
        int32_t diceTotal;
    };
    // A total of 0 is a failure here, although MOXTileHelper::FindBestCombination answers it with
    // an empty combination.
    const std::vector<Case> cases = {
        {"only 1 and 2 open", OnlyOpen({1, 2}), 12},
        {"every tile shut", OnlyOpen({}), 2},
        {"nothing rolled", FullBoard(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture log;
        EXPECT_EQ(MOXAIPlayer().ChooseTilesToClose(c.board, c.diceTotal), std::nullopt);
        EXPECT_EQ(log.Lines(), (std::vector<Engine::LogLine>{{Engine::LogKind::Log, NO_COMBINATION}}));
    }
}

}  // namespace
