#pragma once
// The board rules, as free functions over one side's open-tile flags (element i is the tile of value
// i + 1, true = open). A combination is an ascending list of tile indices whose values add up exactly to a
// target. Every search walks the tiles depth-first in ascending order, so where several answers exist the
// one returned is the first in lexicographic order of the index lists; the match's rules and its hints
// rely on that order.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ZAV::Runtime::Core {

class MOXTileHelper {
public:
    MOXTileHelper() = delete;

    // Whether the open tiles from startIndex on can add target - currentSum (true at once when nothing is
    // left to add). When result is given and the answer is true, the indices found are appended to it;
    // on false it is left as it was.
    static bool FindCombination(std::span<const bool> openTiles, int32_t target, int32_t startIndex = 0,
                                int32_t currentSum = 0, std::vector<int32_t>* result = nullptr);

    // Appends to results every combination of the open tiles from startIndex on that completes target,
    // each prefixed by the contents of current, in lexicographic order. current is restored on return.
    static void FindAllCombinations(std::span<const bool> openTiles, int32_t target, int32_t startIndex,
                                    int32_t currentSum, std::vector<int32_t>& current,
                                    std::vector<std::vector<int32_t>>& results);
    static std::vector<std::vector<int32_t>> FindAllCombinations(std::span<const bool> openTiles, int32_t target);

    // The combination whose highest tile is highest, the first in lexicographic order among equals; an
    // empty combination for a target of 0; none when no combination exists.
    static std::optional<std::vector<int32_t>> FindBestCombination(std::span<const bool> openTiles, int32_t target);

    // The largest index in the list; 0 for an empty list.
    static int32_t GetHighestTile(std::span<const int32_t> combination);

    // The open tiles, ascending, that belong to some exact completion of the uncovered pips: the tiles the
    // player may shut next. Empty when remaining <= 0 or nothing fits. The board is only read.
    static std::vector<int32_t> GetClickableTileIndices(std::span<const bool> openTiles, int32_t remaining);

    // Whether some set of open tiles makes target exactly; false when target <= 0.
    static bool HasValidCombination(std::span<const bool> openTiles, int32_t target);
};

}  // namespace ZAV::Runtime::Core
