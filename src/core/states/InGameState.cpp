#include "core/states/InGameState.h"

#include "core/match/MOXTileHelper.h"
#include "core/save/MOXSaveHelper.h"
#include "core/services/IApplicationPauseHandler.h"
#include "core/services/IInGameStateRepository.h"
#include "core/states/EndGameState.h"
#include "core/states/IStateMachine.h"
#include "core/table/IMOXInGameScreen.h"
#include "core/table/IMatchmakeOverlay.h"
#include "core/table/IQuitGameConfirmationPopup.h"
#include "core/table/ITutorialOverlay.h"
#include "engine/async/Delay.h"
#include "engine/core/Log.h"
#include "save/records/IMOXInGameStateData.h"
#include "save/records/IMOXPlayerDataData.h"
#include "save/records/ISessionDataData.h"
#include "save/records/MOXInGameStateData.h"
#include "scenes/ISceneNavigator.h"
#include "scenes/ISceneTransitionService.h"
#include "services/IAnalyticsService.h"
#include "ui/IUISystem.h"
#include "ui/UIConfigIds.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace ZAV::Runtime::Core {

namespace {

using Engine::CancellationToken;
using Engine::OperationCanceled;
using Engine::Task;

constexpr int32_t TILE_COUNT = MOXPlayerState::TILE_COUNT;

bool AllOpen(const MOXPlayerState& side) {
    return std::all_of(side.OpenTiles.begin(), side.OpenTiles.end(), [](bool open) { return open; });
}

bool DiceCleared(const MOXGameModel& model) {
    return std::all_of(model.LastDiceRoll.begin(), model.LastDiceRoll.end(), [](int32_t die) { return die == 0; });
}

}  // namespace

InGameState::InGameState(std::shared_ptr<ThirdParty::IAnalyticsService> analyticsService,
                         std::shared_ptr<EventBus> eventBus, std::shared_ptr<Services::IUISystem> uiSystem,
                         std::shared_ptr<Services::ISceneNavigator> sceneNavigator,
                         std::shared_ptr<Services::ISceneTransitionService> sceneTransitionService,
                         std::shared_ptr<IInGameStateRepository> inGameStateRepository,
                         std::shared_ptr<IApplicationPauseHandler> applicationPauseHandler,
                         std::shared_ptr<SaveSystem::IMOXPlayerDataData> playerData,
                         std::shared_ptr<SaveSystem::ISessionDataData> sessionData,
                         std::shared_ptr<SaveSystem::IMOXInGameStateData> inGameStateData)
    : _analyticsService(std::move(analyticsService)),
      _eventBus(std::move(eventBus)),
      _uiSystem(std::move(uiSystem)),
      _sceneNavigator(std::move(sceneNavigator)),
      _sceneTransitionService(std::move(sceneTransitionService)),
      _inGameStateRepository(std::move(inGameStateRepository)),
      _applicationPauseHandler(std::move(applicationPauseHandler)),
      _playerData(std::move(playerData)),
      _sessionData(std::move(sessionData)),
      _inGameStateData(std::move(inGameStateData)),
      _randomFactory([] { return std::make_unique<Engine::Random>(); }) {}

InGameState::~InGameState() {
    // At shutdown the state may go before the frame loop does; the routines waiting on its delays and on
    // the screen must find their entry left rather than resume on a destroyed state.
    CancelHintTimer();
    if (Cancellation) {
        Engine::CancellationTokenSource source = std::move(*Cancellation);
        Cancellation.reset();
        source.Cancel();
        source.Dispose();
    }
}

void InGameState::SetRandomFactory(RandomFactory factory) {
    _randomFactory = factory ? std::move(factory) : RandomFactory([] { return std::make_unique<Engine::Random>(); });
}

// ---------------------------------------------------------------------------------------------------------
// Entry and exit

void InGameState::OnInitialize() {
    Engine::Log::Info("[FSM] Initialize In Game (MOX)");
}

void InGameState::ResetMatchFlags() {
    _remainingDiceValue = 0;
    _shouldRestoreHumanDice = false;
    _hasPendingTutorialForcedRoll = false;
    _tutorialForcedDice1 = 0;
    _tutorialForcedDice2 = 0;
    _tutorialAwaitingRerollInstruction = false;
    _tutorialOverlay.Reset();
    _transientsClosedForEndGame = false;
}

void InGameState::OnEnter() {
    BaseState::OnEnter();
    Engine::Log::Info("[FSM] Enter In-Game (MOX)");

    // A match left halfway (a scripted roll still animating, a reroll step armed) must not carry over.
    ResetMatchFlags();
    _aiPlayer = std::make_unique<MOXAIPlayer>();
    _isRestoringFromSave = false;
    _isTutorialGame = _playerData && !_playerData->GetTutorialSeen();

    if (_sceneTransitionService) _sceneTransitionService->BeginPreload(Services::ESceneId::MAIN_MENU);
    if (_isTutorialGame) _aiPlayer->ConfigureTutorialTileSequence(TutorialOpponentTileSequence);

    const bool rematch = Screen() != nullptr;
    if (!rematch) _screen.Reset();

    bool resumed = false;
    if (!rematch && !_isTutorialGame && _inGameStateRepository && _inGameStateRepository->HasSavedGame()) {
        resumed = TryReadSavedMatch();
    }
    if (!resumed) {
        CreateMatch(_isTutorialGame);
        if (_isTutorialGame && !rematch && _inGameStateRepository) _inGameStateRepository->ClearSavedGameState();
    }

    if (_applicationPauseHandler) _applicationPauseHandler->Initialize(_gameModel);

    if (rematch) {
        RunRematchRoutineAsync().Forget();
    } else {
        RunScreenRoutineAsync().Forget();
    }
}

void InGameState::OnExit() {
    BaseState::OnExit();
    Engine::Log::Info("[FSM] Exit In-Game (MOX)");
    CancelHintTimer();
    if (auto* screen = Screen()) screen->StopAllHints();
    if (_applicationPauseHandler) _applicationPauseHandler->ClearState();
    UnsubscribeHandlers();
    // On the way to the End Game state the popups and overlays were closed before it was entered; closing
    // them again now would take the end-of-match overlay down with them.
    if (!_transientsClosedForEndGame && _uiSystem) _uiSystem->HideAllTransientAsync().Forget();
    _transientsClosedForEndGame = false;
}

