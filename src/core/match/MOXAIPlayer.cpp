/*
 * Picks the tiles the computer opponent shuts, by two separate routes. The tutorial route uses up
 * a queue set beforehand, so each call changes the object; the normal route is const and leaves
 * the search to MOXTileHelper. Both return zero-based indices.
 */
#include "core/match/MOXAIPlayer.h"

#include "core/match/MOXTileHelper.h"
#include "engine/core/Log.h"

namespace ZAV::Runtime::Core {

void MOXAIPlayer::ConfigureTutorialTileSequence(std::span<const int32_t> tileValues) {
    _tutorialTileSequence.assign(tileValues.begin(), tileValues.end());
}

bool MOXAIPlayer::TryChooseTutorialTilesToClose(std::span<const bool> openTiles,
                                                std::optional<std::vector<int32_t>>& tilesToClose) {
    while (!_tutorialTileSequence.empty()) {
        // Widened before subtracting, so that even the smallest 32-bit value cannot overflow.
        const int64_t index = static_cast<int64_t>(_tutorialTileSequence.front()) - 1;
        // Removed before the checks, so a rejected value is never tried again. With 9 and 4 queued
        // and tile 9 shut, 9 is dropped and index 3 is returned.
        _tutorialTileSequence.pop_front();
        if (index < 0 || index >= static_cast<int64_t>(openTiles.size())) continue;
        if (!openTiles[static_cast<size_t>(index)]) continue;
        tilesToClose = std::vector<int32_t>{static_cast<int32_t>(index)};
        return true;
    }
    tilesToClose.reset();
    return false;
}

std::optional<std::vector<int32_t>> MOXAIPlayer::ChooseTilesToClose(std::span<const bool> openTiles,
                                                                    int32_t diceTotal) const {
    auto best = MOXTileHelper::FindBestCombination(openTiles, diceTotal);
    // An empty combination counts as no move, so callers never get a list without tiles.
    if (!best || best->empty()) {
        Engine::Log::Info("[MOXAIPlayer] No valid combination found.");
        return std::nullopt;
    }
    return best;
}

}  // namespace ZAV::Runtime::Core
