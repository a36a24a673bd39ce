#pragma once
// The game state that runs a match in the in-game scene. It holds the entry and exit of a match, the bus
// handlers that pass the player's taps on, and the way out through the quit popup; the match itself is
// driven by its parts: InGameMatch (the model, the screen and the phases of a turn, with the routines of
// the entry), InGameOpening (matchmaking, the screen, a resumed or new first turn), InGameComputerTurn,
// InGameTutorialScript, InGameHints and InGameResumeRules. Leaving the state, or confirming the quit,
// stops the match: no routine resumes and no request is taken afterwards. Main thread only.

#include "core/match/ETurnPhase.h"
#include "core/match/MOXGameModel.h"
#include "core/services/IApplicationPauseHandler.h"
#include "core/services/IInGameStateRepository.h"
#include "core/states/BaseState.h"
#include "core/states/InGameComputerTurn.h"
#include "core/states/InGameHints.h"
#include "core/states/InGameMatch.h"
#include "core/states/InGameOpening.h"
#include "core/states/InGameTutorialScript.h"
#include "engine/async/Lifetime.h"
#include "engine/core/Event.h"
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
#include "ui/system/IUISystem.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZAV::Runtime::Core {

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
    static constexpr std::string_view TutorialOverlayId = InGameTutorialScript::TutorialOverlayId;
    static constexpr std::array<int32_t, 5> TutorialOpponentTileSequence{7, 5, 9, 4, 3};
    static constexpr std::array<std::string_view, 10> OpponentNames{"Alex",   "Jordan", "Sam",   "Casey", "Riley",
                                                                    "Morgan", "Taylor", "Quinn", "Avery", "Dakota"};

    using Inject =
        Engine::Deps<Engine::Optional<ThirdParty::IAnalyticsService>, Engine::Optional<EventBus>,
                     Engine::Optional<Services::IUISystem>, Engine::Optional<Services::ISceneNavigator>,
                     Engine::Optional<Services::ISceneTransitionService>, Engine::Optional<IInGameStateRepository>,
                     Engine::Optional<IApplicationPauseHandler>, Engine::Optional<SaveSystem::IMOXPlayerDataData>,
                     Engine::Optional<SaveSystem::ISessionDataData>, Engine::Optional<SaveSystem::IMOXInGameStateData>>;

    // Makes the generator that draws one match's opponent (and the tutorial's free-play dice).
    using RandomFactory = InGameMatch::RandomFactory;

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
    void SetRandomFactory(RandomFactory factory) { _match.SetRandomFactory(std::move(factory)); }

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

    // Queries nothing in the game calls.
    bool ShouldShowDiceWhenGameplayVisible() const;
    bool HasValidRestoredDiceRoll() const;
    static std::string FormatTileList(const std::optional<std::vector<int32_t>>& tileIndices);

    // For inspection (tests, the debug panel); the model is null before the first match.
    const MOXGameModel* GameModel() const { return _match.Model(); }
    Engine::Event<ETurnPhase>& PhaseEntered() { return _match.PhaseEntered(); }
    InGameTutorialScript& Tutorial() { return _tutorial; }

private:
    std::shared_ptr<MOXGameModel> CreateMatch(bool isTutorial);
    std::shared_ptr<MOXGameModel> TryReadSavedMatch();
    void SubscribeHandlers();
    void UnsubscribeHandlers();

    Engine::Task<> ShowQuitConfirmationAsync(Engine::CancellationToken token);
    void LeaveMatch();
    Engine::Task<> LeaveMatchAsync();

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
    // Callbacks kept by scene objects (the screen's tile validator) ask this before touching the state.
    Engine::Lifetime _lifetime;

    InGameMatch _match;
    InGameHints _hints{_match};
    InGameComputerTurn _computerTurn{_match};
    InGameTutorialScript _tutorial;
    InGameOpening _opening;
    bool _handlersSubscribed = false;
};

}  // namespace ZAV::Runtime::Core