void InGameState::ReceiveSceneContext(Engine::Resolver& /*resolver*/) {}

void InGameState::CreateMatch(bool isTutorial) {
    _gameModel = std::make_shared<MOXGameModel>();
    _gameModel->TotalRounds = isTutorial ? 1 : MOXGameModel::DEFAULT_TOTAL_ROUNDS;
    if (_playerData) {
        if (auto name = _playerData->GetPlayerName()) _gameModel->Player().Name = *name;
        _gameModel->Player().AvatarIndex = _playerData->GetAvatarIndex();
    }
    DrawOpponent();
}

void InGameState::DrawOpponent() {
    _random = _randomFactory();
    auto& opponent = _gameModel->Opponent();
    opponent.Name = std::string(OpponentNames[static_cast<size_t>(_random->Range(0, 10))]);
    opponent.AvatarIndex = _random->Range(0, 10);
}

bool InGameState::TryReadSavedMatch() {
    auto* record = _inGameStateRepository->GetData();
    if (record == nullptr) return false;
    auto model = MOXSaveHelper::ReadFromSaveData(*record);
    // A match saved before its first round began has no turn to continue; numbering it round 0 would let it
    // run one round more than the match has. It is dropped and a new match starts with matchmaking.
    if (!model || model->CurrentRound < 1 || model->CurrentRound > MOXGameModel::DEFAULT_TOTAL_ROUNDS) {
        Engine::Log::Warning("[InGameState] Saved match cannot be resumed; starting a new match.");
        _inGameStateRepository->ClearSavedGameState();
        return false;
    }
    _gameModel = std::make_shared<MOXGameModel>(std::move(*model));
    _isRestoringFromSave = true;
    return true;
}

IMOXInGameScreen* InGameState::Screen() const {
    return _screen.As<IMOXInGameScreen>();
}

// ---------------------------------------------------------------------------------------------------------
// Matchmaking, the screen, the rematch

Task<> InGameState::RunScreenRoutineAsync() {
    if (!_uiSystem) co_return;
    const auto token = EntryToken();
    try {
        if (!_isRestoringFromSave) {
            co_await RunMatchmakingAsync(_isTutorialGame);
            if (IsLeft(token)) co_return;
        }
        co_await ShowInGameScreenAsync();
    } catch (const OperationCanceled&) {
    }
}

Task<> InGameState::RunRematchRoutineAsync() {
    if (!_uiSystem) co_return;
    const auto token = EntryToken();
    try {
        SubscribeHandlers();
        co_await RunMatchmakingAsync(false);
        if (IsLeft(token)) co_return;
        ConfigureProfiles();
        RefreshUI();
        RefreshTiles();
        BeginNewRound();
    } catch (const OperationCanceled&) {
    }
}

Task<> InGameState::RunMatchmakingAsync(bool forceOrderRoll) {
    if (!_uiSystem) co_return;
    const auto token = EntryToken();
    const auto model = _gameModel;
    auto element = co_await _uiSystem->ShowAsync(std::string(Services::UIConfigIds::Matchmake), {}, true);
    if (IsLeft(token)) co_return;
    if (_analyticsService) _analyticsService->SendCustomEvent("matchmake_start");

    auto* overlay = element.As<IMatchmakeOverlay>();
    if (overlay == nullptr) {
        Engine::Log::Error("[InGameState] Failed to resolve MatchmakeOverlay.");
        co_return;
    }
    overlay->ConfigurePlayerProfile(model->Player().AvatarIndex);
    overlay->ClearForcedOrderRoll();
    if (forceOrderRoll) overlay->ConfigureForcedOrderRoll(6, 4);

    co_await overlay->RunMatchmakeSequenceAsync(model->Opponent().Name, model->Opponent().AvatarIndex, token);
    if (IsLeft(token)) co_return;
    overlay = element.As<IMatchmakeOverlay>();
    if (overlay != nullptr) model->FirstPlayerIndex = overlay->ResultFirstPlayerIndex() != 0 ? 1 : 0;

    if (_analyticsService) _analyticsService->SendCustomEvent("matchmake_complete");
    co_await _uiSystem->HideAsync(std::string(Services::UIConfigIds::Matchmake), true);
}

Task<> InGameState::ShowInGameScreenAsync() {
    if (!_uiSystem) co_return;
    const auto token = EntryToken();
    // Held here: the event is sent after the show even when the state is gone by then.
    const auto analytics = _analyticsService;
    auto element = co_await _uiSystem->ShowAsync(std::string(Services::UIConfigIds::InGame), {}, false);
    if (analytics) analytics->SendCustomEvent("game_start");
    if (IsLeft(token)) co_return;

    auto* screen = element.As<IMOXInGameScreen>();
    if (screen == nullptr) {
        Engine::Log::Error("[InGameState] Failed to resolve MOXInGameScreen.");
        co_return;
    }
    _screen = element;
    screen->SetTileClickValidator([this](int32_t tileIndex) { return CanHandleTileToggle(tileIndex); });
    ConfigureProfiles();
    SubscribeHandlers();

    const bool resuming = _isRestoringFromSave;
    if (resuming) {
        _isRestoringFromSave = false;
        if (_inGameStateRepository) _inGameStateRepository->ClearSavedGameState();
        RestoreGameFromModel();
    } else {
        BeginNewRound();
    }

    if (auto* shown = Screen()) co_await shown->PlayAppearAnimationAsync();
    if (IsLeft(token)) co_return;

    if (_shouldRestoreHumanDice) {
        _shouldRestoreHumanDice = false;
        RestoreSavedDice();
    }
    if (!resuming && ShouldRunTutorial()) co_await ShowTutorialAsync();
}

void InGameState::ConfigureProfiles() {
    auto* screen = Screen();
    if (screen == nullptr || !_gameModel) return;
    screen->ConfigurePlayerProfile(_gameModel->Player().AvatarIndex);
    screen->ConfigureOpponentProfile(_gameModel->Opponent().Name, _gameModel->Opponent().AvatarIndex);
}

