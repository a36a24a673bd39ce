// The rule searches run on every tile tap and at every entry into tile selection. Each iteration asks for
// every possible dice total (2 to 12) once, so items/s is calls per second.

#include "core/match/MOXTileHelper.h"

#include <benchmark/benchmark.h>

#include <array>
#include <initializer_list>

using ZAV::Runtime::Core::MOXTileHelper;

namespace {

using Board = std::array<bool, 12>;

constexpr int32_t LOWEST_TOTAL = 2;
constexpr int32_t HIGHEST_TOTAL = 12;
constexpr int64_t TOTALS_PER_ITERATION = HIGHEST_TOTAL - LOWEST_TOTAL + 1;

Board FullBoard() {
    Board board;
    board.fill(true);
    return board;
}

// Late in a turn: five tiles left, some totals makeable in one way, some in none.
Board SparseBoard() {
    Board board{};
    for (int32_t value : {1, 3, 4, 8, 11}) board[static_cast<size_t>(value - 1)] = true;
    return board;
}

Board BoardFor(const benchmark::State& state) {
    return state.range(0) == 0 ? FullBoard() : SparseBoard();
}

void BM_GetClickableTileIndices(benchmark::State& state) {
    const Board board = BoardFor(state);
    for (auto _ : state) {
        for (int32_t total = LOWEST_TOTAL; total <= HIGHEST_TOTAL; ++total) {
            benchmark::DoNotOptimize(MOXTileHelper::GetClickableTileIndices(board, total));
        }
    }
    state.SetItemsProcessed(state.iterations() * TOTALS_PER_ITERATION);
}

void BM_FindBestCombination(benchmark::State& state) {
    const Board board = BoardFor(state);
    for (auto _ : state) {
        for (int32_t total = LOWEST_TOTAL; total <= HIGHEST_TOTAL; ++total) {
            benchmark::DoNotOptimize(MOXTileHelper::FindBestCombination(board, total));
        }
    }
    state.SetItemsProcessed(state.iterations() * TOTALS_PER_ITERATION);
}

// For comparison: the best combination picked from the full list of combinations.
void BM_FindBestCombinationFromAllCombinations(benchmark::State& state) {
    const Board board = BoardFor(state);
    for (auto _ : state) {
        for (int32_t total = LOWEST_TOTAL; total <= HIGHEST_TOTAL; ++total) {
            const auto all = MOXTileHelper::FindAllCombinations(board, total);
            const std::vector<int32_t>* best = all.empty() ? nullptr : &all.front();
            for (const auto& combination : all) {
                if (MOXTileHelper::GetHighestTile(combination) > MOXTileHelper::GetHighestTile(*best)) {
                    best = &combination;
                }
            }
            benchmark::DoNotOptimize(best);
        }
    }
    state.SetItemsProcessed(state.iterations() * TOTALS_PER_ITERATION);
}

}  // namespace

BENCHMARK(BM_GetClickableTileIndices)->ArgName("sparse")->Arg(0)->Arg(1);
BENCHMARK(BM_FindBestCombination)->ArgName("sparse")->Arg(0)->Arg(1);
BENCHMARK(BM_FindBestCombinationFromAllCombinations)->ArgName("sparse")->Arg(0)->Arg(1);
