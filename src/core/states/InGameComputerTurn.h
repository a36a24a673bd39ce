#pragma once
// The computer's turn: played out with the screen's pauses before each roll and after each tile, so that
// the player can follow it on the opponent's board. Its dice are never shown; it rolls until a roll
// cannot be made. In round 1 of the tutorial match it shuts its scripted tiles instead, one per pause,
// and ends its turn without a bust. Main thread only.

#include "core/match/MOXAIPlayer.h"
#include "core/match/MOXPlayerState.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZAV::Runtime::Core {

class InGameMatch;

class InGameComputerTurn {
public:
    explicit InGameComputerTurn(InGameMatch& match) : _match(match) {}

    // A new opponent for every entry; the tutorial match loads its scripted tiles.
    void Reset(bool isTutorial);
    // The entry of AIThinking: the screen is set for the computer and its turn starts as a routine.
    void Begin();

    // The scripted turn of the tutorial match. False when it does not apply (not the tutorial match, not
    // round 1, not the computer): the normal turn follows.
    Engine::Task<bool> TryRunTutorialAITurnAsync(MOXPlayerState* player, Engine::CancellationToken cancellation);

private:
    Engine::Task<> RunAsync(Engine::CancellationToken token);
    // Shuts `tiles` one per pause, then flies their values together and refreshes the scores.
    Engine::Task<> ShutTilesAsync(MOXPlayerState& side, std::vector<int32_t> tiles, Engine::CancellationToken token);

    InGameMatch& _match;
    std::unique_ptr<MOXAIPlayer> _aiPlayer = std::make_unique<MOXAIPlayer>();
};

}  // namespace ZAV::Runtime::Core
