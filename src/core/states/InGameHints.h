#pragma once
// The idle hints of a match: when the player hesitates, the Roll button, the Score and Reroll buttons or
// a good tile pulse after five seconds, and again three seconds after each pulse, until the phase moves
// on. At most one hint timer runs; it has its own cancellation, which every phase entry, the roll, Score,
// Reroll and the state's exit use. The tutorial match never hints. Main thread only.

#include "core/match/MOXPlayerState.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace ZAV::Runtime::Core {

class InGameMatch;

class InGameHints {
public:
    explicit InGameHints(InGameMatch& match) : _match(match) {}
    ~InGameHints();
    InGameHints(const InGameHints&) = delete;
    InGameHints& operator=(const InGameHints&) = delete;

    // Each starts the idle timer for its hint, outside the tutorial match.
    void StartRollButtonHint();
    void StartBustedButtonsHint();
    // On the active side's live board and the pips left when the timer fires.
    void StartTileSelectionHint();

    void CancelHintTimer();
    // Cancels the timer and stops every pulse on the screen.
    void StopAll();

private:
    void StartHintTimer(std::function<void()> onHint);
    void StartRetriggerHintTimer(std::function<void()> onHint);
    void StartHintTimerAfter(double seconds, std::function<void()> onHint);
    Engine::Task<> RunHintTimerAsync(double seconds, Engine::CancellationToken token, std::function<void()> onHint);
    // The completion of a pulse: repeats the hint unless the timer was cancelled since the pulse began.
    std::function<void()> RepeatWhileUncancelled(std::function<void()> hint);
    void PlayRollButtonHint();
    void PlayBustedButtonsHint();
    void PlayTileSelectionHint(std::array<bool, MOXPlayerState::TILE_COUNT> openTiles, int32_t remaining);

    InGameMatch& _match;
    float _hintIdleDelay = 5.f;
    float _hintRetriggerDelay = 3.f;
    std::optional<Engine::CancellationTokenSource> _hintCts;
};

}  // namespace ZAV::Runtime::Core