void InGameState::SubscribeHandlers() {
    if (_handlersSubscribed || !_eventBus) return;
    _handlersSubscribed = true;
    _eventBus->Subscribe<IRollRequestedHandler>(this);
    _eventBus->Subscribe<IScoreRequestedHandler>(this);
    _eventBus->Subscribe<IRerollRequestedHandler>(this);
    _eventBus->Subscribe<ITileToggledHandler>(this);
    _eventBus->Subscribe<IBackRequestedHandler>(this);
    _eventBus->Subscribe<IDiceRollCompletedHandler>(this);
    _eventBus->Subscribe<IPopupOpenedHandler>(this);
    _eventBus->Subscribe<IPopupClosedHandler>(this);
}

void InGameState::UnsubscribeHandlers() {
    if (!_handlersSubscribed || !_eventBus) return;
    _handlersSubscribed = false;
    _eventBus->Unsubscribe<IRollRequestedHandler>(this);
    _eventBus->Unsubscribe<IScoreRequestedHandler>(this);
    _eventBus->Unsubscribe<IRerollRequestedHandler>(this);
    _eventBus->Unsubscribe<ITileToggledHandler>(this);
    _eventBus->Unsubscribe<IBackRequestedHandler>(this);
    _eventBus->Unsubscribe<IDiceRollCompletedHandler>(this);
    _eventBus->Unsubscribe<IPopupOpenedHandler>(this);
    _eventBus->Unsubscribe<IPopupClosedHandler>(this);
}

// ---------------------------------------------------------------------------------------------------------
// Resumption

void InGameState::RestoreGameFromModel() {
    RefreshUI();
    RefreshTiles();
    const auto saved = _gameModel->Phase;
    // A roll saved in flight is made again (its dice were never shown), so only a finished roll's dice return:
    // the one being chosen from, or the one that busted (during its effect too, as the decision follows).
    _shouldRestoreHumanDice = Screen() != nullptr && _gameModel->ActivePlayerIndex == MOXGameModel::PLAYER_INDEX &&
                              (saved == ETurnPhase::WaitingForTileSelection || saved == ETurnPhase::BustedAnimating ||
                               saved == ETurnPhase::WaitingForBustedDecision) &&
                              HasValidRestoredDiceRoll();
    EnterPhase(ResumePhaseFor(saved));
}

ETurnPhase InGameState::ResumePhaseFor(ETurnPhase saved) const {
    const auto& model = *_gameModel;
    const bool human = model.ActivePlayerIndex == MOXGameModel::PLAYER_INDEX;
    const ETurnPhase turnPhase = human ? ETurnPhase::WaitingForRoll : ETurnPhase::AIThinking;
    switch (saved) {
        case ETurnPhase::WaitingForRoll:
        case ETurnPhase::AIThinking:
        case ETurnPhase::Rolling:
            // The record keeps the roll of the previous throw while a new one animates: the roll in flight is
            // made again rather than replaying those dice.
            return turnPhase;
        case ETurnPhase::WaitingForTileSelection:
            return human && HasValidRestoredDiceRoll() ? ETurnPhase::WaitingForTileSelection : turnPhase;
        case ETurnPhase::BustedAnimating:
        case ETurnPhase::WaitingForBustedDecision:
            return human ? ETurnPhase::WaitingForBustedDecision : ETurnPhase::TurnEnded;
        case ETurnPhase::TurnEnded: {
            // The hand-over keeps TurnEnded for its short delay after the second side became active. Its
            // turn has not begun when its dice are cleared and its board untouched: it plays its turn.
            // Otherwise the active side's turn was ending: commit it (a second commit adds nothing) and hand
            // over or close the round.
            const bool secondSideNotStarted = model.ActivePlayerIndex != model.FirstPlayerIndex && DiceCleared(model) &&
                                              AllOpen(model.GetActivePlayer());
            return secondSideNotStarted ? turnPhase : ETurnPhase::TurnEnded;
        }
        case ETurnPhase::RoundEnded: {
            // The next round begins during RoundEnded's own delay: boards reopened, dice cleared and the
            // round counter already moved on. Then the first side's turn of that round is what remains.
            const bool nextRoundBegun = model.ActivePlayerIndex == model.FirstPlayerIndex && DiceCleared(model) &&
                                        AllOpen(model.Player()) && AllOpen(model.Opponent()) &&
                                        model.Player().RoundScore == 0 && model.Opponent().RoundScore == 0;
            return nextRoundBegun ? turnPhase : ETurnPhase::RoundEnded;
        }
        case ETurnPhase::GameOver:
            return ETurnPhase::GameOver;
        case ETurnPhase::DeterminingOrder:
        default:
            return turnPhase;
    }
}

void InGameState::RestoreSavedDice() {
    auto* screen = Screen();
    if (screen == nullptr || !_gameModel || !HasValidRestoredDiceRoll()) return;
    screen->RestoreDiceValuesInstant(_gameModel->LastDiceRoll[0], _gameModel->LastDiceRoll[1]);
}

// ---------------------------------------------------------------------------------------------------------
// Event handlers

void InGameState::OnRollRequested() {
    if (!_gameModel || _gameModel->Phase != ETurnPhase::WaitingForRoll) return;
    if (_isTutorialGame) {
        const auto [dice1, dice2] = GetTutorialFreePlayRoll();
        PlayTutorialForcedRollAsync(dice1, dice2, false).Forget();
        return;
    }
    BeginRoll();
}

void InGameState::OnScoreRequested() {
    if (!_gameModel || _gameModel->Phase != ETurnPhase::WaitingForBustedDecision) return;
    CancelHintTimer();
    StopAllHints();
    if (auto* screen = Screen()) screen->HideDiceInstant();
    EnterPhase(ETurnPhase::TurnEnded);
}

void InGameState::OnRerollRequested() {
    if (!_gameModel || _gameModel->Phase != ETurnPhase::WaitingForBustedDecision) return;
    CancelHintTimer();
    StopAllHints();
    if (_isTutorialGame) {
        PlayTutorialForcedRerollAsync().Forget();
        return;
    }
    BeginRoll();
}

