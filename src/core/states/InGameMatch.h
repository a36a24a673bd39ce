#pragma once
// One running match as the In-Game state drives it: the model, the screen it is shown on, the phase
// machine of a turn (rounds, turns, rolls, taps, busts, commits, the end of the match) and the routines of
// the entry. The other parts of the state (the computer's turn, the tutorial script, the idle hints) start
// their routines here, so stopping the match stops all of them: a stopped routine's frame is destroyed,
// and a nested step it was awaiting ends with OperationCanceled when it resumes (see Bound).
// Main thread only.

#include "core/match/ETurnPhase.h"
#include "core/match/MOXGameModel.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "events/EventBus.h"
#include "ui/system/UIElementRef.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZAV::Runtime::Services {
class IUISystem;
}
namespace ZAV::SaveSystem {
class IMOXInGameStateData;
class ISessionDataData;
}  // namespace ZAV::SaveSystem

namespace ZAV::Runtime::Core {

class IApplicationPauseHandler;
class IMOXInGameScreen;
class InGameComputerTurn;
class InGameHints;
class InGameTutorialScript;

// Awaits `work`; when the match that `token` belongs to has stopped meanwhile, ends with OperationCanceled
// instead of returning, so that the caller touches nothing after it.
Engine::Task<> Bound(Engine::Task<> work, Engine::CancellationToken token);
template <typename T>
Engine::Task<T> Bound(Engine::Task<T> work, Engine::CancellationToken token) {
    T result = co_await work;
    token.ThrowIfCancellationRequested();
    co_return result;
}

class InGameMatch {
public:
    static constexpr double BeginTurnDelaySeconds = 0.1;
    static constexpr double TurnEndDelaySeconds = 0.5;
    static constexpr double RoundEndDelaySeconds = 0.5;

    struct Collaborators {
        std::shared_ptr<EventBus> eventBus;
        std::shared_ptr<Services::IUISystem> uiSystem;
        std::shared_ptr<IApplicationPauseHandler> applicationPauseHandler;
        std::shared_ptr<SaveSystem::ISessionDataData> sessionData;
        std::shared_ptr<SaveSystem::IMOXInGameStateData> inGameStateData;
    };

    explicit InGameMatch(Collaborators collaborators);
    ~InGameMatch();
    InGameMatch(const InGameMatch&) = delete;
    InGameMatch& operator=(const InGameMatch&) = delete;

    // The parts the phases hand over to, and the move to the End Game state once a match is over.
    void Connect(InGameHints& hints, InGameComputerTurn& computerTurn, InGameTutorialScript& tutorial,
                 std::function<void()> enterEndGame);

    // --- The entry -------------------------------------------------------------------------------------
    // Starts driving `model` (the routines of an earlier entry are stopped first).
    void Begin(std::shared_ptr<MOXGameModel> model, bool isTutorial);
    // Stops every routine and the hint timer; from now on no phase is entered and no request is taken.
    void Stop();
    bool IsRunning() const;
    // Requests from the player count only while the match runs and is not over.
    bool AcceptsRequests() const;
    // Cancelled once the match stops.
    Engine::CancellationToken Token() const;
    // Runs `body` as a routine of this match; nothing when the match has stopped.
    void StartRoutine(Engine::RoutineRunner::Body body);

    // Makes the generator of a match; by default every match gets a freshly seeded one.
    using RandomFactory = std::function<std::unique_ptr<Engine::Random>()>;
    void SetRandomFactory(RandomFactory factory);
    // One new generator per match draws the opponent and then the tutorial's free-play dice.
    Engine::Random& NewRandom();
    Engine::Random& Random();

    MOXGameModel* Model() const { return _model.get(); }
    const std::shared_ptr<MOXGameModel>& SharedModel() const { return _model; }
    bool IsTutorial() const { return _isTutorial; }

    // The screen, or null when there is none or the UI system has destroyed it.
    IMOXInGameScreen* Screen() const;
    void SetScreen(Services::UIElementRef screen) { _screen = std::move(screen); }
    void ForgetScreen() { _screen.Reset(); }

    // The popups and overlays were closed on the way to the End Game state: the exit must not close them
    // again (it would take the end-of-match overlay down with them).
    bool TransientsClosedForEndGame() const { return _transientsClosedForEndGame; }

    // Raised with every phase entered through EnterPhase.
    Engine::Event<ETurnPhase>& PhaseEntered() { return _phaseEntered; }

    // --- Phases ------------------------------------------------------------------------------------------
    void EnterPhase(ETurnPhase phase);
    void BeginNewRound();
    void BeginPlayerTurn();
    void RefreshUI();
    void RefreshTiles();
    void RefreshTurnInfo(std::optional<std::string> overrideText = std::nullopt);
    void BeginRoll();
    void ResolveDiceRoll(int32_t dice1, int32_t dice2);
    // Starts the bust of the active side as a routine.
    void StartBust(bool isHuman);
    Engine::Task<> HandleBustedAsync(bool isHuman);
    Engine::Task<> CommitTurnScoreAsync(int32_t playerIndex, Engine::CancellationToken token);

    // --- Tiles -------------------------------------------------------------------------------------------
    // The one way a tile is shut: on the model, then on both boards of the screen.
    void CloseTile(MOXPlayerState& side, int32_t tileIndex);
    // The tap rules: in tile selection, an open tile of the active side no larger than the pips left.
    bool CanShutTile(int32_t tileIndex) const;
    // The one way a tap is applied, the player's and the script's: shuts the tile, lowers the pips, flies
    // its value (awaited when `awaitFlight`), then offers the roll again, narrows the tiles or busts.
    // False when the tap rules refuse it.
    Engine::Task<bool> ApplyTapAsync(int32_t tileIndex, bool awaitFlight);

private:
    Engine::Task<> BeginTurnAfterDelayAsync();
    void OfferRoll();
    void BeginTileSelection();
    void BeginBustedDecision();
    void EndTurn();
    Engine::Task<> EndTurnAsync(int32_t ended, bool roundOver, Engine::CancellationToken token);
    void EndRound();
    Engine::Task<> EndRoundAsync();
    void EndMatch();
    Engine::Task<> EndMatchAsync();
    void ContinueTileSelection(bool isPlayer);

    Collaborators _services;
    InGameHints* _hints = nullptr;
    InGameComputerTurn* _computerTurn = nullptr;
    InGameTutorialScript* _tutorial = nullptr;
    std::function<void()> _enterEndGame;

    RandomFactory _randomFactory;
    std::unique_ptr<Engine::Random> _random;
    std::shared_ptr<MOXGameModel> _model;
    bool _isTutorial = false;
    Services::UIElementRef _screen;
    Engine::RoutineRunner _routines;
    std::optional<Engine::CancellationTokenSource> _stop;
    bool _transientsClosedForEndGame = false;
    Engine::Event<ETurnPhase> _phaseEntered;
};

}  // namespace ZAV::Runtime::Core
