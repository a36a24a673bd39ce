#pragma once
// The whole state of one match: both sides, the round, who moves, who begins every round, the last roll,
// the turn's phase and the pips of the roll not yet covered. Plain data with a few queries; the In-Game
// state is its only writer and the pause handler copies it into the paused-match record.

#include "core/match/ETurnPhase.h"
#include "core/match/MOXPlayerState.h"

#include <cstdint>
#include <vector>

namespace ZAV::Runtime::Core {

class MOXGameModel {
public:
    static constexpr int32_t DEFAULT_TOTAL_ROUNDS = 3;
    static constexpr int32_t PLAYER_INDEX = 0;
    static constexpr int32_t OPPONENT_INDEX = 1;

    MOXGameModel();

    MOXPlayerState& Player() { return _player; }
    const MOXPlayerState& Player() const { return _player; }
    MOXPlayerState& Opponent() { return _opponent; }
    const MOXPlayerState& Opponent() const { return _opponent; }

    int32_t TotalRounds = DEFAULT_TOTAL_ROUNDS;
    // Counted from 1; 0 before the first round begins.
    int32_t CurrentRound = 0;
    int32_t ActivePlayerIndex = PLAYER_INDEX;
    int32_t FirstPlayerIndex = PLAYER_INDEX;
    // The two dice of the last roll, replaced whole at every roll; (0, 0) before any roll.
    std::vector<int32_t> LastDiceRoll{0, 0};
    ETurnPhase Phase = ETurnPhase::DeterminingOrder;
    int32_t RemainingDiceValue = 0;

    MOXPlayerState& GetActivePlayer();
    const MOXPlayerState& GetActivePlayer() const;
    MOXPlayerState& GetInactivePlayer();
    const MOXPlayerState& GetInactivePlayer() const;
    // The sum of LastDiceRoll; 0 when it is empty.
    int32_t GetDiceTotal() const;
    // Reopens both boards and moves to the next round; totals stay.
    void ResetForNewRound();
    bool IsGameOver() const;
    // The side that plays second in every round.
    int32_t GetSecondPlayerIndex() const;
    // Whether some set of the side's open tiles makes diceTotal; false on a fresh roll means a bust.
    bool HasValidMoves(const MOXPlayerState& player, int32_t diceTotal) const;

private:
    MOXPlayerState _player{true};
    MOXPlayerState _opponent{false};
};

}  // namespace ZAV::Runtime::Core
