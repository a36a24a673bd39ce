/*
 * Drives a match as a chain of phases over one shared model. EnterPhase records the phase,
 * announces it and calls its handler; a handler sets up the screen and then either waits for a
 * request from outside or starts a routine that pauses and enters the next phase. Connect must
 * come before Begin, and Begin before any phase, because the handlers use the connected parts
 * without checking them. Stop cancels the entry's token and its routines, after which EnterPhase
 * and StartRoutine do nothing. Screen calls are skipped when there is no screen, so the rules run
 * on the model alone.
 */
#include "core/states/InGameMatch.h"

#include "core/match/MOXTileHelper.h"
#include "core/services/IApplicationPauseHandler.h"
#include "core/states/InGameComputerTurn.h"
#include "core/states/InGameHints.h"
#include "core/states/InGameTutorialScript.h"
#include "core/table/IMOXInGameScreen.h"
#include "engine/async/Delay.h"
#include "engine/core/Log.h"
#include "localization/LocalizationManager.h"
#include "save/records/IMOXInGameStateData.h"
#include "save/records/ISessionDataData.h"
#include "ui/system/IUISystem.h"

#include <exception>
#include <utility>

namespace ZAV::Runtime::Core {

using Engine::CancellationToken;
using Engine::OperationCanceled;
using Engine::Task;

// The token is looked at only once `work` has finished: Bound does not cut the work short, and an
// exception thrown by the work itself passes through first.
Task<> Bound(Task<> work, CancellationToken token) {
    co_await work;
    token.ThrowIfCancellationRequested();
}

InGameMatch::InGameMatch(Collaborators collaborators) : _services(std::move(collaborators)) {
    SetRandomFactory(nullptr);
}

void InGameMatch::SetRandomFactory(RandomFactory factory) {
    // An empty factory restores the default one, so _randomFactory can be called without a check.
    _randomFactory = factory ? std::move(factory) : RandomFactory([] { return std::make_unique<Engine::Random>(); });
}

Engine::Random& InGameMatch::NewRandom() {
    // The assignment destroys the previous generator, so a reference returned earlier must not be
    // kept across this call.
    _random = _randomFactory();
    return *_random;
}

Engine::Random& InGameMatch::Random() {
    return _random ? *_random : NewRandom();
}

InGameMatch::~InGameMatch() {
    // At shutdown the state may go before the frame loop does: nothing may resume on it. The other parts
    // may be gone already.
    _hints = nullptr;
    // With _hints cleared, Stop skips the hint timer and touches only members of this object.
    Stop();
}

// The three parts are borrowed, not owned, and must outlive every phase of the match.
void InGameMatch::Connect(InGameHints& hints, InGameComputerTurn& computerTurn, InGameTutorialScript& tutorial,
                          std::function<void()> enterEndGame) {
    _hints = &hints;
    _computerTurn = &computerTurn;
    _tutorial = &tutorial;
    _enterEndGame = std::move(enterEndGame);
}

// ---------------------------------------------------------------------------------------------------------
// The entry

void InGameMatch::Begin(std::shared_ptr<MOXGameModel> model, bool isTutorial) {
    // The old routines must be gone before _model is replaced, since they may hold references into
    // the old model.
    Stop();
    _model = std::move(model);
    _isTutorial = isTutorial;
    _transientsClosedForEndGame = false;
    _stop.emplace();
}

// Can be called repeatedly or before any Begin. The model stays in place, so Model() still returns
// it afterwards; it is the missing _stop that makes IsRunning false and Token() return a cancelled
// token.
void InGameMatch::Stop() {
    if (_hints) _hints->CancelHintTimer();
    _routines.StopAll();
    if (_stop) {
        _stop->Cancel();
        _stop->Dispose();
        _stop.reset();
    }
}

bool InGameMatch::IsRunning() const {
    return _stop.has_value() && !_stop->IsCancellationRequested() && _model != nullptr;
}

bool InGameMatch::AcceptsRequests() const {
    return IsRunning() && _model->Phase != ETurnPhase::GameOver;
}

CancellationToken InGameMatch::Token() const {
    if (_stop) return _stop->Token();
    // No entry runs: a token that is already cancelled.
    Engine::CancellationTokenSource stopped;
    stopped.Cancel();
    return stopped.Token();
}

void InGameMatch::StartRoutine(Engine::RoutineRunner::Body body) {
    if (!IsRunning()) return;
    _routines.Start(std::move(body));
}

// Looked up on each call, so callers fetch it again after a co_await instead of keeping the
// pointer.
IMOXInGameScreen* InGameMatch::Screen() const {
    return _screen.As<IMOXInGameScreen>();
}

// ---------------------------------------------------------------------------------------------------------
// Phases

void InGameMatch::EnterPhase(ETurnPhase phase) {
    if (!IsRunning()) return;
    Engine::Log::Info("[InGameState] Entering phase: " + ToString(phase));
    // The hints of the phase being left stop before the handler below can arm the timer for the
    // new one.
    _hints->StopAll();
    _model->Phase = phase;
    // Listeners run when the model already shows the new phase but before its handler has changed
    // the screen or started a routine.
    _phaseEntered.Invoke(phase);
    switch (phase) {
        case ETurnPhase::DeterminingOrder:
            BeginNewRound();
            break;
        case ETurnPhase::WaitingForRoll:
            OfferRoll();
            break;
        // Nothing to start here: the outcome arrives through ResolveDiceRoll. BeginRoll sets this
        // phase directly, so a roll begun there does not raise PhaseEntered.
        case ETurnPhase::Rolling:
            break;
        case ETurnPhase::WaitingForTileSelection:
            BeginTileSelection();
            break;
        case ETurnPhase::AIThinking:
            _computerTurn->Begin();
            break;
        case ETurnPhase::TurnEnded:
            EndTurn();
            break;
        case ETurnPhase::RoundEnded:
            EndRound();
            break;
        case ETurnPhase::GameOver:
            EndMatch();
            break;
        case ETurnPhase::WaitingForBustedDecision:
            BeginBustedDecision();
            break;
        case ETurnPhase::BustedAnimating:
            break;
    }
    // Comes after the handler and reads the phase from the model, so the text matches whatever
    // phase is current by then. Phases without a text of their own blank the line.
    RefreshTurnInfo();
}

namespace {
// The turn text in the player's language; the built-in English where no string table has it.
std::string TurnText(const char* key, const char* english) {
    std::string text = Localization::LocalizationManager::GetLocalizedText(key);
    // A result equal to the key counts as a missing translation, so the player does not see a raw
    // key such as ui_choose_tiles.
    return text.empty() || text == key ? std::string(english) : text;
}
}  // namespace

void InGameMatch::RefreshTurnInfo(std::optional<std::string> overrideText) {
    auto* screen = Screen();
    if (screen == nullptr) return;
    std::string text;
    if (overrideText) {
        text = std::move(*overrideText);
    } else if (_model) {
        if (_model->Phase == ETurnPhase::WaitingForTileSelection &&
            _model->ActivePlayerIndex == MOXGameModel::PLAYER_INDEX) {
            text = TurnText("ui_choose_tiles", "Choose tiles to shut down");
        } else if (_model->Phase == ETurnPhase::AIThinking) {
            text = TurnText("ui_opponent_turn", "Opponent's turn");
        }
    }
    screen->UpdateTurnInfo(text);
}

void InGameMatch::RefreshUI() {
    auto* screen = Screen();
    if (screen == nullptr || !_model) return;
    screen->UpdateRound(_model->CurrentRound, _model->TotalRounds);
    screen->UpdateScores(_model->Player().TotalScore, _model->Opponent().TotalScore);
    screen->UpdateRoundScores(_model->Player().GetPendingRoundScore(), _model->Opponent().GetPendingRoundScore());
}

void InGameMatch::RefreshTiles() {
    auto* screen = Screen();
    if (screen == nullptr || !_model) return;
    screen->UpdatePlayerTiles(_model->Player().OpenTiles);
    screen->UpdateOpponentTiles(_model->Opponent().OpenTiles);
}

void InGameMatch::BeginNewRound() {
    if (!_model) return;
    _model->ResetForNewRound();
    // Set after the reset, from the FirstPlayerIndex that is valid then.
    _model->ActivePlayerIndex = _model->FirstPlayerIndex;
    RefreshUI();
    BeginPlayerTurn();
}

// Begins the turn of whichever side is active, the computer included.
void InGameMatch::BeginPlayerTurn() {
    if (!_model) return;
    // An explicit empty text blanks the line; leaving the argument out would derive a text from
    // the phase, which still belongs to the previous turn.
    RefreshTurnInfo(std::string());
    if (auto* screen = Screen()) {
        screen->ClearDice();
        screen->HideDiceInstant();
    }
    // The model follows the cleared dice: a match saved before this turn's first roll then shows that the
    // turn has not begun, which is how a resumed hand-over tells it from a turn that was ending.
    _model->LastDiceRoll = {0, 0};
    RefreshTiles();
    StartRoutine([this](CancellationToken) { return BeginTurnAfterDelayAsync(); });
}

Task<> InGameMatch::BeginTurnAfterDelayAsync() {
    // No token is needed: Stop destroys this routine's frame while it waits, so the phase below is
    // not entered.
    co_await Engine::Delay(BeginTurnDelaySeconds);
    EnterPhase(_model->ActivePlayerIndex == MOXGameModel::PLAYER_INDEX ? ETurnPhase::WaitingForRoll
                                                                       : ETurnPhase::AIThinking);
}

void InGameMatch::OfferRoll() {
    // Zero means that no pips are carried over, so the next tile selection starts from the full
    // dice total.
    _model->RemainingDiceValue = 0;
    if (auto* screen = Screen()) {
        screen->SetDefaultRerollText();
        screen->RevealDiceAsync().Forget();
        screen->SetBustedDecisionButtonsVisible(false, 0);
        screen->SetRollButtonVisible(true);
        screen->SetTileSelectionEnabled(false);
    }
    _hints->StartRollButtonHint();
}

// Reads the model without checking IsRunning, so the caller must have made sure that the match
// runs.
void InGameMatch::BeginRoll() {
    _hints->StopAll();
    _model->Phase = ETurnPhase::Rolling;
    RefreshTurnInfo();
    if (auto* screen = Screen()) {
        screen->SetBustedDecisionButtonsVisible(false, 0);
        screen->SetRollButtonVisible(false);
        screen->RollDice();
    }
}

void InGameMatch::ResolveDiceRoll(int32_t dice1, int32_t dice2) {
    // Done even when the match has stopped, so a forced roll does not stay pending after its dice
    // have landed.
    _tutorial->ClearPendingForcedRoll();
    if (!IsRunning()) return;
    _model->LastDiceRoll = {dice1, dice2};
    auto& side = _model->GetActivePlayer();
    // Dice 3 and 4 are judged as a total of 7: with a valid move for 7 the side selects tiles,
    // otherwise it busts.
    if (_model->HasValidMoves(side, dice1 + dice2)) {
        EnterPhase(ETurnPhase::WaitingForTileSelection);
    } else {
        StartBust(side.IsHuman());
    }
}

void InGameMatch::BeginTileSelection() {
    auto* screen = Screen();
    if (screen) screen->SetDefaultRerollText();
    const int32_t total = _model->GetDiceTotal();
    Engine::Log::Info("[InGameState] Dice total: " + std::to_string(total) +
                      ", remaining from model: " + std::to_string(_model->RemainingDiceValue));
    // A resumed selection keeps what its saved taps left.
    const int32_t saved = _model->RemainingDiceValue;
    // With a total of 9, a saved 4 continues at 4, while a saved 0, 9 or 12 gives the full 9.
    const int32_t remaining = saved >= 1 && saved < total ? saved : total;
    _model->RemainingDiceValue = remaining;
    if (screen) {
        screen->ShowDiceInstant();
        screen->SetRollButtonVisible(false);
        screen->SetBustedDecisionButtonsVisible(false, 0);
    }
    RefreshTiles();
    if (screen) {
        screen->SetClickableTiles(
            MOXTileHelper::GetClickableTileIndices(_model->GetActivePlayer().OpenTiles, remaining));
    }
    _hints->StartTileSelectionHint();
}

void InGameMatch::StartBust(bool isHuman) {
    StartRoutine([this, isHuman](CancellationToken) { return HandleBustedAsync(isHuman); });
}

Task<> InGameMatch::HandleBustedAsync(bool isHuman) {
    if (!IsRunning()) co_return;
    // Taken before the await, so it belongs to this entry even if another one begins during the
    // animation.
    const auto token = Token();
    _model->Phase = ETurnPhase::BustedAnimating;
    RefreshTurnInfo();
    if (isHuman) {
        if (auto* screen = Screen()) {
            try {
                co_await Bound(screen->PlayBustedAnimationAsync(), token);
            } catch (const OperationCanceled&) {
                // Cancellation must end the routine here, while any other failure of the animation
                // is only logged and the player still gets the decision.
                throw;
            } catch (const std::exception& error) {
                Engine::Log::Exception(error);
            }
        }
    }
    // The computer is offered no reroll: its bust skips the animation and ends the turn.
    EnterPhase(isHuman ? ETurnPhase::WaitingForBustedDecision : ETurnPhase::TurnEnded);
}

void InGameMatch::BeginBustedDecision() {
    const int32_t pending = _model->GetActivePlayer().GetPendingRoundScore();
    auto* screen = Screen();
    if (screen) {
        screen->ShowDiceInstant();
        screen->SetRollButtonVisible(false);
        screen->SetBustedDecisionButtonsVisible(true, pending);
        screen->SetTileSelectionEnabled(false);
    }
    // When the tutorial shows its own step, the default reroll text and the idle hint are left
    // out.
    if (_tutorial->TryShowRerollStep()) return;
    if (screen) screen->SetDefaultRerollText();
    _hints->StartBustedButtonsHint();
}

void InGameMatch::EndTurn() {
    if (auto* screen = Screen()) {
        screen->SetRollButtonVisible(false);
        screen->SetBustedDecisionButtonsVisible(false, 0);
        screen->SetTileSelectionEnabled(false);
    }
    const int32_t ended = _model->ActivePlayerIndex;
    // The round is over when the side that did not start it ends its turn. With FirstPlayerIndex
    // 1, the end of side 1 hands over to side 0, and the end of side 0 closes the round.
    const bool roundOver = ended != _model->FirstPlayerIndex;
    StartRoutine([this, ended, roundOver](CancellationToken token) { return EndTurnAsync(ended, roundOver, token); });
}

Task<> InGameMatch::EndTurnAsync(int32_t ended, bool roundOver, CancellationToken token) {
    // The score is committed before the hand-over, so the last turn of a round is counted before
    // EndRound finalizes both sides.
    co_await CommitTurnScoreAsync(ended, token);
    co_await Engine::Delay(TurnEndDelaySeconds, token);
    if (roundOver) {
        EnterPhase(ETurnPhase::RoundEnded);
    } else {
        _model->ActivePlayerIndex = _model->GetSecondPlayerIndex();
        BeginPlayerTurn();
    }
}

Task<> InGameMatch::CommitTurnScoreAsync(int32_t playerIndex, CancellationToken token) {
    // This copy of the shared pointer keeps the model, and so `side`, alive across the awaits
    // below.
    const auto model = _model;
    if (!model) co_return;
    auto& side = playerIndex != 0 ? model->Opponent() : model->Player();
    const int32_t closed = side.GetClosedTilesSum();
    // Only what has not been committed yet is added: with 12 closed and a RoundScore of 5 the gain
    // is 7. A repeated call then finds 12 against 12, gains nothing and returns without an
    // animation.
    const int32_t gain = closed - side.RoundScore;
    if (gain <= 0) co_return;
    // Both totals change before the first await, so a match stopped during the animations keeps a
    // complete score.
    side.RoundScore = closed;
    side.TotalScore += gain;

    if (auto* screen = Screen()) {
        co_await Bound(screen->AnimateRoundToTotalAsync(side.IsHuman(), gain, side.TotalScore), token);
    }
    if (side.IsHuman()) {
        if (auto* screen = Screen()) co_await Bound(screen->PlayScoreCommitAnimationAsync(), token);
    }
    if (auto* screen = Screen()) {
        screen->UpdateScores(model->Player().TotalScore, model->Opponent().TotalScore);
        screen->UpdateRoundScores(model->Player().GetPendingRoundScore(), model->Opponent().GetPendingRoundScore());
    }
}

void InGameMatch::EndRound() {
    _model->Player().FinalizeRound();
    _model->Opponent().FinalizeRound();
    if (auto* screen = Screen()) {
        screen->UpdateRoundScores(_model->Player().GetPendingRoundScore(), _model->Opponent().GetPendingRoundScore());
    }
    StartRoutine([this](CancellationToken) { return EndRoundAsync(); });
}

Task<> InGameMatch::EndRoundAsync() {
    co_await Engine::Delay(RoundEndDelaySeconds);
    // With three rounds in total, the end of round 2 starts another round and the end of round 3
    // ends the match.
    if (_model->CurrentRound < _model->TotalRounds) {
        BeginNewRound();
    } else {
        EnterPhase(ETurnPhase::GameOver);
    }
}

void InGameMatch::EndMatch() {
    const int32_t playerScore = _model->Player().TotalScore;
    const int32_t opponentScore = _model->Opponent().TotalScore;
    if (_services.sessionData) {
        // A tie is stored as not won.
        _services.sessionData->SetWonLastSession(playerScore > opponentScore);
        _services.sessionData->SetLastSessionScore(playerScore);
        _services.sessionData->SetLastSessionOpponentScore(opponentScore);
    }
    if (_services.inGameStateData) {
        _services.inGameStateData->SetOpponentName(_model->Opponent().Name);
        _services.inGameStateData->SetOpponentAvatarIndex(_model->Opponent().AvatarIndex);
    }
    if (auto& pause = _services.applicationPauseHandler) {
        // The End Game state follows only once the overlays have closed; a pause meanwhile must not save
        // the finished match as a paused one (it would be resumed into a second end of match).
        pause->ClearState();
        pause->ClearSavedGameState();
    }
    StartRoutine([this](CancellationToken) { return EndMatchAsync(); });
}

Task<> InGameMatch::EndMatchAsync() {
    // The popups and overlays of the match close before the End Game state shows its overlay, so that this
    // state's leaving cannot close the end-of-match overlay as well and strand the player without buttons.
    if (_services.uiSystem) {
        try {
            co_await _services.uiSystem->HideAllTransientAsync();
        } catch (const std::exception& error) {
            // A failure to close the overlays is only logged, so the player still reaches the End
            // Game state.
            Engine::Log::Exception(error);
        }
    }
    // Set before the move, because leaving this state depends on the flag, and set even when
    // closing failed.
    _transientsClosedForEndGame = true;
    if (_enterEndGame) _enterEndGame();
}

// ---------------------------------------------------------------------------------------------------------
// Tiles

void InGameMatch::CloseTile(MOXPlayerState& side, int32_t tileIndex) {
    side.CloseTile(tileIndex);
    RefreshTiles();
}

bool InGameMatch::CanShutTile(int32_t tileIndex) const {
    if (!IsRunning() || _model->Phase != ETurnPhase::WaitingForTileSelection) return false;
    // The range is checked before the index is used on OpenTiles below.
    if (tileIndex < 0 || tileIndex >= MOXPlayerState::TILE_COUNT) return false;
    const auto& side = _model->GetActivePlayer();
    // A tile is worth its index plus one, so index 6 needs at least 7 pips left.
    return side.OpenTiles[static_cast<size_t>(tileIndex)] && _model->RemainingDiceValue >= tileIndex + 1;
}

Task<bool> InGameMatch::ApplyTapAsync(int32_t tileIndex, bool awaitFlight) {
    if (!CanShutTile(tileIndex)) co_return false;
    const auto token = Token();
    auto& side = _model->GetActivePlayer();
    // Pips and tile change before any await, so a second tap during the flight is tested against
    // the new position. With 9 pips left, index 3 costs 4 and leaves 5.
    _model->RemainingDiceValue -= tileIndex + 1;
    CloseTile(side, tileIndex);

    const bool isPlayer = _model->ActivePlayerIndex == MOXGameModel::PLAYER_INDEX;
    if (auto* screen = Screen()) {
        auto flight = screen->AnimateTileScoresAsync({tileIndex}, isPlayer, side.GetPendingRoundScore());
        if (awaitFlight) {
            // A match that stops during the flight ends the tap here, before the next phase is
            // chosen.
            co_await Bound(std::move(flight), token);
        } else {
            flight.Forget();
        }
    }
    ContinueTileSelection(isPlayer);
    co_return true;
}

void InGameMatch::ContinueTileSelection(bool isPlayer) {
    const int32_t remaining = _model->RemainingDiceValue;
    if (remaining == 0) {
        // With the pips used up exactly, the same side rolls again; the turn does not pass on.
        EnterPhase(ETurnPhase::WaitingForRoll);
        return;
    }
    auto clickable = MOXTileHelper::GetClickableTileIndices(_model->GetActivePlayer().OpenTiles, remaining);
    if (!clickable.empty()) {
        if (auto* screen = Screen()) screen->SetClickableTiles(clickable);
        _hints->StartTileSelectionHint();
    } else {
        if (auto* screen = Screen()) screen->SetTileSelectionEnabled(false);
        // Pips are left but no open tile fits them, for example 2 pips when only index 5, worth 6,
        // is open. That is a bust even though the roll itself had a valid move.
        StartBust(isPlayer);
    }
}

}  // namespace ZAV::Runtime::Core