void InGameState::OnTileToggled(int32_t tileIndex) {
    if (!_gameModel) return;
    Engine::Log::Info("[InGameState] OnTileToggled: " + std::to_string(tileIndex) +
                      ", phase: " + ToString(_gameModel->Phase));
    if (_gameModel->Phase != ETurnPhase::WaitingForTileSelection) return;
    if (tileIndex < 0 || tileIndex >= TILE_COUNT) return;
    auto& side = _gameModel->GetActivePlayer();
    if (!side.OpenTiles[static_cast<size_t>(tileIndex)] || _remainingDiceValue < tileIndex + 1) return;

    side.CloseTile(tileIndex);
    _remainingDiceValue -= tileIndex + 1;
    _gameModel->RemainingDiceValue = _remainingDiceValue;
    RefreshTiles();

    const bool isPlayer = _gameModel->ActivePlayerIndex == MOXGameModel::PLAYER_INDEX;
    if (auto* screen = Screen()) {
        screen->AnimateTileScoresAsync({tileIndex}, isPlayer, side.GetPendingRoundScore()).Forget();
    }

    if (_remainingDiceValue == 0) {
        EnterPhase(ETurnPhase::WaitingForRoll);
        return;
    }
    auto clickable = MOXTileHelper::GetClickableTileIndices(side.OpenTiles, _remainingDiceValue);
    if (!clickable.empty()) {
        if (auto* screen = Screen()) screen->SetClickableTiles(clickable);
        if (!_isTutorialGame) StartTileSelectionHint();
    } else {
        if (auto* screen = Screen()) screen->SetTileSelectionEnabled(false);
        HandleBustedAsync(isPlayer).Forget();
    }
}

void InGameState::OnBackRequested() {
    ShowQuitConfirmationAsync().Forget();
}

void InGameState::OnDiceRollCompleted(int32_t dice1, int32_t dice2) {
    if (!_gameModel || _gameModel->Phase != ETurnPhase::Rolling || _hasPendingTutorialForcedRoll) return;
    ResolveDiceRoll(dice1, dice2);
}

void InGameState::OnPopupOpened(const std::string& /*screenName*/, const std::string& /*popupName*/) {}

void InGameState::OnPopupClosed(const std::string& /*screenName*/, const std::string& /*popupName*/) {}

bool InGameState::CanHandleTileToggle(int32_t tileIndex) const {
    if (!_gameModel || _gameModel->Phase != ETurnPhase::WaitingForTileSelection) return false;
    if (_gameModel->ActivePlayerIndex != MOXGameModel::PLAYER_INDEX) return false;
    if (tileIndex < 0 || tileIndex >= TILE_COUNT) return false;
    const auto& side = _gameModel->GetActivePlayer();
    if (!side.OpenTiles[static_cast<size_t>(tileIndex)]) return false;
    const auto clickable = MOXTileHelper::GetClickableTileIndices(side.OpenTiles, _remainingDiceValue);
    return std::find(clickable.begin(), clickable.end(), tileIndex) != clickable.end();
}

// ---------------------------------------------------------------------------------------------------------
// The way out

Task<> InGameState::ShowQuitConfirmationAsync() {
    if (!_uiSystem) co_return;
    const auto token = EntryToken();
    auto element = co_await _uiSystem->ShowAsync(std::string(Services::UIConfigIds::Quit), {}, true);
    if (IsLeft(token)) co_return;
    if (auto* popup = element.As<IQuitGameConfirmationPopup>()) {
        popup->SetConfirmAction([this, token] {
            if (!IsLeft(token)) LeaveMatch();
        });
    }
}

void InGameState::LeaveMatch() {
    if (_isTutorialGame) {
        if (_playerData) _playerData->SetTutorialSeen(true);
        if (_eventBus) _eventBus->NotifyTutorialLeft();
    }
    if (_applicationPauseHandler) _applicationPauseHandler->ClearSavedGameState();
    if (_sceneNavigator) _sceneNavigator->LoadScene(Services::ESceneId::MAIN_MENU, {}, true);
}

// ---------------------------------------------------------------------------------------------------------
// Phases

