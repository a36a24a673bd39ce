#pragma once
// The computer opponent. For a roll it shuts the whole combination with the highest tile; in the tutorial
// match it follows a fixed queue of tile values instead, one tile per scripted move.

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace ZAV::Runtime::Core {

class MOXAIPlayer {
public:
    // Replaces the scripted queue with these tile values (1 to 12, values, not indices), in order.
    void ConfigureTutorialTileSequence(std::span<const int32_t> tileValues);

    // The next scripted tile that is still open, as a one-element index list. Values whose tile is shut or
    // off the board are dropped silently. False, with tilesToClose none, once the queue is empty.
    bool TryChooseTutorialTilesToClose(std::span<const bool> openTiles,
                                       std::optional<std::vector<int32_t>>& tilesToClose);

    // The tiles to shut for a roll of diceTotal, ascending; none (and a log line) when no tiles make it.
    std::optional<std::vector<int32_t>> ChooseTilesToClose(std::span<const bool> openTiles, int32_t diceTotal) const;

private:
    std::deque<int32_t> _tutorialTileSequence;
};

}  // namespace ZAV::Runtime::Core
