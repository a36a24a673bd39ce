#pragma once
// The scripted first match: the moves the coach overlay's steps demonstrate (forced rolls, forced tile
// selections, the guaranteed reroll), the free-play rolls that are never a double six, and the reroll
// step shown at the player's first bust after the script. The moves go through the match's own roll and
// tap (InGameMatch), so they follow the same rules; a move that finds the match in another phase than it
// expects does nothing. While a step's move plays, the player's taps are refused, and the table takes none
// at all while the coach leads. Main thread only.

#include "core/match/MOXPlayerState.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "events/EventBus.h"
#include "ui/system/UIConfigIds.h"
#include "ui/system/UIElementRef.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace ZAV::Runtime::Services {
class IUISystem;
}

namespace ZAV::Runtime::Core {

class InGameMatch;

class InGameTutorialScript {
public:
    static constexpr std::string_view TutorialOverlayId = Services::UIConfigIds::TutorialOverlay;

    InGameTutorialScript(InGameMatch& match, std::shared_ptr<EventBus> eventBus,
                         std::shared_ptr<Services::IUISystem> uiSystem)
        : _match(match), _eventBus(std::move(eventBus)), _uiSystem(std::move(uiSystem)) {}

    // Nothing of an earlier match carries over (a scripted roll still animating, a reroll step armed).
    void Reset();

    // The coach runs after the screen has appeared, in the tutorial match while the player is to move.
    bool ShouldRunTutorial() const;
    // Shows the coach, gives it the step moves and awaits its sequence to the end.
    Engine::Task<> ShowTutorialAsync();
    // The coach's sequence was started and has not ended.
    bool IsSequenceRunning() const { return _sequence && !_sequence->IsCompleted(); }
    // The way out of the tutorial match: the coach is hidden first, so that the exit hides nothing that
    // counts as leaving again. True when that hide counted as leaving the tutorial (the coach raised it).
    Engine::Task<bool> HideCoachAsync();

    // Roll and Reroll pressed on the screen in the tutorial match.
    void StartFreePlayRoll();
    void StartForcedReroll();
    // A scripted roll is animating: the dice view's own completion is ignored.
    bool HasPendingForcedRoll() const { return _hasPendingForcedRoll; }
    void ClearPendingForcedRoll() { _hasPendingForcedRoll = false; }
    // A step's move is playing: the player's taps are refused meanwhile.
    bool IsScriptedActionRunning() const { return _scriptedActionRunning; }
    // The entry of the busted decision: shows the reroll step when the script armed it. True when it did.
    bool TryShowRerollStep();

    Engine::Task<> PlayTutorialForcedRollAsync(int32_t dice1, int32_t dice2, bool fromStepAction = true);
    Engine::Task<> PlayTutorialTileSelectionAsync(int32_t tileIndex);
    Engine::Task<> PlayTutorialFinalTileSelectionAsync();
    Engine::Task<> PlayTutorialRerollAsync();
    Engine::Task<> PlayTutorialForcedRerollAsync();
    std::pair<int32_t, int32_t> GetTutorialFreePlayRoll();
    static bool TryGetBestTutorialRerollDice(std::span<const bool> openTiles, int32_t& dice1, int32_t& dice2);
    static bool TryGetBestDicePairForTotal(int32_t total, int32_t& dice1, int32_t& dice2);
    static int32_t GetTileValueSum(std::span<const int32_t> tileIndices);

private:
    // The one scripted roll, from Roll or from Reroll: the dice animate to the given faces, then the roll
    // resolves as if rolled.
    Engine::Task<> PlayForcedDiceAsync(int32_t dice1, int32_t dice2, Engine::CancellationToken token);
    // A step's move for the overlay: acts only while its entry's match runs (the overlay may outlive it)
    // and refuses the player's taps until it is over.
    std::function<Engine::Task<>()> StepAction(std::function<Engine::Task<>()> move);
    Engine::Task<> RunStepActionAsync(Engine::CancellationToken token, std::function<Engine::Task<>()> move);
    // The table's taps are the coach's from the fly-in to free play, and again until the reroll step is done.
    void HoldTableInput(bool held);

    InGameMatch& _match;
    std::shared_ptr<EventBus> _eventBus;
    std::shared_ptr<Services::IUISystem> _uiSystem;

    bool _hasPendingForcedRoll = false;
    int32_t _tutorialForcedDice1 = 0;
    int32_t _tutorialForcedDice2 = 0;
    bool _tutorialAwaitingRerollInstruction = false;
    bool _scriptedActionRunning = false;
    Services::UIElementRef _tutorialOverlay;
    std::optional<Engine::Task<>> _sequence;
};

}  // namespace ZAV::Runtime::Core
