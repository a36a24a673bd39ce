#pragma once
// How a match comes onto the table at the In-Game state's entry: matchmaking (with the forced order roll
// of the tutorial match), the in-game screen with its tile validator, profiles and the state's bus
// handlers, then the first round or the resumption of a saved match, the appear animation and the coach.
// A new match from the end-of-match overlay, with the screen still up, runs matchmaking again and begins
// round 1. Every step runs as a routine of the match. Main thread only.

#include "core/match/ETurnPhase.h"
#include "core/table/IMOXInGameScreen.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"

#include <functional>
#include <memory>

namespace ZAV::ThirdParty {
class IAnalyticsService;
}
namespace ZAV::Runtime::Services {
class IUISystem;
}

namespace ZAV::Runtime::Core {

class IInGameStateRepository;
class InGameMatch;
class InGameTutorialScript;

class InGameOpening {
public:
    struct Collaborators {
        std::shared_ptr<ThirdParty::IAnalyticsService> analyticsService;
        std::shared_ptr<Services::IUISystem> uiSystem;
        std::shared_ptr<IInGameStateRepository> inGameStateRepository;
        // The state's: subscribes its bus handlers once the screen is up.
        std::function<void()> subscribeHandlers;
        IMOXInGameScreen::TileValidator tileValidator;
    };

    InGameOpening(InGameMatch& match, InGameTutorialScript& tutorial, Collaborators collaborators)
        : _match(match), _tutorial(tutorial), _collaborators(std::move(collaborators)) {}

    // Starts this entry's opening: the rematch when the screen of an earlier match is still up, else the
    // screen routine (resuming the saved match when `resuming`).
    void Start(bool rematch, bool resuming);

private:
    Engine::Task<> RunScreenRoutineAsync(Engine::CancellationToken token);
    Engine::Task<> RunRematchRoutineAsync(Engine::CancellationToken token);
    Engine::Task<> RunMatchmakingAsync(bool forceOrderRoll, Engine::CancellationToken token);
    Engine::Task<> ShowInGameScreenAsync(Engine::CancellationToken token);
    void ConfigureProfiles();
    void RestoreGameFromModel();
    void RestoreSavedDice();

    InGameMatch& _match;
    InGameTutorialScript& _tutorial;
    Collaborators _collaborators;
    bool _isRestoringFromSave = false;
    bool _shouldRestoreHumanDice = false;
};

}  // namespace ZAV::Runtime::Core
