#pragma once
// Drives one match in the in-game scene. There is no per-frame loop: the state moves when it is entered or
// left, when an event it subscribes to arrives on the bus, and when one of its own routines resumes after a
// delay or an awaited screen animation. Every routine is bound to the entry that started it: once the state
// is left (or entered again) a routine that resumes stops without touching the match or the screen.
// Main thread only.

#include "core/match/ETurnPhase.h"
#include "core/match/MOXAIPlayer.h"
#include "core/match/MOXGameModel.h"
#include "core/services/IApplicationPauseHandler.h"
#include "core/services/IInGameStateRepository.h"
#include "core/states/BaseState.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/core/Random.h"
#include "engine/di/Deps.h"
#include "events/EventBus.h"
#include "save/records/IMOXInGameStateData.h"
#include "save/records/IMOXPlayerDataData.h"
#include "save/records/ISessionDataData.h"
#include "scenes/ISceneContextReceiver.h"
#include "scenes/ISceneNavigator.h"
#include "scenes/ISceneTransitionService.h"
#include "services/IAnalyticsService.h"
#include "ui/IUISystem.h"
#include "ui/UIElementRef.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ZAV::Runtime::Core {

class IMOXInGameScreen;
class ITutorialOverlay;
class InGameSceneScope;

class InGameState : public BaseState,
                    public ISceneContextReceiver<InGameSceneScope>,
                    public IRollRequestedHandler,
                    public IScoreRequestedHandler,
                    public IRerollRequestedHandler,
                    public ITileToggledHandler,
                    public IBackRequestedHandler,
                    public IDiceRollCompletedHandler,
                    public IPopupOpenedHandler,
                    public IPopupClosedHandler {
public:
    // Not waited on: the End Game state follows as soon as the match's popups and overlays have closed.
    static constexpr double EndGameTransitionDelaySeconds = 0.5;
    static constexpr std::string_view TutorialOverlayId = "tutorial-overlay";
    static constexpr std::array<int32_t, 5> TutorialOpponentTileSequence{7, 5, 9, 4, 3};
    static constexpr std::array<std::string_view, 10> OpponentNames{"Alex",   "Jordan", "Sam",   "Casey", "Riley",
                                                                    "Morgan", "Taylor", "Quinn", "Avery", "Dakota"};

    static constexpr double BeginTurnDelaySeconds = 0.1;
    static constexpr double TurnEndDelaySeconds = 0.5;
    static constexpr double RoundEndDelaySeconds = 0.5;

    using Inject =
        Engine::Deps<Engine::Optional<ThirdParty::IAnalyticsService>, Engine::Optional<EventBus>,
                     Engine::Optional<Services::IUISystem>, Engine::Optional<Services::ISceneNavigator>,
                     Engine::Optional<Services::ISceneTransitionService>, Engine::Optional<IInGameStateRepository>,
                     Engine::Optional<IApplicationPauseHandler>, Engine::Optional<SaveSystem::IMOXPlayerDataData>,
                     Engine::Optional<SaveSystem::ISessionDataData>, Engine::Optional<SaveSystem::IMOXInGameStateData>>;

    // Makes the generator that draws one match's opponent (and the tutorial's free-play dice).
    using RandomFactory = std::function<std::unique_ptr<Engine::Random>()>;

    // The transition service, repository, pause handler and player record may be null; without a UI system
    // nothing is shown and no match runs.
    InGameState(std::shared_ptr<ThirdParty::IAnalyticsService> analyticsService = nullptr,
                std::shared_ptr<EventBus> eventBus = nullptr, std::shared_ptr<Services::IUISystem> uiSystem = nullptr,
                std::shared_ptr<Services::ISceneNavigator> sceneNavigator = nullptr,
                std::shared_ptr<Services::ISceneTransitionService> sceneTransitionService = nullptr,
                std::shared_ptr<IInGameStateRepository> inGameStateRepository = nullptr,
                std::shared_ptr<IApplicationPauseHandler> applicationPauseHandler = nullptr,
                std::shared_ptr<SaveSystem::IMOXPlayerDataData> playerData = nullptr,
                std::shared_ptr<SaveSystem::ISessionDataData> sessionData = nullptr,
                std::shared_ptr<SaveSystem::IMOXInGameStateData> inGameStateData = nullptr);
    ~InGameState() override;

    // Tests seed the opponent draw through this; by default every match gets a freshly seeded generator.
    void SetRandomFactory(RandomFactory factory);

    void OnInitialize() override;
    void OnEnter() override;
    void OnExit() override;

    void ReceiveSceneContext(Engine::Resolver& resolver) override;

    void OnRollRequested() override;
    void OnScoreRequested() override;
    void OnRerollRequested() override;
    void OnTileToggled(int32_t tileIndex) override;
    void OnBackRequested() override;
    void OnDiceRollCompleted(int32_t dice1, int32_t dice2) override;
    void OnPopupOpened(const std::string& screenName, const std::string& popupName) override;
    void OnPopupClosed(const std::string& screenName, const std::string& popupName) override;

    // The tile validator the screen asks before it raises a tile toggle.
    bool CanHandleTileToggle(int32_t tileIndex) const;

    // Turn phases.
    void EnterPhase(ETurnPhase phase);
    void BeginNewRound();
    void BeginPlayerTurn();
    void RefreshUI();
    void RefreshTiles();
    void RefreshTurnInfo(std::optional<std::string> overrideText = std::nullopt);
    void BeginRoll();
    void ResolveDiceRoll(int32_t dice1, int32_t dice2);
    Engine::Task<> HandleBustedAsync(bool isHuman);
    Engine::Task<> CommitTurnScoreAsync(int32_t playerIndex);

    // Queries nothing in the game calls.
    bool ShouldShowDiceWhenGameplayVisible() const;
    bool HasValidRestoredDiceRoll() const;
    static std::string FormatTileList(const std::optional<std::vector<int32_t>>& tileIndices);

    // The scripted first match.
    bool ShouldRunTutorial() const;
    Engine::Task<> ShowTutorialAsync();
    Engine::Task<> PlayTutorialForcedRollAsync(int32_t dice1, int32_t dice2, bool fromStepAction = true);
    Engine::Task<> PlayTutorialTileSelectionAsync(int32_t tileIndex);
    Engine::Task<> PlayTutorialFinalTileSelectionAsync();
    Engine::Task<> PlayTutorialRerollAsync();
    Engine::Task<> PlayTutorialForcedRerollAsync();
    std::pair<int32_t, int32_t> GetTutorialFreePlayRoll();
    static bool TryGetBestTutorialRerollDice(std::span<const bool> openTiles, int32_t& dice1, int32_t& dice2);
    static bool TryGetBestDicePairForTotal(int32_t total, int32_t& dice1, int32_t& dice2);
    static int32_t GetTileValueSum(std::span<const int32_t> tileIndices);
    Engine::Task<bool> TryRunTutorialAITurnAsync(MOXPlayerState* player, Engine::CancellationToken cancellation);

    // For inspection (tests, the debug panel); null outside a match.
    const MOXGameModel* GameModel() const { return _gameModel.get(); }

private:
    // The running entry's token, read once by every routine at its start.
    Engine::CancellationToken EntryToken() const { return StateCancellationToken(); }
    // True once the entry that took `token` has been left (or the state entered again).
    static bool IsLeft(const Engine::CancellationToken& token) { return token.IsCancellationRequested(); }
    // Inside an entry that has not been left.
    bool IsInEntry() const { return Cancellation.has_value() && !Cancellation->IsCancellationRequested(); }

    // The screen, or null when there is none or the UI system has destroyed it.
    IMOXInGameScreen* Screen() const;

    void CreateMatch(bool isTutorial);
    bool TryReadSavedMatch();
    void DrawOpponent();

    Engine::Task<> RunScreenRoutineAsync();
    Engine::Task<> RunRematchRoutineAsync();
    Engine::Task<> RunMatchmakingAsync(bool forceOrderRoll);
    Engine::Task<> ShowInGameScreenAsync();
    void ConfigureProfiles();
    void SubscribeHandlers();
    void UnsubscribeHandlers();

    void RestoreGameFromModel();
    ETurnPhase ResumePhaseFor(ETurnPhase saved) const;
    void RestoreSavedDice();

    Engine::Task<> ShowQuitConfirmationAsync();
    void LeaveMatch();

    Engine::Task<> BeginTurnAfterDelayAsync(Engine::CancellationToken token);
    void OfferRoll();
    void BeginTileSelection();
    void BeginBustedDecision();
    void EndTurn();
    Engine::Task<> EndTurnAsync(int32_t ended, bool roundOver, Engine::CancellationToken token);
    void EndRound();
    Engine::Task<> EndRoundAsync(Engine::CancellationToken token);
    void EndMatch();
    Engine::Task<> EndMatchAsync(Engine::CancellationToken token);

    void BeginComputerTurn();
    Engine::Task<> RunComputerTurnAsync(Engine::CancellationToken token);

    // Idle hints.
    void StartHintTimer(std::function<void()> onHint);
    void StartRetriggerHintTimer(std::function<void()> onHint);
    void StartHintTimerAfter(double seconds, std::function<void()> onHint);
    Engine::Task<> RunHintTimerAsync(double seconds, Engine::CancellationToken token, std::function<void()> onHint);
    void CancelHintTimer();
    // The completion of a pulse: repeats the hint unless the timer was cancelled since the pulse began.
    std::function<void()> RepeatWhileUncancelled(std::function<void()> hint);
    void StopAllHints();
    void PlayRollButtonHint();
    void PlayBustedButtonsHint();
    void PlayTileSelectionHint(std::array<bool, MOXPlayerState::TILE_COUNT> openTiles, int32_t remaining);
    void StartTileSelectionHint();

    // Resets every per-match flag: nothing of an earlier match may leak into this one.
    void ResetMatchFlags();

    std::shared_ptr<ThirdParty::IAnalyticsService> _analyticsService;
    std::shared_ptr<EventBus> _eventBus;
    std::shared_ptr<Services::IUISystem> _uiSystem;
    std::shared_ptr<Services::ISceneNavigator> _sceneNavigator;
    std::shared_ptr<Services::ISceneTransitionService> _sceneTransitionService;
    std::shared_ptr<IInGameStateRepository> _inGameStateRepository;
    std::shared_ptr<IApplicationPauseHandler> _applicationPauseHandler;
    std::shared_ptr<SaveSystem::IMOXPlayerDataData> _playerData;
    std::shared_ptr<SaveSystem::ISessionDataData> _sessionData;
    std::shared_ptr<SaveSystem::IMOXInGameStateData> _inGameStateData;
    RandomFactory _randomFactory;
    std::unique_ptr<Engine::Random> _random;

    std::shared_ptr<MOXGameModel> _gameModel;
    std::unique_ptr<MOXAIPlayer> _aiPlayer;
    Services::UIElementRef _screen;
    int32_t _remainingDiceValue = 0;
    bool _isRestoringFromSave = false;
    bool _isTutorialGame = false;
    bool _shouldRestoreHumanDice = false;
    bool _hasPendingTutorialForcedRoll = false;
    int32_t _tutorialForcedDice1 = 0;
    int32_t _tutorialForcedDice2 = 0;
    bool _tutorialAwaitingRerollInstruction = false;
    Services::UIElementRef _tutorialOverlay;
    float _hintIdleDelay = 5.f;
    float _hintRetriggerDelay = 3.f;
    std::optional<Engine::CancellationTokenSource> _hintCts;
    bool _handlersSubscribed = false;
    // The popups and overlays were already closed on the way to the End Game state.
    bool _transientsClosedForEndGame = false;
};

}  // namespace ZAV::Runtime::Core
