/*
 * Builds boards from tile values and turns index lists back into values, so that expectations in
 * the match tests can be read directly. Tile value v sits at index v - 1, and true means open.
 */
#pragma once
// Boards and combinations written the way people read them: by tile value (1 to 12), not by index.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace MatchTestBoards {

using Board = std::array<bool, 12>;

inline Board FullBoard() {
    Board board;
    board.fill(true);
    return board;
}

inline Board WithShut(std::initializer_list<int32_t> shutValues) {
    Board board = FullBoard();
    // Values must lie between 1 and 12, since the index is not checked; the same goes for
    // OnlyOpen.
    for (int32_t value : shutValues) board[static_cast<size_t>(value - 1)] = false;
    return board;
}

inline Board OnlyOpen(std::initializer_list<int32_t> openValues) {
    // The braces start the board with each tile shut, whereas FullBoard fills its array itself.
    Board board{};
    for (int32_t value : openValues) board[static_cast<size_t>(value - 1)] = true;
    return board;
}

inline std::vector<int32_t> Values(const std::vector<int32_t>& indices) {
    std::vector<int32_t> values;
    for (int32_t index : indices) values.push_back(index + 1);
    return values;
}

inline std::vector<std::vector<int32_t>> Values(const std::vector<std::vector<int32_t>>& combinations) {
    std::vector<std::vector<int32_t>> values;
    for (const auto& combination : combinations) values.push_back(Values(combination));
    return values;
}

}  // namespace MatchTestBoards
