#pragma once
// The phase of a turn. The numbers are written into the paused-match save record, so they never change;
// a new phase takes a new number at the end.

#include <cstdint>
#include <string>

namespace ZAV::Runtime::Core {

enum class ETurnPhase : int32_t {
    DeterminingOrder = 0,
    WaitingForRoll = 1,
    Rolling = 2,
    WaitingForTileSelection = 3,
    AIThinking = 4,
    TurnEnded = 5,
    RoundEnded = 6,
    GameOver = 7,
    BustedAnimating = 8,
    WaitingForBustedDecision = 9,
};

// The phase's name, as log lines show it. A number read back from a save file that names no phase is
// shown as that number.
std::string ToString(ETurnPhase phase);

}  // namespace ZAV::Runtime::Core
