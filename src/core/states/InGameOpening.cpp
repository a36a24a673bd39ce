/*
 * Runs the coroutines that put a match in front of the player. Start chooses between a rematch on
 * a screen that is still up and a full showing of it, and hands that routine to the match. A full
 * showing skips matchmaking for a resumed match and enters the phase InGameResumeRules gives;
 * otherwise matchmaking settles FirstPlayerIndex in the shared model before BeginNewRound is
 * called. Two flags carry the resume decisions across the waits.
 */
#include "core/states/InGameOpening.h"

#include "core/services/IInGameStateRepository.h"
#include "core/states/InGameMatch.h"
#include "core/states/InGameResumeRules.h"
#include "core/states/InGameTutorialScript.h"
#include "core/table/IMatchmakeOverlay.h"
#include "engine/core/Log.h"
#include "services/IAnalyticsService.h"
#include "ui/system/IUISystem.h"
#include "ui/system/UIConfigIds.h"

#include <string>

namespace ZAV::Runtime::Core {

using Engine::CancellationToken;
using Engine::Task;

void InGameOpening::Start(bool rematch, bool resuming) {
    _isRestoringFromSave = resuming;
    _shouldRestoreHumanDice = false;
    // The routines dereference the UI system without a check of their own, so this return is what
    // guards them.
    if (!_collaborators.uiSystem) return;
    if (rematch) {
        _match.StartRoutine([this](CancellationToken token) { return RunRematchRoutineAsync(token); });
    } else {
        _match.StartRoutine([this](CancellationToken token) { return RunScreenRoutineAsync(token); });
    }
}

Task<> InGameOpening::RunScreenRoutineAsync(CancellationToken token) {
    // A resumed match already has its first player; matchmaking would overwrite that saved index.
    if (!_isRestoringFromSave) co_await RunMatchmakingAsync(_match.IsTutorial(), token);
    co_await ShowInGameScreenAsync(token);
}

Task<> InGameOpening::RunRematchRoutineAsync(CancellationToken token) {
    // Leaving the state drops the handlers, so they are subscribed afresh even though the screen
    // was kept.
    if (_collaborators.subscribeHandlers) _collaborators.subscribeHandlers();
    if (auto* screen = _match.Screen()) screen->SetInputHeld(false);
    co_await RunMatchmakingAsync(false, token);
    ConfigureProfiles();
    _match.RefreshUI();
    _match.RefreshTiles();
    _match.BeginNewRound();
}

Task<> InGameOpening::RunMatchmakingAsync(bool forceOrderRoll, CancellationToken token) {
    auto& ui = *_collaborators.uiSystem;
    const auto& analytics = _collaborators.analyticsService;
    const auto model = _match.SharedModel();
    auto element = co_await Bound(ui.ShowAsync(std::string(Services::UIConfigIds::Matchmake), {}, true), token);
    if (analytics) analytics->SendCustomEvent("matchmake_start");

    auto* overlay = element.As<IMatchmakeOverlay>();
    if (overlay == nullptr) {
        Engine::Log::Error("[InGameState] Failed to resolve MatchmakeOverlay.");
        co_return;
    }
    overlay->ConfigurePlayerProfile(model->Player().AvatarIndex);
    // Cleared first, so that a pair forced on an earlier showing cannot carry over into this
    // match.
    overlay->ClearForcedOrderRoll();
    if (forceOrderRoll) overlay->ConfigureForcedOrderRoll(6, 4);

    co_await Bound(overlay->RunMatchmakeSequenceAsync(model->Opponent().Name, model->Opponent().AvatarIndex, token),
                   token);
    // Resolved again because the overlay may have gone during the wait. A non-zero result is
    // stored as 1, so 2 would also become 1; with no overlay FirstPlayerIndex keeps its value.
    overlay = element.As<IMatchmakeOverlay>();
    if (overlay != nullptr) model->FirstPlayerIndex = overlay->ResultFirstPlayerIndex() != 0 ? 1 : 0;

    if (analytics) analytics->SendCustomEvent("matchmake_complete");
    co_await Bound(ui.HideAsync(std::string(Services::UIConfigIds::Matchmake), true), token);
}

Task<> InGameOpening::ShowInGameScreenAsync(CancellationToken token) {
    // Held here: the event is sent after the show even when the match has stopped by then.
    const auto analytics = _collaborators.analyticsService;
    // Awaited without Bound, so a cancelled match still returns here; until the token is checked
    // only locals are touched.
    auto element = co_await _collaborators.uiSystem->ShowAsync(std::string(Services::UIConfigIds::InGame), {}, false);
    if (analytics) analytics->SendCustomEvent("game_start");
    token.ThrowIfCancellationRequested();

    auto* screen = element.As<IMOXInGameScreen>();
    if (screen == nullptr) {
        Engine::Log::Error("[InGameState] Failed to resolve MOXInGameScreen.");
        co_return;
    }
    _match.SetScreen(element);
    // No tap reaches the table until it has flown in (and, in the tutorial, until the coach asks for one):
    // a Roll taken meanwhile would roll dice the coach knows nothing of.
    screen->SetInputHeld(true);
    screen->SetTileClickValidator(_collaborators.tileValidator);
    ConfigureProfiles();
    if (_collaborators.subscribeHandlers) _collaborators.subscribeHandlers();

    // Copied because the member is cleared below, while the tutorial decision after the animation
    // still needs the answer.
    const bool resuming = _isRestoringFromSave;
    if (resuming) {
        _isRestoringFromSave = false;
        if (_collaborators.inGameStateRepository) _collaborators.inGameStateRepository->ClearSavedGameState();
        RestoreGameFromModel();
    } else {
        _match.BeginNewRound();
    }

    if (auto* shown = _match.Screen()) co_await Bound(shown->PlayAppearAnimationAsync(), token);

    if (_shouldRestoreHumanDice) {
        _shouldRestoreHumanDice = false;
        RestoreSavedDice();
    }
    if (!resuming && _tutorial.ShouldRunTutorial()) {
        co_await _tutorial.ShowTutorialAsync();
    } else if (auto* shown = _match.Screen()) {
        shown->SetInputHeld(false);
    }
}

void InGameOpening::ConfigureProfiles() {
    auto* screen = _match.Screen();
    const auto* model = _match.Model();
    if (screen == nullptr || model == nullptr) return;
    screen->ConfigurePlayerProfile(model->Player().AvatarIndex);
    screen->ConfigureOpponentProfile(model->Opponent().Name, model->Opponent().AvatarIndex);
}

void InGameOpening::RestoreGameFromModel() {
    _match.RefreshUI();
    _match.RefreshTiles();
    const auto& model = *_match.Model();
    const auto saved = model.Phase;
    // Both rules are asked about the saved phase. For a human turn saved in BustedAnimating with
    // dice 3 and 4, the flag becomes true and the match enters WaitingForBustedDecision; saved in
    // Rolling, the flag is false and it enters WaitingForRoll.
    _shouldRestoreHumanDice = _match.Screen() != nullptr && InGameResumeRules::ShowsSavedDice(model, saved);
    _match.EnterPhase(InGameResumeRules::ResumePhaseFor(model, saved));
}

void InGameOpening::RestoreSavedDice() {
    auto* screen = _match.Screen();
    const auto* model = _match.Model();
    // Checked again, as the appear animation was awaited after the flag was set.
    if (screen == nullptr || model == nullptr || !InGameResumeRules::HasValidRestoredDiceRoll(*model)) return;
    screen->RestoreDiceValuesInstant(model->LastDiceRoll[0], model->LastDiceRoll[1]);
}

}  // namespace ZAV::Runtime::Core
