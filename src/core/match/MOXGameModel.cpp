/*
 * Answers the questions of a match from its public fields: who is active, what the roll adds up
 * to, whether the match is over and whether a move exists. The fields can be written from outside
 * without checks, so the queries tolerate odd values instead of relying on valid ones.
 */
#include "core/match/MOXGameModel.h"

#include "core/match/MOXTileHelper.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace ZAV::Runtime::Core {

MOXGameModel::MOXGameModel() = default;

MOXPlayerState& MOXGameModel::GetActivePlayer() {
    // Any index other than 0 selects the opponent, and GetInactivePlayer tests the same way, so
    // the two never return the same side.
    return ActivePlayerIndex != 0 ? _opponent : _player;
}

const MOXPlayerState& MOXGameModel::GetActivePlayer() const {
    return ActivePlayerIndex != 0 ? _opponent : _player;
}

MOXPlayerState& MOXGameModel::GetInactivePlayer() {
    return ActivePlayerIndex != 0 ? _player : _opponent;
}

const MOXPlayerState& MOXGameModel::GetInactivePlayer() const {
    return ActivePlayerIndex != 0 ? _player : _opponent;
}

int32_t MOXGameModel::GetDiceTotal() const {
    // Summed wide: a roll read back from a damaged save must not overflow into a negative or undefined total.
    const int64_t total = std::accumulate(LastDiceRoll.begin(), LastDiceRoll.end(), int64_t{0});
    return static_cast<int32_t>(
        std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void MOXGameModel::ResetForNewRound() {
    _player.ResetTiles();
    _opponent.ResetTiles();
    // The counter starts at 0, so the first call begins round 1. Nothing stops it at TotalRounds;
    // IsGameOver relies on it going past.
    CurrentRound += 1;
}

bool MOXGameModel::IsGameOver() const {
    // With 3 rounds, round 3 is still played; the match is over once the counter reaches 4.
    return CurrentRound > TotalRounds;
}

int32_t MOXGameModel::GetSecondPlayerIndex() const {
    return FirstPlayerIndex == 0 ? 1 : 0;
}

bool MOXGameModel::HasValidMoves(const MOXPlayerState& player, int32_t diceTotal) const {
    // A total of zero or less is never a move, and the search is not asked.
    if (diceTotal <= 0) return false;
    return MOXTileHelper::FindCombination(player.OpenTiles, diceTotal, 0, 0, nullptr);
}

}  // namespace ZAV::Runtime::Core
