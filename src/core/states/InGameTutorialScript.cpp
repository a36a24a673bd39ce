/*
 * Plays a guided match by giving the coach overlay a callback for each demonstrated move and then
 * awaiting the overlay's sequence. Each callback goes through a wrapper that drops the move once
 * the match's token is cancelled and keeps a flag raised while the move plays. Forced rolls and
 * rerolls meet in one routine, which animates the chosen faces and then has the match resolve
 * them. The last tile step arms the reroll step, which the next busted decision uses up.
 */
#include "core/states/InGameTutorialScript.h"

#include "core/states/InGameMatch.h"
#include "core/table/IMOXInGameScreen.h"
#include "core/table/ITutorialOverlay.h"
#include "engine/core/Log.h"
#include "ui/system/IUISystem.h"

#include <algorithm>
#include <string>

namespace ZAV::Runtime::Core {

using Engine::CancellationToken;
using Engine::OperationCanceled;
using Engine::Task;

// Clearing the running flag matters after a cancelled move, which leaves it set. Dropping the
// sequence makes IsSequenceRunning false.
void InGameTutorialScript::Reset() {
    _hasPendingForcedRoll = false;
    _tutorialForcedDice1 = 0;
    _tutorialForcedDice2 = 0;
    _tutorialAwaitingRerollInstruction = false;
    _scriptedActionRunning = false;
    _tutorialOverlay.Reset();
    _sequence.reset();
}

bool InGameTutorialScript::ShouldRunTutorial() const {
    const auto* model = _match.Model();
    return _match.IsTutorial() && model && model->ActivePlayerIndex == MOXGameModel::PLAYER_INDEX;
}

// Does nothing when the match has no screen, so callers need not check first.
void InGameTutorialScript::HoldTableInput(bool held) {
    if (auto* screen = _match.Screen()) screen->SetInputHeld(held);
}

Task<> InGameTutorialScript::ShowTutorialAsync() {
    // The table takes taps again once the coach is done with it, whichever way the sequence ends.
    if (!_uiSystem) {
        HoldTableInput(false);
        co_return;
    }
    auto element = co_await Bound(_uiSystem->ShowAsync(std::string(TutorialOverlayId), {}, true), _match.Token());
    auto* overlay = element.As<ITutorialOverlay>();
    if (overlay == nullptr) {
        Engine::Log::Error("[InGameState] Failed to resolve TutorialOverlay.");
        HoldTableInput(false);
        co_return;
    }
    _tutorialOverlay = element;
    // Tile arguments are zero-based, so index 8 is the tile of value 9. The rolls and tiles must
    // add up: 5+4 shuts tile 9, 6+3 shuts tiles 6 and 3 (indices 5 and 2), and 3+1 shuts tile 4
    // (index 3, in the final selection). Change a roll and its tiles together.
    overlay->ConfigureStepThreeGameplayAction(StepAction([this] { return PlayTutorialForcedRollAsync(5, 4); }));
    overlay->ConfigureStepFiveGameplayAction(StepAction([this] { return PlayTutorialTileSelectionAsync(8); }));
    overlay->ConfigureStepSevenGameplayAction(StepAction([this] { return PlayTutorialForcedRollAsync(6, 3); }));
    overlay->ConfigureStepEightGameplayAction(StepAction([this] { return PlayTutorialTileSelectionAsync(5); }));
    overlay->ConfigureStepNineGameplayAction(StepAction([this] { return PlayTutorialTileSelectionAsync(2); }));
    overlay->ConfigureStepTenGameplayAction(StepAction([this] { return PlayTutorialForcedRollAsync(3, 1); }));
    overlay->ConfigureStepTwelveGameplayAction(StepAction([this] { return PlayTutorialFinalTileSelectionAsync(); }));
    overlay->ConfigureStepThirteenGameplayAction(StepAction([this] { return PlayTutorialRerollAsync(); }));
    // Stored before it is awaited, because IsSequenceRunning, HideCoachAsync and TryShowRerollStep
    // look at it while the coach is still up.
    _sequence = overlay->RunSequenceAsync();
    co_await *_sequence;
    // A match that stopped meanwhile keeps its table as it is.
    if (_match.IsRunning()) HoldTableInput(false);
}

std::function<Task<>()> InGameTutorialScript::StepAction(std::function<Task<>()> move) {
    // The token is asked before anything of the script: once the match has stopped (or the state is gone)
    // the move does nothing and the overlay goes on with its next step.
    return [this, token = _match.Token(), move = std::move(move)]() -> Task<> {
        if (token.IsCancellationRequested()) return Task<>::CompletedTask();
        return RunStepActionAsync(token, move);
    };
}

// Both parameters are taken by value, so the coroutine holds its own token and move after the
// lambda that started it has returned. Cancellation leaves the flag set for Reset to clear; other
// exceptions clear it and go on to the caller.
Task<> InGameTutorialScript::RunStepActionAsync(CancellationToken token, std::function<Task<>()> move) {
    _scriptedActionRunning = true;
    try {
        co_await Bound(move(), token);
    } catch (const OperationCanceled&) {
        // The match stopped while the move played: nothing of it may be touched any more.
        co_return;
    } catch (...) {
        _scriptedActionRunning = false;
        throw;
    }
    _scriptedActionRunning = false;
}

Task<bool> InGameTutorialScript::HideCoachAsync() {
    const bool wasRunning = IsSequenceRunning();
    // A copy of the task handle, so the result can still be read after the await even if Reset has
    // emptied the member. The sequence was running before the hide, so finding it completed
    // afterwards means it ended during the hide.
    const auto sequence = _sequence;
    if (!_uiSystem || !wasRunning || _tutorialOverlay.As<ITutorialOverlay>() == nullptr) co_return false;
    co_await _uiSystem->HideAsync(std::string(TutorialOverlayId), false);
    co_return sequence->IsCompleted();
}

void InGameTutorialScript::StartFreePlayRoll() {
    // Plain copies: clang 14 cannot capture structured bindings in a lambda.
    const auto roll = GetTutorialFreePlayRoll();
    // Passes false because the player pressed the real Roll button, so no click has to be reported
    // on its behalf.
    _match.StartRoutine([this, dice1 = roll.first, dice2 = roll.second](CancellationToken) {
        return PlayTutorialForcedRollAsync(dice1, dice2, false);
    });
}

void InGameTutorialScript::StartForcedReroll() {
    _match.StartRoutine([this](CancellationToken) { return PlayTutorialForcedRerollAsync(); });
}

// Works once per arming: the flag drops before the step is shown, so later busts return false and
// take the ordinary path. Without an overlay it returns false and leaves the flag armed.
bool InGameTutorialScript::TryShowRerollStep() {
    auto* overlay = _tutorialOverlay.As<ITutorialOverlay>();
    if (!_tutorialAwaitingRerollInstruction || overlay == nullptr) return false;
    if (auto* screen = _match.Screen()) screen->SetTutorialRerollText();
    // Score or Reroll taken before the step is up would pass the free reroll by.
    if (IsSequenceRunning()) HoldTableInput(true);
    _tutorialAwaitingRerollInstruction = false;
    overlay->ShowRerollTutorialStepAsync().Forget();
    return true;
}

Task<> InGameTutorialScript::PlayTutorialForcedRollAsync(int32_t dice1, int32_t dice2, bool fromStepAction) {
    auto* screen = _match.Screen();
    if (!_match.IsRunning() || screen == nullptr || _match.Model()->Phase != ETurnPhase::WaitingForRoll) co_return;
    // A step's tap lands on the overlay's highlight, not on the Roll button, so the click is reported here.
    if (fromStepAction && _eventBus) _eventBus->NotifyButtonClicked("roll_button", screen->Id());
    // Set before the first await, so a second roll request during the animation fails the phase
    // check above.
    _match.Model()->Phase = ETurnPhase::Rolling;
    co_await PlayForcedDiceAsync(dice1, dice2, _match.Token());
}

Task<> InGameTutorialScript::PlayTutorialForcedRerollAsync() {
    auto* model = _match.Model();
    if (!_match.IsRunning() || _match.Screen() == nullptr || model->Phase != ETurnPhase::WaitingForBustedDecision) {
        co_return;
    }
    const auto token = _match.Token();
    _match.EnterPhase(ETurnPhase::Rolling);
    int32_t dice1 = 0;
    int32_t dice2 = 0;
    // Fails when no tile of value 2 or more is open, for instance when only tile 1 is left, which
    // two dice cannot total. Double six then stands in.
    if (!TryGetBestTutorialRerollDice(model->Player().OpenTiles, dice1, dice2)) {
        dice1 = 6;
        dice2 = 6;
    }
    co_await PlayForcedDiceAsync(dice1, dice2, token);
}

// Callers check and change the phase first; this routine does not look at it.
Task<> InGameTutorialScript::PlayForcedDiceAsync(int32_t dice1, int32_t dice2, CancellationToken token) {
    auto* screen = _match.Screen();
    if (screen == nullptr) co_return;
    _match.RefreshTurnInfo();
    screen->SetBustedDecisionButtonsVisible(false, 0);
    screen->SetRollButtonVisible(false);
    // Raised before the animation starts, so the dice view's completion is already ignored while
    // it plays. It is not lowered here: ClearPendingForcedRoll or Reset does that.
    _hasPendingForcedRoll = true;
    _tutorialForcedDice1 = dice1;
    _tutorialForcedDice2 = dice2;
    co_await Bound(screen->AnimateDiceValuesAsync(dice1, dice2), token);
    _match.ResolveDiceRoll(_tutorialForcedDice1, _tutorialForcedDice2);
}

Task<> InGameTutorialScript::PlayTutorialTileSelectionAsync(int32_t tileIndex) {
    if (_match.Screen() == nullptr) co_return;
    // Unlike a tap, the flight of the value is awaited; no hint follows in the tutorial match.
    co_await _match.ApplyTapAsync(tileIndex, true);
}

// The reroll step is armed only after the tile move has finished; a cancelled move throws at the
// await and arms nothing.
Task<> InGameTutorialScript::PlayTutorialFinalTileSelectionAsync() {
    const auto token = _match.Token();
    co_await Bound(PlayTutorialTileSelectionAsync(3), token);
    _tutorialAwaitingRerollInstruction = true;
    // Free play until the first bust: the table is the player's.
    HoldTableInput(false);
}

Task<> InGameTutorialScript::PlayTutorialRerollAsync() {
    auto* screen = _match.Screen();
    const auto* model = _match.Model();
    // The same conditions as in PlayTutorialForcedRerollAsync, tested here too so that no click is
    // reported for a reroll that would not happen.
    if (!_match.IsRunning() || screen == nullptr || model->Phase != ETurnPhase::WaitingForBustedDecision) co_return;
    if (_eventBus) _eventBus->NotifyButtonClicked("reroll_button", screen->Id());
    co_await PlayTutorialForcedRerollAsync();
}

std::pair<int32_t, int32_t> InGameTutorialScript::GetTutorialFreePlayRoll() {
    auto& random = _match.Random();
    int32_t dice1 = 0;
    int32_t dice2 = 0;
    // A double six redraws both dice instead of altering one, which leaves the odds of the other
    // pairs relative to each other unchanged.
    do {
        dice1 = random.Range(1, 7);
        dice2 = random.Range(1, 7);
    } while (dice1 == 6 && dice2 == 6);
    return {dice1, dice2};
}

// Aims at the highest open tile, so the reroll can shut it alone. With tiles 2, 5 and 9 open the
// total is 9 and the dice are 6 and 3. The scan stops at 2, the lowest total of two dice, and the
// span's size caps its start so that a short span is not read past its end.
bool InGameTutorialScript::TryGetBestTutorialRerollDice(std::span<const bool> openTiles, int32_t& dice1,
                                                        int32_t& dice2) {
    const int32_t highest = std::min<int32_t>(MOXPlayerState::TILE_COUNT, static_cast<int32_t>(openTiles.size()));
    for (int32_t value = highest; value >= 2; --value) {
        if (openTiles[static_cast<size_t>(value - 1)]) return TryGetBestDicePairForTotal(value, dice1, dice2);
    }
    dice1 = 0;
    dice2 = 0;
    return false;
}

// Takes the largest first die that leaves a valid second one: total 4 skips 6, 5 and 4 (second die
// -2, -1 and 0) and gives 3 and 1. Totals outside 2 to 12 return false with both dice zero.
bool InGameTutorialScript::TryGetBestDicePairForTotal(int32_t total, int32_t& dice1, int32_t& dice2) {
    for (int32_t first = 6; first >= 1; --first) {
        const int32_t second = total - first;
        if (second >= 1 && second <= 6) {
            dice1 = first;
            dice2 = second;
            return true;
        }
    }
    dice1 = 0;
    dice2 = 0;
    return false;
}

// Index plus one is the tile's value: indices 5 and 2 give 6 + 3 = 9. An empty list gives 0.
int32_t InGameTutorialScript::GetTileValueSum(std::span<const int32_t> tileIndices) {
    int32_t sum = 0;
    for (int32_t index : tileIndices) sum += index + 1;
    return sum;
}

}  // namespace ZAV::Runtime::Core
