#include "core/match/MOXTileHelper.h"

#include <algorithm>
#include <cstddef>

namespace ZAV::Runtime::Core {
namespace {

// Sums are carried as the pips still needed, in 64 bits, so that no caller's target or running sum can
// overflow. Tile values rise with the index, so once one tile is too big every later one is too.

constexpr size_t NO_SKIP = static_cast<size_t>(-1);

// First completion of `need` from the open tiles in [start, end), leaving out `skip`; the indices go to
// `result` (when given) only on success.
bool SearchFirst(std::span<const bool> openTiles, int64_t need, size_t start, size_t end, size_t skip,
                 std::vector<int32_t>* result) {
    if (need == 0) return true;
    if (need < 0) return false;
    for (size_t i = start; i < end; ++i) {
        const int64_t value = static_cast<int64_t>(i) + 1;
        if (value > need) break;
        if (!openTiles[i] || i == skip) continue;
        if (result) result->push_back(static_cast<int32_t>(i));
        if (SearchFirst(openTiles, need - value, i + 1, end, skip, result)) return true;
        if (result) result->pop_back();
    }
    return false;
}

void SearchAll(std::span<const bool> openTiles, int64_t need, size_t start, std::vector<int32_t>& current,
               std::vector<std::vector<int32_t>>& results) {
    if (need == 0) {
        results.push_back(current);
        return;
    }
    if (need < 0) return;
    for (size_t i = start; i < openTiles.size(); ++i) {
        const int64_t value = static_cast<int64_t>(i) + 1;
        if (value > need) break;
        if (!openTiles[i]) continue;
        current.push_back(static_cast<int32_t>(i));
        SearchAll(openTiles, need - value, i + 1, current, results);
        current.pop_back();
    }
}

size_t StartOf(int32_t startIndex) {
    return startIndex < 0 ? 0 : static_cast<size_t>(startIndex);
}

}  // namespace

bool MOXTileHelper::FindCombination(std::span<const bool> openTiles, int32_t target, int32_t startIndex,
                                    int32_t currentSum, std::vector<int32_t>* result) {
    const int64_t need = static_cast<int64_t>(target) - currentSum;
    return SearchFirst(openTiles, need, StartOf(startIndex), openTiles.size(), NO_SKIP, result);
}

void MOXTileHelper::FindAllCombinations(std::span<const bool> openTiles, int32_t target, int32_t startIndex,
                                        int32_t currentSum, std::vector<int32_t>& current,
                                        std::vector<std::vector<int32_t>>& results) {
    SearchAll(openTiles, static_cast<int64_t>(target) - currentSum, StartOf(startIndex), current, results);
}

std::vector<std::vector<int32_t>> MOXTileHelper::FindAllCombinations(std::span<const bool> openTiles, int32_t target) {
    std::vector<int32_t> current;
    std::vector<std::vector<int32_t>> results;
    FindAllCombinations(openTiles, target, 0, 0, current, results);
    return results;
}

std::optional<std::vector<int32_t>> MOXTileHelper::FindBestCombination(std::span<const bool> openTiles,
                                                                       int32_t target) {
    if (target < 0) return std::nullopt;
    std::vector<int32_t> best;
    if (target == 0) return best;
    // Rather than listing every combination and keeping the first with the highest top tile, try the top
    // tiles from the highest down: the first that the lower tiles can complete wins, and the first
    // completion below it in ascending order is the lexicographically first combination with that top.
    const size_t highestCandidate = std::min(openTiles.size(), static_cast<size_t>(target));
    for (size_t top = highestCandidate; top-- > 0;) {
        if (!openTiles[top]) continue;
        const int64_t need = static_cast<int64_t>(target) - static_cast<int64_t>(top) - 1;
        // Find first, collect after: a failed try then costs no allocation, and the one allocation made
        // is of the final size.
        if (SearchFirst(openTiles, need, 0, top, NO_SKIP, nullptr)) {
            best.reserve(top + 1);
            SearchFirst(openTiles, need, 0, top, NO_SKIP, &best);
            best.push_back(static_cast<int32_t>(top));
            return best;
        }
    }
    return std::nullopt;
}

int32_t MOXTileHelper::GetHighestTile(std::span<const int32_t> combination) {
    if (combination.empty()) return 0;
    return *std::max_element(combination.begin(), combination.end());
}

std::vector<int32_t> MOXTileHelper::GetClickableTileIndices(std::span<const bool> openTiles, int32_t remaining) {
    std::vector<int32_t> clickable;
    for (size_t i = 0; i < openTiles.size(); ++i) {
        const int64_t value = static_cast<int64_t>(i) + 1;
        if (value > remaining) break;
        if (!openTiles[i]) continue;
        // A tile is only offered when the other open tiles can still make up the rest of the roll.
        if (value == remaining || SearchFirst(openTiles, remaining - value, 0, openTiles.size(), i, nullptr)) {
            if (clickable.empty()) clickable.reserve(std::min(openTiles.size(), static_cast<size_t>(remaining)) - i);
            clickable.push_back(static_cast<int32_t>(i));
        }
    }
    return clickable;
}

bool MOXTileHelper::HasValidCombination(std::span<const bool> openTiles, int32_t target) {
    if (target <= 0) return false;
    return FindCombination(openTiles, target, 0, 0, nullptr);
}

}  // namespace ZAV::Runtime::Core