void InGameState::EnterPhase(ETurnPhase phase) {
    if (!IsInEntry() || !_gameModel) return;
    Engine::Log::Info("[InGameState] Entering phase: " + ToString(phase));
    CancelHintTimer();
    StopAllHints();
    _gameModel->Phase = phase;
    switch (phase) {
        case ETurnPhase::DeterminingOrder:
            BeginNewRound();
            break;
        case ETurnPhase::WaitingForRoll:
            OfferRoll();
            break;
        case ETurnPhase::Rolling:
            break;
        case ETurnPhase::WaitingForTileSelection:
            BeginTileSelection();
            break;
        case ETurnPhase::AIThinking:
            BeginComputerTurn();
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
    RefreshTurnInfo();
}

void InGameState::RefreshTurnInfo(std::optional<std::string> overrideText) {
    auto* screen = Screen();
    if (screen == nullptr) return;
    std::string text;
    if (overrideText) {
        text = std::move(*overrideText);
    } else if (_gameModel) {
        if (_gameModel->Phase == ETurnPhase::WaitingForTileSelection &&
            _gameModel->ActivePlayerIndex == MOXGameModel::PLAYER_INDEX) {
            text = "Choose tiles to shut down";
        } else if (_gameModel->Phase == ETurnPhase::AIThinking) {
            text = "Opponent's turn";
        }
    }
    screen->UpdateTurnInfo(text);
}

void InGameState::RefreshUI() {
    auto* screen = Screen();
    if (screen == nullptr || !_gameModel) return;
    const auto& model = *_gameModel;
    screen->UpdateRound(model.CurrentRound, model.TotalRounds);
    screen->UpdateScores(model.Player().TotalScore, model.Opponent().TotalScore);
    screen->UpdateRoundScores(model.Player().GetPendingRoundScore(), model.Opponent().GetPendingRoundScore());
}

void InGameState::RefreshTiles() {
    auto* screen = Screen();
    if (screen == nullptr || !_gameModel) return;
    screen->UpdatePlayerTiles(_gameModel->Player().OpenTiles);
    screen->UpdateOpponentTiles(_gameModel->Opponent().OpenTiles);
}

void InGameState::BeginNewRound() {
    if (!_gameModel) return;
    _gameModel->ResetForNewRound();
    _gameModel->ActivePlayerIndex = _gameModel->FirstPlayerIndex;
    RefreshUI();
    BeginPlayerTurn();
}

void InGameState::BeginPlayerTurn() {
    if (!_gameModel) return;
    RefreshTurnInfo(std::string());
    if (auto* screen = Screen()) {
        screen->ClearDice();
        screen->HideDiceInstant();
    }
    // The model follows the cleared dice: a match saved before this turn's first roll then shows that the
    // turn has not begun, which is how a resumed hand-over tells it from a turn that was ending.
    _gameModel->LastDiceRoll = {0, 0};
    RefreshTiles();
    BeginTurnAfterDelayAsync(EntryToken()).Forget();
}

Task<> InGameState::BeginTurnAfterDelayAsync(CancellationToken token) {
    try {
        co_await Engine::Delay(BeginTurnDelaySeconds, token);
    } catch (const OperationCanceled&) {
        co_return;
    }
    if (IsLeft(token) || !_gameModel) co_return;
    EnterPhase(_gameModel->ActivePlayerIndex == MOXGameModel::PLAYER_INDEX ? ETurnPhase::WaitingForRoll
                                                                           : ETurnPhase::AIThinking);
}

void InGameState::OfferRoll() {
    _gameModel->RemainingDiceValue = 0;
    if (auto* screen = Screen()) {
        screen->SetDefaultRerollText();
        screen->RevealDiceAsync().Forget();
        screen->SetBustedDecisionButtonsVisible(false, 0);
        screen->SetRollButtonVisible(true);
        screen->SetTileSelectionEnabled(false);
    }
    if (!_isTutorialGame) StartHintTimer([this] { PlayRollButtonHint(); });
}

void InGameState::BeginRoll() {
    CancelHintTimer();
    StopAllHints();
    _gameModel->Phase = ETurnPhase::Rolling;
    RefreshTurnInfo();
    if (auto* screen = Screen()) {
        screen->SetBustedDecisionButtonsVisible(false, 0);
        screen->SetRollButtonVisible(false);
        screen->RollDice();
    }
}

void InGameState::ResolveDiceRoll(int32_t dice1, int32_t dice2) {
    _hasPendingTutorialForcedRoll = false;
    if (!_gameModel) return;
    _gameModel->LastDiceRoll = {dice1, dice2};
    auto& side = _gameModel->GetActivePlayer();
    if (_gameModel->HasValidMoves(side, dice1 + dice2)) {
        EnterPhase(ETurnPhase::WaitingForTileSelection);
    } else {
        HandleBustedAsync(side.IsHuman()).Forget();
    }
}

void InGameState::BeginTileSelection() {
    auto* screen = Screen();
    if (screen) screen->SetDefaultRerollText();
    const int32_t total = _gameModel->GetDiceTotal();
    Engine::Log::Info("[InGameState] Dice total: " + std::to_string(total) +
                      ", remaining from model: " + std::to_string(_gameModel->RemainingDiceValue));
    const int32_t saved = _gameModel->RemainingDiceValue;
    const int32_t remaining = saved >= 1 && saved < total ? saved : total;
    _remainingDiceValue = remaining;
    _gameModel->RemainingDiceValue = remaining;
    if (screen) {
        screen->ShowDiceInstant();
        screen->SetRollButtonVisible(false);
        screen->SetBustedDecisionButtonsVisible(false, 0);
    }
    RefreshTiles();
    if (screen) {
        screen->SetClickableTiles(
            MOXTileHelper::GetClickableTileIndices(_gameModel->GetActivePlayer().OpenTiles, remaining));
    }
    if (!_isTutorialGame) StartTileSelectionHint();
}

Task<> InGameState::HandleBustedAsync(bool isHuman) {
    const auto token = EntryToken();
    if (!_gameModel) co_return;
    _gameModel->Phase = ETurnPhase::BustedAnimating;
    RefreshTurnInfo();
    if (isHuman) {
        if (auto* screen = Screen()) {
            try {
                co_await screen->PlayBustedAnimationAsync();
            } catch (const std::exception& error) {
                Engine::Log::Exception(error);
            }
        }
    }
    if (IsLeft(token)) co_return;
    EnterPhase(isHuman ? ETurnPhase::WaitingForBustedDecision : ETurnPhase::TurnEnded);
}

void InGameState::BeginBustedDecision() {
    const int32_t pending = _gameModel->GetActivePlayer().GetPendingRoundScore();
    auto* screen = Screen();
    if (screen) {
        screen->ShowDiceInstant();
        screen->SetRollButtonVisible(false);
        screen->SetBustedDecisionButtonsVisible(true, pending);
        screen->SetTileSelectionEnabled(false);
    }
    auto* overlay = _tutorialOverlay.As<ITutorialOverlay>();
    if (_tutorialAwaitingRerollInstruction && overlay != nullptr) {
        if (screen) screen->SetTutorialRerollText();
        _tutorialAwaitingRerollInstruction = false;
        overlay->ShowRerollTutorialStepAsync().Forget();
        return;
    }
    if (screen) screen->SetDefaultRerollText();
    if (!_isTutorialGame) StartHintTimer([this] { PlayBustedButtonsHint(); });
}

void InGameState::EndTurn() {
    if (auto* screen = Screen()) {
        screen->SetRollButtonVisible(false);
        screen->SetBustedDecisionButtonsVisible(false, 0);
        screen->SetTileSelectionEnabled(false);
    }
    const int32_t ended = _gameModel->ActivePlayerIndex;
    const bool roundOver = ended != _gameModel->FirstPlayerIndex;
    EndTurnAsync(ended, roundOver, EntryToken()).Forget();
}

Task<> InGameState::EndTurnAsync(int32_t ended, bool roundOver, CancellationToken token) {
    const auto model = _gameModel;
    try {
        co_await CommitTurnScoreAsync(ended);
        if (IsLeft(token)) co_return;
        co_await Engine::Delay(TurnEndDelaySeconds, token);
    } catch (const OperationCanceled&) {
        co_return;
    }
    if (IsLeft(token)) co_return;
    if (roundOver) {
        EnterPhase(ETurnPhase::RoundEnded);
    } else {
        model->ActivePlayerIndex = model->GetSecondPlayerIndex();
        BeginPlayerTurn();
    }
}

Task<> InGameState::CommitTurnScoreAsync(int32_t playerIndex) {
    const auto token = EntryToken();
    const auto model = _gameModel;
    if (!model) co_return;
    auto& side = playerIndex != 0 ? model->Opponent() : model->Player();
    const int32_t closed = side.GetClosedTilesSum();
    const int32_t gain = closed - side.RoundScore;
    if (gain <= 0) co_return;
    side.RoundScore = closed;
    side.TotalScore += gain;

    if (auto* screen = Screen()) co_await screen->AnimateRoundToTotalAsync(side.IsHuman(), gain, side.TotalScore);
    if (IsLeft(token)) co_return;
    if (side.IsHuman()) {
        if (auto* screen = Screen()) co_await screen->PlayScoreCommitAnimationAsync();
        if (IsLeft(token)) co_return;
    }
    if (auto* screen = Screen()) {
        screen->UpdateScores(model->Player().TotalScore, model->Opponent().TotalScore);
        screen->UpdateRoundScores(model->Player().GetPendingRoundScore(), model->Opponent().GetPendingRoundScore());
    }
}

void InGameState::EndRound() {
    _gameModel->Player().FinalizeRound();
    _gameModel->Opponent().FinalizeRound();
    if (auto* screen = Screen()) {
        screen->UpdateRoundScores(_gameModel->Player().GetPendingRoundScore(),
                                  _gameModel->Opponent().GetPendingRoundScore());
    }
    EndRoundAsync(EntryToken()).Forget();
}

Task<> InGameState::EndRoundAsync(CancellationToken token) {
    const auto model = _gameModel;
    try {
        co_await Engine::Delay(RoundEndDelaySeconds, token);
    } catch (const OperationCanceled&) {
        co_return;
    }
    if (IsLeft(token)) co_return;
    if (model->CurrentRound < model->TotalRounds) {
        BeginNewRound();
    } else {
        EnterPhase(ETurnPhase::GameOver);
    }
}

void InGameState::EndMatch() {
    const int32_t playerScore = _gameModel->Player().TotalScore;
    const int32_t opponentScore = _gameModel->Opponent().TotalScore;
    if (_sessionData) {
        _sessionData->SetWonLastSession(playerScore > opponentScore);
        _sessionData->SetLastSessionScore(playerScore);
        _sessionData->SetLastSessionOpponentScore(opponentScore);
    }
    if (_inGameStateData) {
        _inGameStateData->SetOpponentName(_gameModel->Opponent().Name);
        _inGameStateData->SetOpponentAvatarIndex(_gameModel->Opponent().AvatarIndex);
    }
    if (_applicationPauseHandler) {
        // The End Game state follows only once the overlays have closed; a pause meanwhile must not save
        // the finished match as a paused one (it would be resumed into a second end of match).
        _applicationPauseHandler->ClearState();
        _applicationPauseHandler->ClearSavedGameState();
    }
    EndMatchAsync(EntryToken()).Forget();
}

Task<> InGameState::EndMatchAsync(CancellationToken token) {
    // The popups and overlays of the match close before the End Game state shows its overlay, so that this
    // state's leaving cannot close the end-of-match overlay as well and strand the player without buttons.
    if (_uiSystem) {
        try {
            co_await _uiSystem->HideAllTransientAsync();
        } catch (const OperationCanceled&) {
        } catch (const std::exception& error) {
            Engine::Log::Exception(error);
        }
    }
    if (IsLeft(token)) co_return;
    _transientsClosedForEndGame = true;
    if (FSM() != nullptr) FSM()->ChangeState<EndGameState>();
}

// ---------------------------------------------------------------------------------------------------------
// The computer's turn

void InGameState::BeginComputerTurn() {
    if (auto* screen = Screen()) {
        screen->SetDefaultRerollText();
        screen->SetRollButtonVisible(false);
        screen->SetBustedDecisionButtonsVisible(false, 0);
        screen->SetTileSelectionEnabled(false);
        screen->HideDiceInstant();
    }
    RunComputerTurnAsync(EntryToken()).Forget();
}

Task<> InGameState::RunComputerTurnAsync(CancellationToken token) {
    const auto model = _gameModel;
    MOXPlayerState* side = &model->GetActivePlayer();
    try {
        if (co_await TryRunTutorialAITurnAsync(side, token)) co_return;
        for (;;) {
            if (IsLeft(token)) co_return;
            auto* screen = Screen();
            if (screen == nullptr) co_return;
            co_await Engine::Delay(screen->AIDiceRollDelay(), token);
            if (IsLeft(token)) co_return;
            screen = Screen();
            if (screen == nullptr) co_return;

            screen->RollDiceInstant();
            const int32_t dice1 = screen->GetLastDice1();
            const int32_t dice2 = screen->GetLastDice2();
            model->LastDiceRoll = {dice1, dice2};
            if (!model->HasValidMoves(*side, dice1 + dice2)) {
                co_await HandleBustedAsync(false);
                co_return;
            }
            const auto tiles = _aiPlayer->ChooseTilesToClose(side->OpenTiles, dice1 + dice2);
            if (!tiles || tiles->empty()) {
                EnterPhase(ETurnPhase::TurnEnded);
                co_return;
            }
            for (int32_t index : *tiles) {
                if (IsLeft(token)) co_return;
                side->CloseTile(index);
                RefreshTiles();
                screen = Screen();
                co_await Engine::Delay(screen ? screen->AITileCloseDelay() : 0.f, token);
            }
            if (IsLeft(token)) co_return;
            if (auto* shown = Screen()) {
                co_await shown->AnimateTileScoresAsync(*tiles, model->ActivePlayerIndex == MOXGameModel::PLAYER_INDEX,
                                                       side->GetPendingRoundScore());
            }
            if (IsLeft(token)) co_return;
            RefreshUI();
        }
    } catch (const OperationCanceled&) {
    }
}

// ---------------------------------------------------------------------------------------------------------
// Idle hints

void InGameState::StartHintTimer(std::function<void()> onHint) {
    StartHintTimerAfter(_hintIdleDelay, std::move(onHint));
}

void InGameState::StartRetriggerHintTimer(std::function<void()> onHint) {
    StartHintTimerAfter(_hintRetriggerDelay, std::move(onHint));
}

void InGameState::StartHintTimerAfter(double seconds, std::function<void()> onHint) {
    CancelHintTimer();
    if (seconds <= 0 || Screen() == nullptr) return;
    _hintCts.emplace();
    RunHintTimerAsync(seconds, _hintCts->Token(), std::move(onHint)).Forget();
}

Task<> InGameState::RunHintTimerAsync(double seconds, CancellationToken token, std::function<void()> onHint) {
    try {
        co_await Engine::Delay(seconds, token);
    } catch (const OperationCanceled&) {
        co_return;
    }
    if (token.IsCancellationRequested() || Screen() == nullptr) co_return;
    onHint();
}

void InGameState::CancelHintTimer() {
    if (!_hintCts) return;
    _hintCts->Cancel();
    _hintCts->Dispose();
    _hintCts.reset();
}

void InGameState::StopAllHints() {
    if (auto* screen = Screen()) screen->StopAllHints();
}

std::function<void()> InGameState::RepeatWhileUncancelled(std::function<void()> hint) {
    // A pulse that ends after its phase was left must not start a timer in the next phase. The pulse runs
    // on the timer that fired it; its token, not the state, is asked first, so a pulse that ends after the
    // state is gone touches nothing.
    if (!_hintCts) return [] {};
    const CancellationToken token = _hintCts->Token();
    return [this, token, hint = std::move(hint)] {
        if (!token.IsCancellationRequested()) StartRetriggerHintTimer(hint);
    };
}

void InGameState::PlayRollButtonHint() {
    if (auto* screen = Screen()) screen->PlayHintOnRollButton(RepeatWhileUncancelled([this] { PlayRollButtonHint(); }));
}

void InGameState::PlayBustedButtonsHint() {
    if (auto* screen = Screen()) {
        screen->PlayHintOnBustedButtons(RepeatWhileUncancelled([this] { PlayBustedButtonsHint(); }));
    }
}

void InGameState::StartTileSelectionHint() {
    StartHintTimer([this] {
        if (_gameModel) PlayTileSelectionHint(_gameModel->GetActivePlayer().OpenTiles, _remainingDiceValue);
    });
}

void InGameState::PlayTileSelectionHint(std::array<bool, MOXPlayerState::TILE_COUNT> openTiles, int32_t remaining) {
    auto* screen = Screen();
    if (screen == nullptr) return;
    const auto best = MOXTileHelper::FindBestCombination(openTiles, remaining);
    if (!best || best->empty()) return;
    screen->PlayHintOnTile(best->front(), RepeatWhileUncancelled([this, openTiles, remaining] {
                               PlayTileSelectionHint(openTiles, remaining);
                           }));
}

// ---------------------------------------------------------------------------------------------------------
// Queries

bool InGameState::ShouldShowDiceWhenGameplayVisible() const {
    if (!_gameModel || _gameModel->ActivePlayerIndex != MOXGameModel::PLAYER_INDEX) return false;
    const auto phase = _gameModel->Phase;
    return phase == ETurnPhase::WaitingForRoll || phase == ETurnPhase::WaitingForTileSelection ||
           phase == ETurnPhase::WaitingForBustedDecision;
}

bool InGameState::HasValidRestoredDiceRoll() const {
    return _gameModel && _gameModel->LastDiceRoll.size() >= 2 && _gameModel->LastDiceRoll[0] > 0 &&
           _gameModel->LastDiceRoll[1] > 0;
}

std::string InGameState::FormatTileList(const std::optional<std::vector<int32_t>>& tileIndices) {
    std::string text;
    if (!tileIndices) return text;
    for (size_t i = 0; i < tileIndices->size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string((*tileIndices)[i] + 1);
    }
    return text;
}

// ---------------------------------------------------------------------------------------------------------
// The scripted first match

bool InGameState::ShouldRunTutorial() const {
    return _isTutorialGame && _gameModel && _gameModel->ActivePlayerIndex == MOXGameModel::PLAYER_INDEX;
}

Task<> InGameState::ShowTutorialAsync() {
    if (!_uiSystem) co_return;
    const auto token = EntryToken();
    auto element = co_await _uiSystem->ShowAsync(std::string(TutorialOverlayId), {}, true);
    if (IsLeft(token)) co_return;
    auto* overlay = element.As<ITutorialOverlay>();
    if (overlay == nullptr) {
        Engine::Log::Error("[InGameState] Failed to resolve TutorialOverlay.");
        co_return;
    }
    _tutorialOverlay = element;
    overlay->ConfigureStepThreeGameplayAction([this] { return PlayTutorialForcedRollAsync(5, 4); });
    overlay->ConfigureStepFiveGameplayAction([this] { return PlayTutorialTileSelectionAsync(8); });
    overlay->ConfigureStepSevenGameplayAction([this] { return PlayTutorialForcedRollAsync(6, 3); });
    overlay->ConfigureStepEightGameplayAction([this] { return PlayTutorialTileSelectionAsync(5); });
    overlay->ConfigureStepNineGameplayAction([this] { return PlayTutorialTileSelectionAsync(2); });
    overlay->ConfigureStepTenGameplayAction([this] { return PlayTutorialForcedRollAsync(3, 1); });
    overlay->ConfigureStepTwelveGameplayAction([this] { return PlayTutorialFinalTileSelectionAsync(); });
    overlay->ConfigureStepThirteenGameplayAction([this] { return PlayTutorialRerollAsync(); });
    co_await overlay->RunSequenceAsync();
}

Task<> InGameState::PlayTutorialForcedRollAsync(int32_t dice1, int32_t dice2, bool fromStepAction) {
    const auto token = EntryToken();
    auto* screen = Screen();
    if (!IsInEntry() || screen == nullptr || !_gameModel || _gameModel->Phase != ETurnPhase::WaitingForRoll) {
        co_return;
    }
    // A step's tap lands on the overlay's highlight, not on the Roll button, so the click is reported here.
    if (fromStepAction && _eventBus) _eventBus->NotifyButtonClicked("roll_button", screen->Id());
    _gameModel->Phase = ETurnPhase::Rolling;
    RefreshTurnInfo();
    screen->SetBustedDecisionButtonsVisible(false, 0);
    screen->SetRollButtonVisible(false);
    _hasPendingTutorialForcedRoll = true;
    _tutorialForcedDice1 = dice1;
    _tutorialForcedDice2 = dice2;
    co_await screen->AnimateDiceValuesAsync(dice1, dice2);
    if (IsLeft(token)) co_return;
    ResolveDiceRoll(_tutorialForcedDice1, _tutorialForcedDice2);
}

Task<> InGameState::PlayTutorialTileSelectionAsync(int32_t tileIndex) {
    const auto token = EntryToken();
    auto* screen = Screen();
    const auto model = _gameModel;
    if (!IsInEntry() || screen == nullptr || !model || model->Phase != ETurnPhase::WaitingForTileSelection) {
        co_return;
    }
    auto& side = model->GetActivePlayer();
    if (tileIndex < 0 || tileIndex >= TILE_COUNT || !side.OpenTiles[static_cast<size_t>(tileIndex)] ||
        _remainingDiceValue < tileIndex + 1) {
        co_return;
    }
    side.CloseTile(tileIndex);
    _remainingDiceValue -= tileIndex + 1;
    model->RemainingDiceValue = _remainingDiceValue;
    RefreshTiles();

    const bool isPlayer = model->ActivePlayerIndex == MOXGameModel::PLAYER_INDEX;
    std::vector<int32_t> flown{tileIndex};
    co_await screen->AnimateTileScoresAsync(std::move(flown), isPlayer, side.GetPendingRoundScore());
    if (IsLeft(token)) co_return;
    if (_remainingDiceValue == 0) {
        EnterPhase(ETurnPhase::WaitingForRoll);
        co_return;
    }
    auto clickable = MOXTileHelper::GetClickableTileIndices(side.OpenTiles, _remainingDiceValue);
    if (!clickable.empty()) {
        if (auto* shown = Screen()) shown->SetClickableTiles(clickable);
    } else {
        if (auto* shown = Screen()) shown->SetTileSelectionEnabled(false);
        HandleBustedAsync(isPlayer).Forget();
    }
}

Task<> InGameState::PlayTutorialFinalTileSelectionAsync() {
    const auto token = EntryToken();
    co_await PlayTutorialTileSelectionAsync(3);
    if (IsLeft(token) || !IsInEntry()) co_return;
    _tutorialAwaitingRerollInstruction = true;
}

Task<> InGameState::PlayTutorialRerollAsync() {
    auto* screen = Screen();
    if (!IsInEntry() || screen == nullptr || !_gameModel || _gameModel->Phase != ETurnPhase::WaitingForBustedDecision) {
        co_return;
    }
    if (_eventBus) _eventBus->NotifyButtonClicked("reroll_button", screen->Id());
    co_await PlayTutorialForcedRerollAsync();
}

Task<> InGameState::PlayTutorialForcedRerollAsync() {
    const auto token = EntryToken();
    auto* screen = Screen();
    if (!IsInEntry() || screen == nullptr || !_gameModel || _gameModel->Phase != ETurnPhase::WaitingForBustedDecision) {
        co_return;
    }
    EnterPhase(ETurnPhase::Rolling);
    RefreshTurnInfo();
    screen->SetBustedDecisionButtonsVisible(false, 0);
    screen->SetRollButtonVisible(false);
    int32_t dice1 = 0;
    int32_t dice2 = 0;
    if (!TryGetBestTutorialRerollDice(_gameModel->Player().OpenTiles, dice1, dice2)) {
        dice1 = 6;
        dice2 = 6;
    }
    _tutorialForcedDice1 = dice1;
    _tutorialForcedDice2 = dice2;
    _hasPendingTutorialForcedRoll = true;
    co_await screen->AnimateDiceValuesAsync(dice1, dice2);
    if (IsLeft(token)) co_return;
    ResolveDiceRoll(dice1, dice2);
}

std::pair<int32_t, int32_t> InGameState::GetTutorialFreePlayRoll() {
    if (!_random) _random = _randomFactory();
    int32_t dice1 = 0;
    int32_t dice2 = 0;
    do {
        dice1 = _random->Range(1, 7);
        dice2 = _random->Range(1, 7);
    } while (dice1 == 6 && dice2 == 6);
    return {dice1, dice2};
}

bool InGameState::TryGetBestTutorialRerollDice(std::span<const bool> openTiles, int32_t& dice1, int32_t& dice2) {
    const int32_t highest = std::min<int32_t>(TILE_COUNT, static_cast<int32_t>(openTiles.size()));
    for (int32_t value = highest; value >= 2; --value) {
        if (openTiles[static_cast<size_t>(value - 1)]) return TryGetBestDicePairForTotal(value, dice1, dice2);
    }
    dice1 = 0;
    dice2 = 0;
    return false;
}

bool InGameState::TryGetBestDicePairForTotal(int32_t total, int32_t& dice1, int32_t& dice2) {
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

int32_t InGameState::GetTileValueSum(std::span<const int32_t> tileIndices) {
    int32_t sum = 0;
    for (int32_t index : tileIndices) sum += index + 1;
    return sum;
}

Task<bool> InGameState::TryRunTutorialAITurnAsync(MOXPlayerState* player, CancellationToken cancellation) {
    const auto model = _gameModel;
    if (!_isTutorialGame || !model || model->CurrentRound != 1 || player == nullptr || player->IsHuman()) {
        co_return false;
    }
    bool left = false;
    try {
        for (;;) {
            std::optional<std::vector<int32_t>> tiles;
            if (!_aiPlayer->TryChooseTutorialTilesToClose(player->OpenTiles, tiles) || !tiles) {
                EnterPhase(ETurnPhase::TurnEnded);
                co_return true;
            }
            if (IsLeft(cancellation)) co_return true;
            auto* screen = Screen();
            co_await Engine::Delay(screen ? screen->AIDiceRollDelay() : 0.f, cancellation);
            if (IsLeft(cancellation)) co_return true;

            // The dice stay hidden, but the record should show a roll that matches the tile.
            int32_t dice1 = 0;
            int32_t dice2 = 0;
            if (TryGetBestDicePairForTotal(GetTileValueSum(*tiles), dice1, dice2)) model->LastDiceRoll = {dice1, dice2};

            for (int32_t index : *tiles) {
                if (IsLeft(cancellation)) co_return true;
                player->CloseTile(index);
                RefreshTiles();
                screen = Screen();
                co_await Engine::Delay(screen ? screen->AITileCloseDelay() : 0.f, cancellation);
            }
            if (IsLeft(cancellation)) co_return true;
            if (auto* shown = Screen()) {
                co_await shown->AnimateTileScoresAsync(*tiles, model->ActivePlayerIndex == MOXGameModel::PLAYER_INDEX,
                                                       player->GetPendingRoundScore());
            }
            if (IsLeft(cancellation)) co_return true;
            RefreshUI();
        }
    } catch (const OperationCanceled&) {
        left = true;
    }
    co_return left;
}

}  // namespace ZAV::Runtime::Core
