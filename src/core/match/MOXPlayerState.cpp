#include "core/match/MOXPlayerState.h"

#include <algorithm>
#include <limits>

namespace ZAV::Runtime::Core {

MOXPlayerState::MOXPlayerState(bool isHuman) : Name(isHuman ? "Player" : "Opponent"), _isHuman(isHuman) {
    ResetTiles();
}

void MOXPlayerState::ResetTiles() {
    OpenTiles.fill(true);
    RoundScore = 0;
}

void MOXPlayerState::CloseTile(int32_t tileIndex) {
    if (tileIndex < 0 || tileIndex >= TILE_COUNT) return;
    OpenTiles[static_cast<size_t>(tileIndex)] = false;
}

int32_t MOXPlayerState::GetOpenTilesSum() const {
    int32_t sum = 0;
    for (int32_t i = 0; i < TILE_COUNT; ++i) {
        if (OpenTiles[static_cast<size_t>(i)]) sum += i + 1;
    }
    return sum;
}

int32_t MOXPlayerState::GetClosedTilesSum() const {
    int32_t sum = 0;
    for (int32_t i = 0; i < TILE_COUNT; ++i) {
        if (!OpenTiles[static_cast<size_t>(i)]) sum += i + 1;
    }
    return sum;
}

int32_t MOXPlayerState::GetPendingRoundScore() const {
    // A RoundScore restored from a save can exceed what is shut now; the panel must not show a negative.
    // Nor may a damaged negative one wrap the difference past the 32-bit range.
    const int64_t pending = static_cast<int64_t>(GetClosedTilesSum()) - RoundScore;
    return static_cast<int32_t>(std::clamp<int64_t>(pending, 0, std::numeric_limits<int32_t>::max()));
}

int32_t MOXPlayerState::GetEffectiveScore() const {
    const int64_t effective = static_cast<int64_t>(TotalScore) + GetPendingRoundScore();
    return static_cast<int32_t>(
        std::clamp<int64_t>(effective, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void MOXPlayerState::FinalizeRound() {
    RoundScore = GetClosedTilesSum();
}

}  // namespace ZAV::Runtime::Core
