/*
 * Plays the computer's side of a match as one routine, which Begin starts through InGameMatch. The
 * routine first offers the turn to the tutorial script; when that declines, it waits, rolls, lets
 * the AI pick tiles and shuts them, repeating until a roll has no move. Both paths shut tiles
 * through ShutTilesAsync and write to the match's model. The turn is handed back by entering
 * TurnEnded or by starting a bust.
 */
#include "core/states/InGameComputerTurn.h"

#include "core/states/InGameMatch.h"
#include "core/states/InGameState.h"
#include "core/states/InGameTutorialScript.h"
#include "core/table/IMOXInGameScreen.h"
#include "engine/async/Delay.h"

#include <optional>

namespace ZAV::Runtime::Core {

using Engine::CancellationToken;
using Engine::Task;

void InGameComputerTurn::Reset(bool isTutorial) {
    _aiPlayer = std::make_unique<MOXAIPlayer>();
    if (isTutorial) _aiPlayer->ConfigureTutorialTileSequence(InGameState::TutorialOpponentTileSequence);
}

void InGameComputerTurn::Begin() {
    if (auto* screen = _match.Screen()) {
        screen->SetDefaultRerollText();
        screen->SetRollButtonVisible(false);
        screen->SetBustedDecisionButtonsVisible(false, 0);
        screen->SetTileSelectionEnabled(false);
        screen->HideDiceInstant();
    }
    _match.StartRoutine([this](CancellationToken token) { return RunAsync(token); });
}

Task<> InGameComputerTurn::RunAsync(CancellationToken token) {
    auto* model = _match.Model();
    MOXPlayerState& side = model->GetActivePlayer();
    // True means the script has already ended the turn, so playing on would end it twice.
    if (co_await TryRunTutorialAITurnAsync(&side, token)) co_return;
    for (;;) {
        auto* screen = _match.Screen();
        if (screen == nullptr) co_return;
        co_await Engine::Delay(screen->AIDiceRollDelay(), token);
        // The screen can be destroyed during the pause, so the pointer from before the await is
        // fetched again.
        screen = _match.Screen();
        if (screen == nullptr) co_return;

        screen->RollDiceInstant();
        const int32_t dice1 = screen->GetLastDice1();
        const int32_t dice2 = screen->GetLastDice2();
        // Recorded before the roll is judged, so a bust leaves the dice that caused it in the
        // model.
        model->LastDiceRoll = {dice1, dice2};
        if (!model->HasValidMoves(side, dice1 + dice2)) {
            // Nothing follows the bust in this turn: it ends through BustedAnimating and TurnEnded.
            _match.StartBust(false);
            co_return;
        }
        const auto tiles = _aiPlayer->ChooseTilesToClose(side.OpenTiles, dice1 + dice2);
        if (!tiles || tiles->empty()) {
            _match.EnterPhase(ETurnPhase::TurnEnded);
            co_return;
        }
        co_await ShutTilesAsync(side, *tiles, token);
    }
}

Task<bool> InGameComputerTurn::TryRunTutorialAITurnAsync(MOXPlayerState* player, CancellationToken cancellation) {
    auto* model = _match.Model();
    if (!_match.IsTutorial() || model == nullptr || model->CurrentRound != 1 || player == nullptr ||
        player->IsHuman()) {
        co_return false;
    }
    for (;;) {
        std::optional<std::vector<int32_t>> tiles;
        if (!_aiPlayer->TryChooseTutorialTilesToClose(player->OpenTiles, tiles) || !tiles) {
            // Running out of scripted tiles is the way out of this loop; true tells RunAsync not
            // to play on.
            _match.EnterPhase(ETurnPhase::TurnEnded);
            co_return true;
        }
        auto* screen = _match.Screen();
        co_await Engine::Delay(screen ? screen->AIDiceRollDelay() : 0.f, cancellation);

        // The dice stay hidden, but the record should show a roll that matches the tile.
        int32_t dice1 = 0;
        int32_t dice2 = 0;
        const int32_t total = InGameTutorialScript::GetTileValueSum(*tiles);
        // When no pair fits the total, LastDiceRoll keeps its earlier value.
        if (InGameTutorialScript::TryGetBestDicePairForTotal(total, dice1, dice2)) model->LastDiceRoll = {dice1, dice2};
        co_await ShutTilesAsync(*player, *tiles, cancellation);
    }
}

// `tiles` is taken by value so that the coroutine owns its copy across the pauses; `side` is a
// reference and must stay alive until the end.
Task<> InGameComputerTurn::ShutTilesAsync(MOXPlayerState& side, std::vector<int32_t> tiles, CancellationToken token) {
    for (int32_t index : tiles) {
        _match.CloseTile(side, index);
        auto* screen = _match.Screen();
        co_await Engine::Delay(screen ? screen->AITileCloseDelay() : 0.f, token);
    }
    auto* model = _match.Model();
    if (auto* screen = _match.Screen()) {
        // If the match stops during the flight, Bound throws and the refresh below is skipped.
        co_await Bound(screen->AnimateTileScoresAsync(tiles, model->ActivePlayerIndex == MOXGameModel::PLAYER_INDEX,
                                                      side.GetPendingRoundScore()),
                       token);
    }
    _match.RefreshUI();
}

}  // namespace ZAV::Runtime::Core
