/*
 * Connects a match to the state machine, the event bus and the saved record. On entry it picks a
 * tutorial, a rematch, a saved match or a new one, gives the resulting model to InGameMatch and
 * the pause handler, and lets InGameOpening show it. From then on bus events are filtered by
 * whether the match accepts requests and, for most, by the current phase, before they reach the
 * match or the tutorial script. A confirmed quit stops the match at once and loads the main menu
 * afterwards, while exit and destruction stop it and unsubscribe the handlers.
 */
#include "core/states/InGameState.h"

#include "core/match/MOXTileHelper.h"
#include "core/states/EndGameState.h"
#include "core/states/IStateMachine.h"
#include "core/states/InGameResumeRules.h"
#include "core/table/IMOXInGameScreen.h"
#include "core/table/IQuitGameConfirmationPopup.h"
#include "engine/core/Log.h"
#include "save/records/MOXInGameStateData.h"
#include "ui/system/UIConfigIds.h"

#include <algorithm>
#include <utility>

namespace ZAV::Runtime::Core {

using Engine::CancellationToken;
using Engine::Task;

// The parameters have been moved from by the time the parts are built, so the parts are given the
// members instead. This relies on the declaration order in the class: the shared pointers and
// _lifetime must stay above _match, _tutorial and _opening.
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
      _match({_eventBus, _uiSystem, _applicationPauseHandler, _sessionData, _inGameStateData}),
      _tutorial(_match, _eventBus, _uiSystem),
      _opening(
          _match, _tutorial,
          {_analyticsService, _uiSystem, _inGameStateRepository, [this] { SubscribeHandlers(); },
           [this, life = _lifetime.Token()](int32_t tileIndex) { return life && CanHandleTileToggle(tileIndex); }}) {
    // Connected in the body because the hints, computer turn and tutorial must all be constructed
    // first. The state machine is looked up when the callback runs, not now.
    _match.Connect(_hints, _computerTurn, _tutorial, [this] {
        if (FSM() != nullptr) FSM()->ChangeState<EndGameState>();
    });
}

InGameState::~InGameState() {
    // Ended first, so that a tile validator still held by the screen answers false instead of
    // reaching into a state being destroyed.
    _lifetime.End();
    _match.Stop();
    UnsubscribeHandlers();
}

// ---------------------------------------------------------------------------------------------------------
// Entry and exit

void InGameState::OnInitialize() {
    Engine::Log::Info("[FSM] Initialize In Game (MOX)");
}

void InGameState::OnEnter() {
    BaseState::OnEnter();
    Engine::Log::Info("[FSM] Enter In-Game (MOX)");

    // Without a player record the match is an ordinary one, not a tutorial.
    const bool isTutorial = _playerData && !_playerData->GetTutorialSeen();
    if (_sceneTransitionService) _sceneTransitionService->BeginPreload(Services::ESceneId::MAIN_MENU);
    _computerTurn.Reset(isTutorial);
    _tutorial.Reset();

    // A screen that is still up marks a rematch, which takes a new model and does not look at the
    // saved record.
    const bool rematch = _match.Screen() != nullptr;
    if (!rematch) _match.ForgetScreen();

    std::shared_ptr<MOXGameModel> model;
    if (!rematch && !isTutorial && _inGameStateRepository && _inGameStateRepository->HasSavedGame()) {
        model = TryReadSavedMatch();
    }
    const bool resuming = model != nullptr;
    if (!resuming) {
        model = CreateMatch(isTutorial);
        // A tutorial entry never reads the saved match, so the record is dropped here rather than
        // left behind to be resumed after the tutorial.
        if (isTutorial && !rematch && _inGameStateRepository) _inGameStateRepository->ClearSavedGameState();
    }
    _match.Begin(std::move(model), isTutorial);

    // The order matters: Begin installs the new model, the pause handler is then given that same
    // shared model, and the opening comes last because its routines read the model and the
    // tutorial flag from the match.
    if (_applicationPauseHandler) _applicationPauseHandler->Initialize(_match.SharedModel());
    _opening.Start(rematch, resuming);
}

void InGameState::OnExit() {
    BaseState::OnExit();
    Engine::Log::Info("[FSM] Exit In-Game (MOX)");
    // Read before the match is stopped, so that the answer describes the match as it was being
    // left.
    const bool transientsClosed = _match.TransientsClosedForEndGame();
    _match.Stop();
    if (auto* screen = _match.Screen()) screen->StopAllHints();
    if (_applicationPauseHandler) _applicationPauseHandler->ClearState();
    UnsubscribeHandlers();
    // On the way to the End Game state the popups and overlays were closed before it was entered; closing
    // them again now would take the end-of-match overlay down with them.
    if (!transientsClosed && _uiSystem) _uiSystem->HideAllTransientAsync().Forget();
}

void InGameState::ReceiveSceneContext(Engine::Resolver& /*resolver*/) {}

std::shared_ptr<MOXGameModel> InGameState::CreateMatch(bool isTutorial) {
    auto model = std::make_shared<MOXGameModel>();
    model->TotalRounds = isTutorial ? 1 : MOXGameModel::DEFAULT_TOTAL_ROUNDS;
    if (_playerData) {
        if (auto name = _playerData->GetPlayerName()) model->Player().Name = *name;
        model->Player().AvatarIndex = _playerData->GetAvatarIndex();
    }
    auto& random = _match.NewRandom();
    auto& opponent = model->Opponent();
    // The bound 10 belongs to the ten entries of OpponentNames and must change with them. The name
    // is drawn before the avatar; swapping the draws would give a seeded generator's matches
    // different opponents.
    opponent.Name = std::string(OpponentNames[static_cast<size_t>(random.Range(0, 10))]);
    opponent.AvatarIndex = random.Range(0, 10);
    return model;
}

// Returns null when there is nothing to resume, and the caller then creates a new match. The
// caller has already checked that the repository exists.
std::shared_ptr<MOXGameModel> InGameState::TryReadSavedMatch() {
    auto* record = _inGameStateRepository->GetData();
    if (record == nullptr) return nullptr;
    auto model = InGameResumeRules::ReadResumableMatch(*record);
    if (!model) {
        Engine::Log::Warning("[InGameState] Saved match cannot be resumed; starting a new match.");
        // Erased so that the next entry does not find the same refused record again.
        _inGameStateRepository->ClearSavedGameState();
        return nullptr;
    }
    return std::make_shared<MOXGameModel>(std::move(*model));
}

void InGameState::SubscribeHandlers() {
    // The flag makes repeated calls harmless and pairs each subscription with one removal, since
    // both opening routines subscribe and both exit and destructor unsubscribe. A handler added
    // here must be added to UnsubscribeHandlers too, or the bus would keep a pointer to this
    // state.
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
// Event handlers. Once the match is over or quit, none of them acts.

void InGameState::OnRollRequested() {
    // AcceptsRequests is asked first because Model() is dereferenced right after it without a null
    // check; the handlers below depend on the same order.
    if (!_match.AcceptsRequests() || _match.Model()->Phase != ETurnPhase::WaitingForRoll) return;
    if (_match.IsTutorial()) {
        _tutorial.StartFreePlayRoll();
    } else {
        _match.BeginRoll();
    }
}

// Accepts the bust: the dice are taken away and the turn ends. A request outside the busted
// decision is ignored.
void InGameState::OnScoreRequested() {
    if (!_match.AcceptsRequests() || _match.Model()->Phase != ETurnPhase::WaitingForBustedDecision) return;
    _hints.StopAll();
    if (auto* screen = _match.Screen()) screen->HideDiceInstant();
    _match.EnterPhase(ETurnPhase::TurnEnded);
}

// The other answer to a bust: the same player throws again, with the tutorial supplying its own
// forced roll.
void InGameState::OnRerollRequested() {
    if (!_match.AcceptsRequests() || _match.Model()->Phase != ETurnPhase::WaitingForBustedDecision) return;
    _hints.StopAll();
    if (_match.IsTutorial()) {
        _tutorial.StartForcedReroll();
    } else {
        _match.BeginRoll();
    }
}

void InGameState::OnTileToggled(int32_t tileIndex) {
    const auto* model = _match.Model();
    if (model == nullptr) return;
    // Logged ahead of the checks, so taps that are then ignored still show up in the log.
    Engine::Log::Info("[InGameState] OnTileToggled: " + std::to_string(tileIndex) +
                      ", phase: " + ToString(model->Phase));
    if (!_match.AcceptsRequests() || _tutorial.IsScriptedActionRunning()) return;
    _match.ApplyTapAsync(tileIndex, false).Forget();
}

void InGameState::OnBackRequested() {
    if (!_match.AcceptsRequests()) return;
    ShowQuitConfirmationAsync(_match.Token()).Forget();
}

void InGameState::OnDiceRollCompleted(int32_t dice1, int32_t dice2) {
    // A result counts only while the match is in Rolling. While a forced roll is pending it is
    // left to the tutorial script, so the throw is not resolved here as well.
    if (!_match.AcceptsRequests() || _match.Model()->Phase != ETurnPhase::Rolling || _tutorial.HasPendingForcedRoll()) {
        return;
    }
    _match.ResolveDiceRoll(dice1, dice2);
}

void InGameState::OnPopupOpened(const std::string& /*screenName*/, const std::string& /*popupName*/) {}

void InGameState::OnPopupClosed(const std::string& /*screenName*/, const std::string& /*popupName*/) {}

// Says yes only on the human player's turn, for a tile the match allows to be shut and that is
// among the clickable ones for the dice value still remaining. The cheap checks come first, and
// the first of them also protects the dereference of the model.
bool InGameState::CanHandleTileToggle(int32_t tileIndex) const {
    if (!_match.AcceptsRequests() || _tutorial.IsScriptedActionRunning()) return false;
    const auto& model = *_match.Model();
    if (model.ActivePlayerIndex != MOXGameModel::PLAYER_INDEX || !_match.CanShutTile(tileIndex)) return false;
    const auto clickable =
        MOXTileHelper::GetClickableTileIndices(model.GetActivePlayer().OpenTiles, model.RemainingDiceValue);
    return std::find(clickable.begin(), clickable.end(), tileIndex) != clickable.end();
}

// ---------------------------------------------------------------------------------------------------------
// The way out

Task<> InGameState::ShowQuitConfirmationAsync(CancellationToken token) {
    if (!_uiSystem) co_return;
    auto element = co_await _uiSystem->ShowAsync(std::string(Services::UIConfigIds::Quit), {}, true);
    // The match may have ended while the popup was opening; in that case no confirm action is
    // attached.
    if (token.IsCancellationRequested()) co_return;
    if (auto* popup = element.As<IQuitGameConfirmationPopup>()) {
        // The popup can outlast the match, so the captured token is asked before this state is
        // touched.
        popup->SetConfirmAction([this, token] {
            if (!token.IsCancellationRequested()) LeaveMatch();
        });
    }
}

void InGameState::LeaveMatch() {
    // The match stops here, not when the main menu's scene has come up and the state is left: nothing of it
    // may play on meanwhile (a last computer turn would write the result and bring up the end-of-match
    // overlay), and a pause of the app meanwhile must not save it as a match to resume.
    _match.Stop();
    if (auto* screen = _match.Screen()) screen->StopAllHints();
    if (_applicationPauseHandler) _applicationPauseHandler->ClearState();
    LeaveMatchAsync().Forget();
}

Task<> InGameState::LeaveMatchAsync() {
    // Held here: the main menu's load may leave the state while the coach is hidden.
    const auto eventBus = _eventBus;
    const auto pauseHandler = _applicationPauseHandler;
    const auto navigator = _sceneNavigator;
    if (_match.IsTutorial()) {
        // Quitting counts as having seen the tutorial, so the next entry starts an ordinary match.
        if (_playerData) _playerData->SetTutorialSeen(true);
        // The coach raises tutorial-left itself when its hide counts as leaving; the exit would hide it too.
        const bool coachLeft = co_await _tutorial.HideCoachAsync();
        if (!coachLeft && eventBus) eventBus->NotifyTutorialLeft();
    }
    // Cleared before the scene change, so that a later entry finds no saved match from the one
    // just quit.
    if (pauseHandler) pauseHandler->ClearSavedGameState();
    if (navigator) navigator->LoadScene(Services::ESceneId::MAIN_MENU, {}, true);
}

// ---------------------------------------------------------------------------------------------------------
// Queries

bool InGameState::ShouldShowDiceWhenGameplayVisible() const {
    const auto* model = _match.Model();
    if (model == nullptr || model->ActivePlayerIndex != MOXGameModel::PLAYER_INDEX) return false;
    const auto phase = model->Phase;
    // Unlike the resume rule for saved dice, this includes WaitingForRoll and leaves out
    // BustedAnimating.
    return phase == ETurnPhase::WaitingForRoll || phase == ETurnPhase::WaitingForTileSelection ||
           phase == ETurnPhase::WaitingForBustedDecision;
}

bool InGameState::HasValidRestoredDiceRoll() const {
    const auto* model = _match.Model();
    return model != nullptr && InGameResumeRules::HasValidRestoredDiceRoll(*model);
}

// Turns zero-based indices into one-based tile numbers: 0 and 4 give "1, 5". A missing list and an
// empty one both give an empty text.
std::string InGameState::FormatTileList(const std::optional<std::vector<int32_t>>& tileIndices) {
    std::string text;
    if (!tileIndices) return text;
    for (size_t i = 0; i < tileIndices->size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string((*tileIndices)[i] + 1);
    }
    return text;
}

}  // namespace ZAV::Runtime::Core
