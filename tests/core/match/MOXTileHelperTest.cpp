/*
 * Checks the search for open tiles that add up to a total: whether a combination exists, which
 * ones there are, which is best and which tiles may be clicked. Written-out cases cover the odd
 * inputs; a property test then goes through all 4096 boards and compares the searches with a plain
 * count of subsets. The order of results is part of the contract, because FindCombination must
 * return the first entry of the full list and the best combination settles ties by it. The methods
 * differ on a total of 0, so one cannot simply stand in for another.
 */
#include "core/match/MOXTileHelper.h"

#include "TestBoards.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace ZAV::Runtime::Core;
using namespace MatchTestBoards;

namespace {

using Combos = std::vector<std::vector<int32_t>>;

TEST(MOXTileHelperTest, FindCombinationCoversEveryReachableTotalOfAFullBoard) {
    const Board full = FullBoard();
    for (int32_t target = 1; target <= 78; ++target)
        EXPECT_TRUE(MOXTileHelper::FindCombination(full, target)) << target;
    // One more than the whole board adds up to, hence the first total out of reach.
    EXPECT_FALSE(MOXTileHelper::FindCombination(full, 79));
    EXPECT_FALSE(MOXTileHelper::FindCombination(OnlyOpen({1, 2}), 12));
}

TEST(MOXTileHelperTest, FindCombinationReportsTheFirstCombinationAndLeavesTheListAloneOnFailure) {
    std::vector<int32_t> result{99};
    // The two zeros are the index to start from and the sum so far. Five can be 1 + 4, 2 + 3 or 5
    // alone, and the first in index order is reported.
    EXPECT_TRUE(MOXTileHelper::FindCombination(FullBoard(), 5, 0, 0, &result));
    EXPECT_EQ(result, (std::vector<int32_t>{99, 0, 3}));  // tiles 1 and 4, after what was already there

    result = {99};
    EXPECT_FALSE(MOXTileHelper::FindCombination(OnlyOpen({1, 2}), 12, 0, 0, &result));
    EXPECT_EQ(result, std::vector<int32_t>{99});

    // Nothing left to add is a success with no tile at all; overshooting already is a failure.
    result.clear();
    // The sum so far is already 4, the target, so it succeeds although no tile is open.
    EXPECT_TRUE(MOXTileHelper::FindCombination(OnlyOpen({}), 4, 0, 4, &result));
    EXPECT_TRUE(result.empty());
    EXPECT_FALSE(MOXTileHelper::FindCombination(FullBoard(), 4, 0, 5));
}

struct AllCase {
    std::string name;
    Board board;
    int32_t target;
    Combos expectedValues;
};

TEST(MOXTileHelperTest, FindAllCombinationsListsEveryCombinationInLexicographicOrder) {
    // For a target of 0 the list holds one entry, the empty combination; for a negative or
    // unreachable target the list itself is empty.
    const std::vector<AllCase> cases = {
        {"seven on a full board", FullBoard(), 7, {{1, 2, 4}, {1, 6}, {2, 5}, {3, 4}, {7}}},
        {"twelve with 10 to 12 shut",
         WithShut({10, 11, 12}),
         12,
         {{1, 2, 3, 6},
          {1, 2, 4, 5},
          {1, 2, 9},
          {1, 3, 8},
          {1, 4, 7},
          {1, 5, 6},
          {2, 3, 7},
          {2, 4, 6},
          {3, 4, 5},
          {3, 9},
          {4, 8},
          {5, 7}}},
        {"zero is the empty combination", FullBoard(), 0, {{}}},
        {"negative has none", FullBoard(), -3, {}},
        {"unreachable has none", OnlyOpen({1, 2}), 12, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Values(MOXTileHelper::FindAllCombinations(c.board, c.target)), c.expectedValues);
    }
}

TEST(MOXTileHelperTest, FindAllCombinationsPrefixesTheCurrentListAndRestoresIt) {
    // Tile 1 already taken (sum 1), search from tile 2 on for a total of 4: only tile 3 completes it.
    std::vector<int32_t> current{0};
    // The entry 42 shows that finds are appended to the results and do not replace them.
    Combos results{{42}};
    MOXTileHelper::FindAllCombinations(FullBoard(), 4, 1, 1, current, results);
    EXPECT_EQ(results, (Combos{{42}, {0, 2}}));
    EXPECT_EQ(current, std::vector<int32_t>{0});
}

struct BestCase {
    std::string name;
    Board board;
    int32_t target;
    // No value means the target cannot be made; an empty list means it is made with no tile.
    std::optional<std::vector<int32_t>> expectedValues;
};

TEST(MOXTileHelperTest, FindBestCombinationPrefersTheHighestTileThenTheFirstInOrder) {
    // On the sparse board 8 is 2 + 6 or 3 + 5, and 2 + 6 wins with the higher top tile. Twelve as
    // 1 + 2 + 9 and as 3 + 9 share the top tile 9, so the earlier one wins.
    const std::vector<BestCase> cases = {
        {"smallest low tiles win among equal tops", WithShut({10, 11, 12}), 12, std::vector<int32_t>{1, 2, 9}},
        {"tile of the target's value alone", FullBoard(), 12, std::vector<int32_t>{12}},
        {"nine with tile 9 shut", WithShut({9}), 9, std::vector<int32_t>{1, 8}},
        {"sparse board", OnlyOpen({2, 3, 5, 6}), 8, std::vector<int32_t>{2, 6}},
        {"zero is empty, not none", FullBoard(), 0, std::vector<int32_t>{}},
        {"unreachable is none", OnlyOpen({1, 2}), 12, std::nullopt},
        {"negative is none", FullBoard(), -1, std::nullopt},
        {"all shut is none", OnlyOpen({}), 2, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto best = MOXTileHelper::FindBestCombination(c.board, c.target);
        // Must stop the test on a mismatch, because the expected value is dereferenced below
        // whenever a combination was found.
        ASSERT_EQ(best.has_value(), c.expectedValues.has_value());
        if (best) {
            EXPECT_EQ(Values(*best), *c.expectedValues);
        }
    }
}

TEST(MOXTileHelperTest, GetHighestTileIsTheLargestIndexOrZero) {
    EXPECT_EQ(MOXTileHelper::GetHighestTile(std::vector<int32_t>{0, 8, 1}), 8);
    // 0 is also the index of tile 1, so the result alone cannot tell an empty list from one
    // holding just that tile.
    EXPECT_EQ(MOXTileHelper::GetHighestTile(std::vector<int32_t>{}), 0);
}

struct ClickableCase {
    std::string name;
    Board board;
    int32_t remaining;
    std::vector<int32_t> expectedValues;
};

TEST(MOXTileHelperTest, GetClickableTileIndicesOffersOnlyTilesThatLeaveAMakeableRemainder) {
    // A tile has to belong to some full combination. With 4 and 6 open and 5 remaining, tile 4
    // fits but leaves 1, which nothing can cover, so no tile is offered.
    const std::vector<ClickableCase> cases = {
        {"three on a full board", FullBoard(), 3, {1, 2, 3}},
        {"tile 1 would strand 2 pips", WithShut({2}), 3, {3}},
        {"twelve on a full board", FullBoard(), 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"only 5 and 7 open", OnlyOpen({5, 7}), 12, {5, 7}},
        {"nine with tile 9 shut", WithShut({9}), 9, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"two left after 5 of a 7", WithShut({5}), 2, {2}},
        {"value fits but rest cannot be made", OnlyOpen({4, 6}), 5, {}},
        {"nothing uncovered", FullBoard(), 0, {}},
        {"negative remainder", FullBoard(), -4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Values(MOXTileHelper::GetClickableTileIndices(c.board, c.remaining)), c.expectedValues);
    }
}

TEST(MOXTileHelperTest, HasValidCombinationRejectsNonPositiveTargets) {
    // FindBestCombination gives an empty combination for this same target; here 0 means there is
    // no move.
    EXPECT_FALSE(MOXTileHelper::HasValidCombination(FullBoard(), 0));
    EXPECT_FALSE(MOXTileHelper::HasValidCombination(FullBoard(), -2));
    EXPECT_TRUE(MOXTileHelper::HasValidCombination(OnlyOpen({5, 7}), 12));
    EXPECT_FALSE(MOXTileHelper::HasValidCombination(OnlyOpen({1, 2}), 12));
}

// The best combination exactly as the rules define it, from the full list.
std::optional<std::vector<int32_t>> BestByDefinition(const Combos& all) {
    if (all.empty()) return std::nullopt;
    const std::vector<int32_t>* best = &all.front();
    for (const auto& combination : all) {
        // The strict comparison keeps the earliest combination among those with an equal top tile,
        // which is the tie rule.
        if (MOXTileHelper::GetHighestTile(combination) > MOXTileHelper::GetHighestTile(*best)) best = &combination;
    }
    return *best;
}

std::vector<int32_t> UnionOf(const Combos& all) {
    // The set drops tiles shared by several combinations and sorts the rest, giving the rising
    // order expected of GetClickableTileIndices.
    std::set<int32_t> tiles;
    for (const auto& combination : all) tiles.insert(combination.begin(), combination.end());
    return {tiles.begin(), tiles.end()};
}

// Bit i stands for the tile of value i + 1: a mask with bits 2 and 4 set gives 3 + 5 = 8.
int32_t ValueSum(uint32_t tileMask) {
    int32_t sum = 0;
    for (int32_t i = 0; i < 12; ++i) {
        if (tileMask & (1u << i)) sum += i + 1;
    }
    return sum;
}

TEST(MOXTileHelperProperty, EveryBoardAndTargetAgreesWithBruteForceSubsetSums) {
    for (uint32_t openMask = 0; openMask < (1u << 12); ++openMask) {
        Board board{};
        for (size_t i = 0; i < 12; ++i) board[i] = (openMask >> i) & 1u;
        const Board before = board;

        // Sums run from 0 for no tile to 78 for the full board, hence 79 counters.
        std::array<size_t, 79> subsetsWithSum{};
        // Subtracting one and masking steps through the subsets of openMask in falling order: 101
        // in binary gives 101, 100, 001, 000.
        for (uint32_t subset = openMask;; subset = (subset - 1) & openMask) {
            ++subsetsWithSum[static_cast<size_t>(ValueSum(subset))];
            // The empty subset has to be counted before leaving. The test cannot sit in the loop
            // header, since stepping on from 0 wraps round to openMask and would start over.
            if (subset == 0) break;
        }

        for (int32_t target = 1; target <= 78; ++target) {
            ASSERT_EQ(MOXTileHelper::FindCombination(board, target), subsetsWithSum[target] > 0)
                << "board " << openMask << " target " << target;
        }

        // The full list is compared for targets up to 12; larger totals get just the yes or no
        // check above.
        for (int32_t target = 1; target <= 12; ++target) {
            const std::string where = "board " + std::to_string(openMask) + " target " + std::to_string(target);
            const bool makeable = subsetsWithSum[target] > 0;
            ASSERT_EQ(MOXTileHelper::HasValidCombination(board, target), makeable) << where;

            const Combos all = MOXTileHelper::FindAllCombinations(board, target);
            ASSERT_EQ(all.size(), subsetsWithSum[target]) << where;
            for (size_t k = 0; k < all.size(); ++k) {
                int32_t sum = 0;
                for (size_t j = 0; j < all[k].size(); ++j) {
                    const int32_t index = all[k][j];
                    ASSERT_TRUE(board[static_cast<size_t>(index)]) << where;
                    if (j > 0) {
                        // Strictly rising indices mean that no tile is used twice in one
                        // combination.
                        ASSERT_LT(all[k][j - 1], index) << where;
                    }
                    sum += index + 1;
                }
                ASSERT_EQ(sum, target) << where;
                // Strictly rising order also rules out duplicates, so with the count the list is complete.
                if (k > 0) {
                    ASSERT_LT(all[k - 1], all[k]) << where;
                }
            }

            std::vector<int32_t> first;
            ASSERT_EQ(MOXTileHelper::FindCombination(board, target, 0, 0, &first), makeable) << where;
            // all.front() is evaluated only for a makeable target, and the size check above has
            // already shown that the list is not empty then.
            ASSERT_EQ(first, makeable ? all.front() : std::vector<int32_t>{}) << where;

            ASSERT_EQ(MOXTileHelper::FindBestCombination(board, target), BestByDefinition(all)) << where;
            ASSERT_EQ(MOXTileHelper::GetClickableTileIndices(board, target), UnionOf(all)) << where;
            // The searches must leave the caller's board as it was.
            ASSERT_EQ(board, before) << where;
        }
    }
}

}  // namespace
