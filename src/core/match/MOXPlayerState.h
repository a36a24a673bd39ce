#pragma once
// One side of a match: its board and its scores. A plain data object; the In-Game state writes it.

#include <array>
#include <cstdint>
#include <string>

namespace ZAV::Runtime::Core {

class MOXPlayerState {
public:
    static constexpr int32_t TILE_COUNT = 12;

    explicit MOXPlayerState(bool isHuman);

    // Element i is the tile of value i + 1; true = open.
    std::array<bool, TILE_COUNT> OpenTiles{};
    // The value of this round's shut tiles already committed to TotalScore.
    int32_t RoundScore = 0;
    int32_t TotalScore = 0;
    std::string Name;
    int32_t AvatarIndex = 0;

    bool IsHuman() const { return _isHuman; }

    // Opens every tile and clears RoundScore; TotalScore stays.
    void ResetTiles();
    // Shuts the tile; an index outside the board is ignored.
    void CloseTile(int32_t tileIndex);
    int32_t GetOpenTilesSum() const;
    int32_t GetClosedTilesSum() const;
    // Points shut since the last commit, never negative. The score panels show it as the round score.
    int32_t GetPendingRoundScore() const;
    int32_t GetEffectiveScore() const;
    void FinalizeRound();

private:
    bool _isHuman;
};

}  // namespace ZAV::Runtime::Core
